#include "implication/readings.h"

#include <gmpxx.h>

#include "lp/exact_system.h"
#include "lp/rational.h"

namespace imset::implication {
namespace {

std::optional<Proposal> model_from_columns(const Optimum& optimum) {
  const std::size_t columns = optimum.columns.count();
  std::vector<double> x(columns);
  for (std::size_t j = 1; j <= columns; ++j) x[j - 1] = optimum.problem.column_value(static_cast<int>(j));
  std::vector<lp::Integer> scaled;
  if (!lp::integers_from_doubles(x, scaled)) return std::nullopt;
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
  std::vector<lp::Integer> scaled;
  if (!lp::integers_from_doubles(duals, scaled)) return std::nullopt;
  return optimum.acceptance.certificate_from_integers(scaled, optimum.maximised, optimum.question);
}

// In a basis every nonbasic variable sits at a bound: a nonbasic column
// (m of a subset) at 0, a nonbasic row at 0 or, an asked row at its upper
// bound, at 1. The basic columns are then fixed by the nonbasic rows
// alone (lp::basis_system). Its transpose, with the objective on the basic
// columns, gives the duals of the nonbasic rows; those of basic rows are 0.
std::vector<mpq_class> row_bounds(const Optimum& optimum, const lp::BasisSystem& system) {
  std::vector<mpq_class> bounds;
  for (const int r : system.rows)
    bounds.emplace_back(optimum.problem.row_status(r) == lp::BasisStatus::at_upper ? 1 : 0);
  return bounds;
}

// The model: the basic columns' values over their common denominator,
// and the objective's value there.
std::vector<lp::Integer> basis_model(const Optimum& optimum, const lp::BasisSystem& system,
                                     const std::vector<mpq_class>& primal, const std::vector<long>& costs,
                                     mpq_class& objective) {
  std::vector<lp::Integer> scaled(optimum.columns.count(), 0);
  const lp::Integer denominator = lp::common_denominator(primal);
  objective = 0;
  for (std::size_t q = 0; q < system.columns.size(); ++q) {
    const auto column = static_cast<std::size_t>(system.columns[q]);
    scaled[column - 1] = lp::scaled_to(denominator, primal[q]);
    objective += primal[q] * costs[optimum.columns.subset_of[column]];
  }
  return scaled;
}

// The certificate's integers: the duals, then the columns' reduced costs
// d_S = c_S − Σ_e λ_e u_e(S) (0 on the basic ones by construction), over
// their common denominator, the objective's 1 last.
std::optional<std::vector<lp::Integer>> basis_duals(const Optimum& optimum, const lp::BasisSystem& system,
                                                    const std::vector<long>& costs) {
  std::vector<mpq_class> basic_costs(system.columns.size());
  for (std::size_t q = 0; q < system.columns.size(); ++q) {
    basic_costs[q] = costs[optimum.columns.subset_of[static_cast<std::size_t>(system.columns[q])]];
  }
  const auto duals = lp::solve_exactly(lp::transposed(system.matrix), basic_costs);
  if (!duals) return std::nullopt;
  std::vector<mpq_class> reduced(costs.begin(), costs.end());
  for (std::size_t r = 0; r < system.rows.size(); ++r) {
    ci::add_imset(reduced, optimum.rows.row(system.rows[r]).statement, -(*duals)[r]);
  }
  const std::size_t columns = optimum.columns.count();
  lp::Integer denominator = 1;
  for (const mpq_class& v : *duals) lp::lcm_of_denominators(denominator, v);
  for (std::size_t j = 1; j <= columns; ++j)
    lp::lcm_of_denominators(denominator, reduced[optimum.columns.subset_of[j]]);
  const auto rows = static_cast<std::size_t>(optimum.ground.elementary_count());
  std::vector<lp::Integer> scaled(rows + columns + 1, 0);
  for (std::size_t r = 0; r < system.rows.size(); ++r) {
    const lp::Integer dual = lp::scaled_to(denominator, (*duals)[r]);
    for (int e : optimum.rows.row(system.rows[r]).parts) scaled[static_cast<std::size_t>(e)] += dual;
  }
  for (std::size_t j = 1; j <= columns; ++j)
    scaled[rows + j - 1] = lp::scaled_to(denominator, reduced[optimum.columns.subset_of[j]]);
  scaled.back() = denominator;
  return scaled;
}

std::optional<Proposal> read_floating(const Optimum& optimum) {
  if (optimum.problem.objective_value() > 1e-6) {
    if (auto model = model_from_columns(optimum)) return model;
    return certificate_from_duals(optimum);
  }
  if (auto certificate = certificate_from_duals(optimum)) return certificate;
  return model_from_columns(optimum);
}

std::optional<Proposal> read_basis(const Optimum& optimum) {
  const std::optional<lp::BasisSystem> system = lp::basis_system(optimum.problem);
  if (!system) return std::nullopt;
  const auto primal = lp::solve_exactly(system->matrix, row_bounds(optimum, *system));
  if (!primal) return std::nullopt;
  std::vector<long> costs(static_cast<std::size_t>(optimum.ground.subset_count()), 0);
  for (int e : optimum.maximised) ci::add_imset(costs, optimum.ground.elementary(e), 1L);
  mpq_class objective;
  const std::vector<lp::Integer> model = basis_model(optimum, *system, *primal, costs, objective);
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

// After GLPK's rational simplex its solution is read back through doubles.
std::optional<Proposal> read_rational_simplex(const Optimum& optimum) {
  return optimum.problem.objective_value() != 0.0 ? model_from_columns(optimum) : certificate_from_duals(optimum);
}

}  // namespace

std::optional<Proposal> read_optimum(lp::Reading reading, const Optimum& optimum) {
  switch (reading) {
    case lp::Reading::floating:
      return read_floating(optimum);
    case lp::Reading::basis:
      return read_basis(optimum);
    case lp::Reading::rational_simplex:
      return read_rational_simplex(optimum);
  }
  return std::nullopt;
}

}  // namespace imset::implication
