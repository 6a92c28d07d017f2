/*
 * Reads a program's options with CLI11, routing help and version text through Output and parse
 * faults to standard error. It also supplies the time-limit check.
 */
#include "command_line/command_line.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "request/request.h"
#include "status/exit_status.h"

namespace imset::command_line {
namespace {

int print_and_exit(const CLI::App& app, const CLI::Error& e, Output& out) {
  std::ostringstream text;
  // app.exit puts the help or version text into the buffer and returns CLI11's status for it.
  const int status = app.exit(e, text, text);
  out.write_text(text.str());
  out.flush();
  return status;
}

}  // namespace

int parse(CLI::App& app, int argc, char** argv, Output& out) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return print_and_exit(app, e, out);
  } catch (const CLI::CallForVersion& e) {
    return print_and_exit(app, e, out);
  } catch (const CLI::ParseError& e) {
    const std::string& name = app.get_name();
    (void)std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
    (void)std::fprintf(stderr, "Try '%s --help' for more information.\n", name.c_str());
    return exit_status::bad_input;
  }
  // -1 tells the caller to go on with the parsed options.
  return -1;
}

CLI::Validator seconds() {
  return CLI::Validator(
      [](const std::string& text) {
        char* end = nullptr;
        double value = std::strtod(text.c_str(), &end);
        // Empty or trailing text, such as "5s", becomes NaN, so the request's own rule decides and
        // words the refusal.
        if (end == text.c_str() || *end != '\0') value = std::nan("");
        Error error;
        // CLI11 takes an empty string as accepted.
        if (request::read_time_limit(value, error)) return std::string();
        std::string said = error.message;
        said += ", not ";
        said += text;
        return said;
      },
      "", "");
}

}  // namespace imset::command_line
