// A query: one line of signed statements. "+s" asks that statement s holds,
// "-s" that it fails; statements not named ask nothing. A statement runs
// from its sign to the next blank followed by a sign: "+0,12|3 -0,1" in the
// compact form, "+smoke _||_ tar | genes -smoke _||_ tar" in the long
// form. A line "variables: smoke tar cancer" declares the names of the
// lines after it. "#" starts a comment; a line with nothing else is no
// query.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ci/statement.h"
#include "ci/variables.h"
#include "language/inequality.h"
#include "status/error.h"
#include "tables/row_set.h"

namespace imset::language {

// The statements in canonical order (see canonicalise), none twice.
struct Query {
  std::vector<ci::Statement> premises;  // the "+" statements
  std::vector<ci::Statement> fails;     // the "-" statements
  bool operator==(const Query&) const = default;
};

// A query on the five-element rows: what the rays answer.
struct QueryRows {
  RowSet premises;              // every part of every "+" statement
  std::vector<RowSet> failing;  // the parts of each "-" statement: one of them must be nonzero
};

enum class LineKind { blank, query, declaration, inequality };

// Reads one line (without its line break) in the names of `variables`; a
// declaration replaces them. False with the line's first fault otherwise.
bool parse_query_line(std::string_view line, ci::Variables& variables, Query& query, LineKind& kind, Error& error);

// Reads one line of a query source: a declaration, a query of statements
// or an information inequality (is_inequality_line), which is then read
// into `inequality`.
bool parse_line(std::string_view line, ci::Variables& variables, Query& query,
                std::shared_ptr<const Inequality>& inequality, LineKind& kind, Error& error);

// Each list in the order of its statements' first rows in the vector file,
// so an elementary query keeps that order.
void canonicalise(Query& query);

// The rows of a query over the five elements of the rays' tables.
QueryRows query_rows(const Query& query);

// How many variables a query is over when read in `variables`: as many as
// declared, or, without declared names, the digits up to the highest it
// names, at least ci::least_digits.
int variable_count(const Query& query, const ci::Variables& variables);

// Whether a question over n variables read in `read_in` is answered in
// those names: they are declared, or there are n of them. Otherwise it is
// answered in the digits 0 to n - 1.
inline bool answered_in_read_names(int n, const ci::Variables& read_in) {
  return read_in.declared() || n == read_in.size();
}

// The names a question over n variables read in `read_in` is answered in.
inline ci::Variables answer_names(int n, const ci::Variables& read_in) {
  return answered_in_read_names(n, read_in) ? read_in : ci::Variables::digits(n);
}

// The query written canonically: "+" statements, then "-" statements,
// separated by blanks.
std::string query_text(const Query& query, const ci::Variables& variables);

}  // namespace imset::language
