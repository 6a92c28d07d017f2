// Which statements hold in a function, told briefly: the maximal ones. A
// statement holds when all its parts do; it is listed when no statement
// with larger sets (A and B grown, C shrunk into them) also holds, since
// that one says it already.
#pragma once

#include <vector>

#include "ci/ground_set.h"
#include "ci/statement.h"
#include "core/findings.h"
#include "tables/row_set.h"

namespace imset::core {

// The maximal statements over the variables of `ground` whose parts are
// all in `zeros`, in canonical order.
std::vector<ci::Statement> maximal_statements(const RowSet& zeros, ci::Mask variables);

// Past this many variables the statements (4^N of them) are not listed.
inline constexpr int max_listed_variables = 10;

// The same over any number of variables: `zero` says, by the ground's
// elementary index, which elementary statements hold.
std::vector<ci::Statement> maximal_statements(const ci::GroundSet& ground, const std::vector<char>& zero);

// What the premises imply beyond themselves: the maximal statements of
// `zero` (by the ground's elementary index) some part of which is not a
// premise part (`premises`, by the same index), in canonical order.
std::vector<ci::Statement> maximal_beyond(const ci::GroundSet& ground, const std::vector<char>& zero,
                                          const std::vector<char>& premises);

// The same over five variables on rows, as the rays answer: the fast
// version of the above, which the tests compare it with.
std::vector<ci::Statement> maximal_beyond(const RowSet& zeros, const RowSet& premises, ci::Mask variables);

// The witness's maximal statements are searched for (maximal_search.h);
// past max_listed_variables the search visits at most this many statements
// that hold (at twelve variables about a second), up to it all of them.
inline constexpr std::size_t most_searched_statements = 100'000;

// Into `findings`: the maximal statements of `zero`, searched for; the walk
// over all 4^N statements above is the plain version the tests compare it
// with.
void list_witness_holds(const ci::GroundSet& ground, const std::vector<char>& zero, Findings& findings);

}  // namespace imset::core
