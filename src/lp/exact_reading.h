// The ladder from an optimum GLPK found in floating point to an answer in
// exact numbers, written once for both engines. Readings are tried in
// order until one gives an answer that passes its exact check:
//   1. floating: the floating solution read as fractions;
//   2. basis: the vertex of the final basis solved again in rationals;
//   3. rational simplex: GLPK's rational simplex from that basis, its
//      solution read as in 1 (so it answers when the basis was not optimal
//      but the optimum's fractions are simple).
// What a reading proposes and how it is checked is the engine's; the order,
// and the square system of the final basis, are the toolkit's.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "lp/exact_system.h"
#include "lp/glpk_problem.h"

namespace imset::lp {

enum class Reading { floating, basis, rational_simplex };

// Tries `read` with each reading in order, up to `last`, running GLPK's
// rational simplex before the last one; `read` returns true once it has a
// checked answer. The reading that answered, or none.
std::optional<Reading> read_exactly(GlpkProblem& problem, const std::function<bool(Reading)>& read,
                                    Reading last = Reading::rational_simplex);

// The final basis as a square system: the basic columns against the rows
// that are not basic, each held at a bound; the basic rows only follow.
// Rows and columns numbered as in GLPK.
struct BasisSystem {
  std::vector<int> columns;       // the basic columns
  std::vector<int> rows;          // the nonbasic rows
  std::vector<SparseRow> matrix;  // by nonbasic row: (place among the basic columns, coefficient)
};

// The system of the problem's current basis, read from its own matrix;
// none when the basis is not square or a coefficient is not an integer
// that a double holds exactly.
std::optional<BasisSystem> basis_system(const GlpkProblem& problem);

}  // namespace imset::lp
