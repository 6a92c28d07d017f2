// An LP of the Shannon kind (rows fixed at a target, the first column t at
// cost −1, every other column at cost 0) read exactly by the toolkit's
// ladder (lp/exact_reading.h): the primal as a proof, else the row duals
// as a counterexample, each handed to a `take` that expands it to the
// whole question and returns whether it passed its check.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "lp/exact_reading.h"
#include "lp/rational.h"

namespace imset::inequality {

using Take = std::function<bool(const std::vector<mpq_class>&)>;

// Lp has problem(), rows(), columns() and target(row), an integer.
template <class Lp>
bool read_shannon_optimum(Lp& lp, const Take& take_proof, const Take& take_duals) {
  const auto rationals = [](const std::vector<lp::Integer>& v) { return std::vector<mpq_class>(v.begin(), v.end()); };
  const auto floating = [&] {
    std::vector<double> x{1.0};
    for (int j = 1; j <= lp.columns(); ++j) x.push_back(lp.problem().column_value(j));
    std::vector<lp::Integer> scaled;
    if (lp::integers_from_doubles(x, scaled) && take_proof(rationals(scaled))) return true;
    std::vector<double> y{0.0};
    for (int r = 1; r <= lp.rows(); ++r) y.push_back(lp.problem().row_dual(r));
    return lp::integers_from_doubles(y, scaled) && take_duals(rationals(scaled));
  };
  const auto basis = [&] {
    const std::optional<lp::BasisSystem> system = lp::basis_system(lp.problem());
    if (!system) return false;
    std::vector<mpq_class> b;
    for (const int r : system->rows) b.emplace_back(lp.target(r));
    if (const auto x = lp::solve_exactly(system->matrix, b)) {
      std::vector<mpq_class> full(static_cast<std::size_t>(lp.columns()) + 1, 0);
      full[0] = 1;
      for (std::size_t q = 0; q < system->columns.size(); ++q) {
        full[static_cast<std::size_t>(system->columns[q])] = (*x)[q];
      }
      if (take_proof(full)) return true;
    }
    std::vector<mpq_class> costs;
    for (const int j : system->columns) costs.emplace_back(j == 1 ? -1 : 0);
    const auto y = lp::solve_exactly(lp::transposed(system->matrix), costs);
    if (!y) return false;
    std::vector<mpq_class> by_row(static_cast<std::size_t>(lp.rows()) + 1, 0);
    for (std::size_t r = 0; r < system->rows.size(); ++r) by_row[static_cast<std::size_t>(system->rows[r])] = (*y)[r];
    return take_duals(by_row);
  };
  const auto read = [&](lp::Reading reading) { return reading == lp::Reading::basis ? basis() : floating(); };
  return lp::read_exactly(lp.problem(), read).has_value();
}

}  // namespace imset::inequality
