// The Python module's arguments read into the query language's values:
// query strings by the same reader as a file, names, statements given as
// strings or tuples, premises, the time limit. Faults raise ValueError
// (TypeError for an argument of the wrong type) with the reader's message
// and its place as "line L, column N".
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "ci/statement.h"
#include "ci/variables.h"
#include "language/query.h"
#include "language/query_sources.h"

namespace imset::python {

namespace py = pybind11;

// The name query strings are read under.
inline constexpr const char* python_source = "<python>";

// The names a `variables=` argument gives: the digits for None, else a
// declaration's names, as a string or a list.
ci::Variables variables_from(const py::object& names);

// One query from a string, added to `inputs` (source "<python>", at
// `line`): its lines read as a query file's, by the same reader,
// declarations included; exactly one of them asks something.
void read_query(std::string_view text, const ci::Variables& variables, std::uint32_t line,
                language::QueryInputs& inputs);

// A statement given as a string or a tuple (A, B) or (A, B, C).
ci::Statement statement_from(py::handle given, const ci::Variables& variables);

// The "+" statements: a line of them, or an iterable of statements.
std::vector<ci::Statement> premises_from(py::handle premises, const ci::Variables& variables);

// The time limit in seconds, 0 for None.
double check_time_limit(const py::object& time_limit);

}  // namespace imset::python
