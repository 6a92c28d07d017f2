// What every reader of one query line shares: the line, where its first
// fault goes, and the three ways it says one, at 1-based byte columns.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "status/error.h"
#include "text/printable.h"
#include "text/text_reader.h"

namespace imset::language {

struct LineCursor {
  std::string_view line;
  Error& error;

  // The fault at byte `at` (0-based); false, for `return fail(...)`.
  bool fail(std::size_t at, std::string message) const {
    error = input_error(std::move(message), at + 1);
    return false;
  }
  void skip_white(std::size_t& i, std::size_t end) const {
    while (i < end && is_white(line[i])) ++i;
  }
  // "missing WHAT" at the end, "expected WHAT, got C" before it.
  bool expected(std::size_t i, std::size_t end, const std::string& what) const {
    if (i >= end) return fail(i, "missing " + what);
    return fail(i, "expected " + what + ", got " + shown_character(line, i));
  }
};

}  // namespace imset::language
