#include "lp/routes.h"

#include <gmpxx.h>

#include "lp/exact_system.h"
#include "lp/rational.h"

namespace imset::lp {
namespace {

std::optional<Proposal> model_from_columns(const Optimum& optimum) {
  const std::size_t columns = optimum.columns.count();
  std::vector<double> x(columns);
  for (std::size_t j = 1; j <= columns; ++j) x[j - 1] = optimum.problem.column_value(static_cast<int>(j));
  std::vector<Integer> scaled;
  if (!integers_from_doubles(x, scaled)) return std::nullopt;
  return optimum.acceptance.model_from_integers(scaled, optimum.report, optimum.question);
}

std::optional<Proposal> certificate_from_duals(const Optimum& optimum) {
  // At the optimum the objective Σ_asked u_e equals Σ_e λ_e u_e on the
  // columns (λ the row duals, <= 0 on rows at their lower bound), up to the
  // columns' reduced costs: so Σ_asked (1 − λ_e) u_e + Σ_others (−λ_e) u_e
  // = Σ_premises λ_h u_h, with the terms of the reduced costs.
  // A premise's row holds the sum of its chain parts: its dual is theirs.
  const int rows = optimum.ground.elementary_count();
  const auto columns = static_cast<int>(optimum.columns.count());
  std::vector<double> duals(static_cast<std::size_t>(rows + columns) + 1);
  for (int r = 1; r <= optimum.rows.count(); ++r) {
    const double dual = optimum.problem.row_dual(r);
    for (int e : optimum.rows.row(r).parts) duals[static_cast<std::size_t>(e)] += dual;
  }
  for (int j = 1; j <= columns; ++j) duals[static_cast<std::size_t>(rows + j - 1)] = optimum.problem.column_dual(j);
  duals.back() = 1.0;
  std::vector<Integer> scaled;
  if (!integers_from_doubles(duals, scaled)) return std::nullopt;
  return optimum.acceptance.certificate_from_integers(scaled, optimum.maximised, optimum.question);
}

// In a basis every nonbasic variable sits at a bound: a nonbasic column
// (m of a subset) at 0, a nonbasic row at 0 or, an asked row at its upper
// bound, at 1. The basic columns are then fixed by the nonbasic rows
// alone: a square system, one row per nonbasic row, much smaller than the
// whole basis (the basic rows only follow); rows are numbered as in the
// LP. Its transpose, with the objective on the basic columns, gives the
// duals of the nonbasic rows; those of basic rows are 0.
struct BasisSystem {
  std::vector<int> basic_columns;
  std::vector<int> active_rows;   // the nonbasic rows
  std::vector<mpq_class> bounds;  // the value each sits at
  std::vector<SparseRow> rows;
};

std::optional<BasisSystem> basis_system(const Optimum& optimum) {
  const std::size_t columns = optimum.columns.count();
  BasisSystem system;
  std::vector<int> position(columns + 1, -1);  // column -> its place among the basic ones
  for (std::size_t j = 1; j <= columns; ++j) {
    if (optimum.problem.column_status(static_cast<int>(j)) != BasisStatus::basic) continue;
    position[j] = static_cast<int>(system.basic_columns.size());
    system.basic_columns.push_back(static_cast<int>(j));
  }
  for (int r = 1; r <= optimum.rows.count(); ++r) {
    const BasisStatus status = optimum.problem.row_status(r);
    if (status == BasisStatus::basic) continue;
    system.active_rows.push_back(r);
    system.bounds.emplace_back(status == BasisStatus::at_upper ? 1 : 0);
  }
  if (system.active_rows.size() != system.basic_columns.size()) return std::nullopt;
  system.rows.resize(system.active_rows.size());
  for (std::size_t r = 0; r < system.active_rows.size(); ++r) {
    // Sets of fewer than two elements have no column (m is 0 there).
    for (const ci::SignedSubset& t : ci::imset_terms(optimum.rows.row(system.active_rows[r]).statement)) {
      const int column = optimum.columns.of_subset[t.subset];
      const int at = position[static_cast<std::size_t>(column)];
      if (column != 0 && at >= 0) system.rows[r].emplace_back(at, t.sign);
    }
  }
  return system;
}

// The model: the basic columns' values over their common denominator,
// and the objective's value there.
std::vector<Integer> basis_model(const Optimum& optimum, const BasisSystem& system,
                                 const std::vector<mpq_class>& primal, const std::vector<long>& costs,
                                 mpq_class& objective) {
  std::vector<Integer> scaled(optimum.columns.count(), 0);
  const Integer denominator = common_denominator(primal);
  objective = 0;
  for (std::size_t q = 0; q < system.basic_columns.size(); ++q) {
    const auto column = static_cast<std::size_t>(system.basic_columns[q]);
    scaled[column - 1] = scaled_to(denominator, primal[q]);
    objective += primal[q] * costs[optimum.columns.subset_of[column]];
  }
  return scaled;
}

// The certificate's integers: the duals, then the columns' reduced costs
// d_S = c_S − Σ_e λ_e u_e(S) (0 on the basic ones by construction), over
// their common denominator, the objective's 1 last.
std::optional<std::vector<Integer>> basis_duals(const Optimum& optimum, const BasisSystem& system,
                                                const std::vector<long>& costs) {
  std::vector<mpq_class> basic_costs(system.basic_columns.size());
  for (std::size_t q = 0; q < system.basic_columns.size(); ++q) {
    basic_costs[q] = costs[optimum.columns.subset_of[static_cast<std::size_t>(system.basic_columns[q])]];
  }
  const auto duals = solve_exactly(transposed(system.rows), basic_costs);
  if (!duals) return std::nullopt;
  std::vector<mpq_class> reduced(costs.begin(), costs.end());
  for (std::size_t r = 0; r < system.active_rows.size(); ++r) {
    ci::add_imset(reduced, optimum.rows.row(system.active_rows[r]).statement, -(*duals)[r]);
  }
  const std::size_t columns = optimum.columns.count();
  Integer denominator = 1;
  for (const mpq_class& v : *duals) lcm_of_denominators(denominator, v);
  for (std::size_t j = 1; j <= columns; ++j) lcm_of_denominators(denominator, reduced[optimum.columns.subset_of[j]]);
  const auto rows = static_cast<std::size_t>(optimum.ground.elementary_count());
  std::vector<Integer> scaled(rows + columns + 1, 0);
  for (std::size_t r = 0; r < system.active_rows.size(); ++r) {
    const Integer dual = scaled_to(denominator, (*duals)[r]);
    for (int e : optimum.rows.row(system.active_rows[r]).parts) scaled[static_cast<std::size_t>(e)] += dual;
  }
  for (std::size_t j = 1; j <= columns; ++j)
    scaled[rows + j - 1] = scaled_to(denominator, reduced[optimum.columns.subset_of[j]]);
  scaled.back() = denominator;
  return scaled;
}

}  // namespace

std::optional<Proposal> read_floating(const Optimum& optimum) {
  if (optimum.problem.objective_value() > 1e-6) {
    if (auto model = model_from_columns(optimum)) return model;
    return certificate_from_duals(optimum);
  }
  if (auto certificate = certificate_from_duals(optimum)) return certificate;
  return model_from_columns(optimum);
}

std::optional<Proposal> read_basis(const Optimum& optimum) {
  const std::optional<BasisSystem> system = basis_system(optimum);
  if (!system) return std::nullopt;
  const auto primal = solve_exactly(system->rows, system->bounds);
  if (!primal) return std::nullopt;
  std::vector<long> costs(static_cast<std::size_t>(optimum.ground.subset_count()), 0);
  for (int e : optimum.maximised) ci::add_imset(costs, optimum.ground.elementary(e), 1L);
  mpq_class objective;
  const std::vector<Integer> model = basis_model(optimum, *system, *primal, costs, objective);
  const auto& acceptance = optimum.acceptance;
  if (objective > 0) {
    if (auto refutation = acceptance.model_from_integers(model, optimum.report, optimum.question)) return refutation;
  }
  const auto duals = basis_duals(optimum, *system, costs);
  if (!duals) return std::nullopt;
  if (auto certificate = acceptance.certificate_from_integers(*duals, optimum.maximised, optimum.question)) {
    return certificate;
  }
  if (objective <= 0) return acceptance.model_from_integers(model, optimum.report, optimum.question);
  return std::nullopt;
}

std::optional<Proposal> read_rational_simplex(const Optimum& optimum) {
  if (!optimum.problem.exact_simplex()) return std::nullopt;
  return optimum.problem.objective_value() != 0.0 ? model_from_columns(optimum) : certificate_from_duals(optimum);
}

}  // namespace imset::lp
