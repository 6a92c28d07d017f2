// The programs' command lines (imset-query, imset-models), read with CLI11
// the same way: --help and --version are written through the program's
// Output, so that a failed write is said and ends with status 1; a bad
// option is said on standard error, with a pointer to --help, status 2.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>

#include "status/error.h"
#include "text/output.h"

namespace imset::command_line {

// Parses into the options `app` defines; a status to end with at once
// (after --help, --version or a bad option), or -1 to go on.
int parse(CLI::App& app, int argc, char** argv, Output& out);

// A check of a name by one of the request's readers (rules, engine), which
// says what the names are. (A CLI11 check says "fine" with an empty string.)
template <typename Value, bool (*read)(std::string_view, Value&, Error&)>
CLI::Validator named() {
  return CLI::Validator(
      [](const std::string& text) {
        Value value{};
        Error error;
        return read(text, value, error) ? std::string() : error.message;
      },
      "", "");
}

// A check of a time limit in seconds by the request's rule. CLI11's own
// range check would quote its bound, a number of 300 digits.
CLI::Validator seconds();

}  // namespace imset::command_line
