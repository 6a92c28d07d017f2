/*
 * Turns Python arguments into the query language's values by writing them out as text and handing
 * that text to the language's parsers, so Python input follows the same rules as query files.
 * Parse errors become ValueError and wrong argument types become TypeError, with messages placed
 * by located, which names the line only when the text had several. statement_from_tuple spells a
 * tuple in the variables' own style before parsing. read_query drives a QueryLineReader over a
 * string and adds its one query to the shared inputs.
 */
#include "python/arguments.h"

#include <optional>
#include <string>

#include "language/query_sources.h"
#include "language/statement.h"
#include "request/request.h"
#include "status/error.h"

namespace imset::python {
namespace {

using language::LineKind;
using language::Query;

std::string located(std::size_t line, bool several_lines, std::size_t column, const std::string& message) {
  std::string where;
  if (several_lines) where = "line " + std::to_string(line) + (column > 0 ? ", " : ": ");
  if (column > 0) where += "column " + std::to_string(column) + ": ";
  return where + message;
}

// A statement given as (A, B) or (A, B, C), each side a name, an index or
// an iterable of them, written out for the statement reader.
std::string statement_from_tuple(const py::sequence& sides, const ci::Variables& variables) {
  if (sides.size() != 2 && sides.size() != 3) {
    throw py::value_error("a statement as a tuple is (A, B) or (A, B, C), not " + std::to_string(sides.size()) +
                          " sides");
  }
  // With single-character names a statement is written packed, as in "A,B|CD". Otherwise sides are
  // braced and the separators spelled out, as in "{x, y} _||_ z | w".
  const bool compact = variables.single_characters();
  const auto element = [&](const py::handle item) -> std::string {
    if (py::isinstance<py::str>(item)) return item.cast<std::string>();
    // bool is excluded because Python's True and False are ints too, and would otherwise be read
    // as 1 and 0.
    if (py::isinstance<py::int_>(item) && !py::isinstance<py::bool_>(item)) {
      const long long i = item.cast<long long>();
      // Without declared names the digits go up to 9, as in a query.
      const int count = variables.declared() ? variables.size() : ci::max_digits;
      if (i < 0 || i >= count) {
        throw py::value_error("no variable number " + std::to_string(i) + ": the variables are 0 to " +
                              std::to_string(count - 1));
      }
      // An index past the declared names is written as its digits.
      return i < variables.size() ? variables.name(static_cast<int>(i)) : std::to_string(i);
    }
    throw py::type_error("a side of a statement is a name, an index or an iterable of them, not " +
                         py::repr(item).cast<std::string>());
  };
  const auto side = [&](const py::handle set) {
    std::string text;
    // A string or int is one element and is not iterated, so a string side such as "AB" reaches
    // the reader whole.
    if (py::isinstance<py::str>(set) || py::isinstance<py::int_>(set)) return element(set);
    for (const py::handle item : py::iter(set)) {
      if (!text.empty() && !compact) text += ", ";
      text += element(item);
    }
    return compact ? text : "{" + text + "}";
  };
  std::string text = side(sides[0]) + (compact ? "," : " _||_ ") + side(sides[1]);
  if (sides.size() == 3) text += (compact ? "|" : " | ") + side(sides[2]);
  return text;
}

}  // namespace

ci::Variables variables_from(const py::object& names) {
  static const ci::Variables digits;
  // None gives the default-constructed variables, the digits, shared through one static copy.
  if (names.is_none()) return digits;
  ci::Variables variables;
  std::string text;
  if (py::isinstance<py::str>(names)) {
    text = names.cast<std::string>();
  } else {
    // Each name is turned to text with str() and the names are joined by spaces, so a list goes
    // through the same declaration parser as a string.
    for (const py::handle name : names) {
      if (!text.empty()) text += ' ';
      text += py::str(name).cast<std::string>();
    }
  }
  Error error;
  if (!language::parse_variables(text, variables, error)) throw py::value_error("variables: " + error.message);
  return variables;
}

void read_query(std::string_view text, const ci::Variables& variables, std::uint32_t line,
                language::QueryInputs& inputs) {
  // Whether the text has any line break decides whether error messages name the line.
  const bool several_lines = text.find_first_of("\r\n") != std::string_view::npos;
  language::QueryLineReader reader;
  reader.open_text(python_source, text, variables);
  std::uint32_t asked_line = 0;
  language::QueryLine read;
  Error error;
  while (reader.next(read, error) == language::QueryLineReader::Next::line) {
    if (read.faulty) throw py::value_error(located(read.number, several_lines, read.error.column, read.error.message));
    // Lines of other kinds ask nothing; a declaration among them still reaches the inputs through
    // reader.variables() below.
    if (read.kind != LineKind::query && read.kind != LineKind::inequality) continue;
    if (asked_line != 0) {
      throw py::value_error(located(
          read.number, true, 0,
          "a second query after the one on line " + std::to_string(asked_line) + "; ask several with ask_many"));
    }
    // The "<python>" source is added only when inputs holds no source yet.
    if (inputs.sources.empty()) language::add_source(python_source, language::SourceKind::text, inputs);
    const std::uint32_t read_in = language::add_variables(reader.variables(), inputs);
    if (read.inequality) {
      language::add_inequality(std::move(read.inequality), 0, line, read_in, inputs);
    } else {
      language::add_query(std::move(read.query), 0, line, read_in, inputs);
    }
    // asked_line stays 0 until a query is read, and both the check above and the one after the
    // loop rely on that.
    asked_line = read.number;
  }
  if (asked_line == 0) throw py::value_error("the query names no statement");
}

ci::Statement statement_from(py::handle given, const ci::Variables& variables) {
  std::string text;
  bool from_tuple = false;
  // str is tested first since a Python string is also a sequence.
  if (py::isinstance<py::str>(given)) {
    text = given.cast<std::string>();
  } else if (py::isinstance<py::sequence>(given)) {
    text = statement_from_tuple(given.cast<py::sequence>(), variables);
    from_tuple = true;
  } else {
    throw py::type_error("a statement is a string or a tuple (A, B, C), not " + py::repr(given).cast<std::string>());
  }
  ci::Statement statement;
  Error error;
  if (!language::parse_statement(text, variables, statement, error)) {
    // For a tuple, the error's column points into the generated text, not into anything the caller
    // wrote, so the error quotes that text instead of giving a column.
    throw py::value_error(from_tuple ? "statement " + text + ": " + error.message
                                     : located(1, false, error.column, error.message));
  }
  return statement;
}

std::vector<ci::Statement> premises_from(py::handle premises, const ci::Variables& variables) {
  if (py::isinstance<py::str>(premises)) {
    const std::string text = premises.cast<std::string>();
    // parse_query_line takes the names to work on; a copy leaves the caller's variables as given.
    ci::Variables names = variables;
    Query query;
    LineKind kind = LineKind::blank;
    Error error;
    if (!language::parse_query_line(text, names, query, kind, error)) {
      throw py::value_error(located(1, false, error.column, error.message));
    }
    if (kind == LineKind::declaration) throw py::value_error("premises are statements; give names with variables=");
    // A line read as a query carries both "+" premises and "-" statements; the error names only
    // the first failing one.
    if (!query.fails.empty()) {
      throw py::value_error("premises are + statements, but -" + ci::statement_text(query.fails.front(), variables) +
                            " asks one to fail");
    }
    return query.premises;
  }
  std::vector<ci::Statement> held;
  // Each element goes through statement_from, so a string element holds one statement, not a line
  // of them.
  for (const py::handle s : py::iter(premises)) held.push_back(statement_from(s, variables));
  return held;
}

double check_time_limit(const py::object& time_limit) {
  if (time_limit.is_none()) return 0;
  // cast throws pybind11's cast error for a value that is not a number; read_time_limit then
  // judges the number itself.
  const auto seconds = time_limit.cast<double>();
  if (Error error; !request::read_time_limit(seconds, error)) throw py::value_error("time_limit: " + error.message);
  return seconds;
}

}  // namespace imset::python
