/*
 * Runs the ladder of exact readings and builds the square system of GLPK's final basis.
 * read_exactly hands each reading in turn to the engine's callback and stops at `last`.
 * basis_system collects the basic columns and the nonbasic rows, then copies each nonbasic row's
 * integer coefficients on the basic columns.
 */
#include "lp/exact_reading.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace imset::lp {

std::optional<Reading> read_exactly(GlpkProblem& problem, const std::function<bool(Reading)>& read, Reading last) {
  if (read(Reading::floating)) return Reading::floating;
  if (last == Reading::floating) return std::nullopt;
  if (read(Reading::basis)) return Reading::basis;
  if (last == Reading::basis) return std::nullopt;
  // The rational simplex runs before the third read, so the callback sees its solution; if the run
  // fails or is not optimal, the answer is none and the callback is not called.
  if (problem.exact_simplex() && read(Reading::rational_simplex)) return Reading::rational_simplex;
  return std::nullopt;
}

std::optional<BasisSystem> basis_system(const GlpkProblem& problem) {
  BasisSystem system;
  // Maps a GLPK column number to its place among the basic columns, or -1 if the column is
  // nonbasic; slot 0 is unused. For example, basic columns 2 and 5 give place[2]=0 and place[5]=1.
  std::vector<int> place(static_cast<std::size_t>(problem.column_count()) + 1, -1);
  for (int j = 1; j <= problem.column_count(); ++j) {
    if (problem.column_status(j) != BasisStatus::basic) continue;
    place[static_cast<std::size_t>(j)] = static_cast<int>(system.columns.size());
    system.columns.push_back(j);
  }
  for (int r = 1; r <= problem.row_count(); ++r) {
    if (problem.row_status(r) != BasisStatus::basic) system.rows.push_back(r);
  }
  if (system.rows.size() != system.columns.size()) return std::nullopt;
  // A coefficient is exact in a double below 2^53, and must fit a long
  // (32 bits in WebAssembly).
  const double exact_limit = std::min(9007199254740992.0, static_cast<double>(std::numeric_limits<long>::max()));
  system.matrix.resize(system.rows.size());
  for (std::size_t r = 0; r < system.rows.size(); ++r) {
    for (const auto& [column, value] : problem.row_entries(system.rows[r])) {
      const int at = place[static_cast<std::size_t>(column)];
      if (at < 0 || value == 0) continue;
      if (value != std::trunc(value) || std::fabs(value) >= exact_limit) return std::nullopt;
      system.matrix[r].emplace_back(at, static_cast<long>(value));
    }
  }
  return system;
}

}  // namespace imset::lp
