// The one way a failure is told. A step that can fail on what it is given
// returns false (or, for a reader, that it stopped) and fills an Error;
// nothing throws on input. Exceptions are kept for a caller's misuse and a
// broken invariant (std::logic_error and its kind) and for std::bad_alloc:
// each front end catches them at its boundary and says so. Standard output
// that cannot be written ends the process (Output): nothing said after it
// could arrive.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "status/exit_status.h"

namespace imset {

struct Error {
  enum class Kind {
    bad_input,    // the input, as given, cannot be read or answered
    out_of_time,  // the time limit ran out first
    internal,     // a fault of the program: an answer failed its check
  };
  Kind kind = Kind::bad_input;
  std::string message;
  // Where: the source and line ("queries.txt:3"), and the 1-based byte
  // column within the text read; empty and 0 when the fault has no place.
  std::string place;
  std::size_t column = 0;

  int status() const { return kind == Kind::internal ? exit_status::failure : exit_status::bad_input; }
};

// A fault of the input, at a 1-based byte column (0: no single place).
inline Error input_error(std::string message, std::size_t column = 0) {
  Error error;
  error.message = std::move(message);
  error.column = column;
  return error;
}

// A fault of the program itself.
inline Error internal_error(std::string message) {
  Error error;
  error.kind = Error::Kind::internal;
  error.message = std::move(message);
  return error;
}

// "PLACE:COLUMN: message", the place and column left out when unknown.
std::string error_text(const Error& error);

}  // namespace imset
