// The Python module's arguments read into the query language's values:
// query strings by the same reader as a file, names, statements given as
// strings or tuples, premises, the time limit. Faults raise ValueError
// (TypeError for an argument of the wrong type) with the reader's message
// and its place as "line L, column N".
#pragma once

#include <pybind11/pybind11.h>

#include <memory>
#include <string_view>
#include <vector>

#include "ci/statement.h"
#include "ci/variables.h"
#include "language/query.h"

namespace imset::python {

namespace py = pybind11;

// The name query strings are read under.
inline constexpr const char* python_source = "<python>";

// One query read from a string, and the names it is asked in: statements,
// or an information inequality.
struct Asked {
  language::Query query;
  ci::Variables variables;
  std::shared_ptr<const language::Inequality> inequality;
};

// The names a `variables=` argument gives: the digits for None, else a
// declaration's names, as a string or a list.
ci::Variables variables_from(const py::object& names);

// One query from a string: its lines read as a query file's, by the same
// reader, declarations included; exactly one of them asks something.
Asked parse_asked(std::string_view text, const ci::Variables& variables);

// A statement given as a string or a tuple (A, B) or (A, B, C).
ci::Statement statement_from(py::handle given, const ci::Variables& variables);

// The "+" statements: a line of them, or an iterable of statements.
std::vector<ci::Statement> premises_from(py::handle premises, const ci::Variables& variables);

// The time limit in seconds, 0 for None.
double check_time_limit(const py::object& time_limit);

}  // namespace imset::python
