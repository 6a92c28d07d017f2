/*
 * Checks whether a query fits a vector's form, then writes queries as vector lines.
 * writable_as_vector rejects a query whose failing statement is not elementary or lies wholly
 * among premise rows. print_vectors writes one symbol per elementary position for each query.
 */
#include "language/vector_export.h"

#include "tables/imsets.h"

namespace imset::language {

bool writable_as_vector(const Query& query, const ci::Variables& variables, Error& fault) {
  const QueryRows rows = query_rows(query);
  for (std::size_t i = 0; i < query.fails.size(); ++i) {
    const std::string name = std::string(1, '-').append(ci::statement_text(query.fails[i], variables));
    if (!query.fails[i].elementary()) {
      fault = input_error(name + " fails when any one of its parts does, which a vector cannot ask");
      return false;
    }
    // The rows of a failing statement that lie inside the premises would be asked to be zero and
    // nonzero at once.
    if (rows.failing[i].is_subset_of(rows.premises)) {
      fault = input_error(name + " is a part of a + statement");
      return false;
    }
  }
  return true;
}

void print_vectors(Output& out, const QueryInputs& inputs) {
  for (const SourcedQuery& q : inputs.queries) {
    const QueryRows rows = query_rows(q.query);
    RowSet failing;
    // This is the union of every failing statement's rows. A row that is both premise and failing
    // prints '+', since the premise test comes first.
    for (const RowSet& group : rows.failing) failing = failing | group;
    for (int p = 0; p < elementary_count; ++p) {
      if (p > 0) out.write_char(' ');
      out.write_char(rows.premises.contains(p) ? '+' : failing.contains(p) ? '-' : 'x');
    }
    out.write_char('\n');
  }
  out.write_text("END\n");
}

}  // namespace imset::language
