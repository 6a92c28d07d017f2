#include "lp/clp_problem.h"

#include <ClpSimplex.hpp>
#include <ClpSolve.hpp>
#include <CoinFinite.hpp>
#include <algorithm>
#include <chrono>

namespace imset::lp {

struct ClpProblem::Parts {
  ClpSimplex model;
};

bool ClpProblem::available() { return true; }

double ClpProblem::infinity() { return COIN_DBL_MAX; }

ClpProblem::ClpProblem(const ClpLp& lp) : parts_(std::make_unique<Parts>()) {
  ClpSimplex& model = parts_->model;
  model.setLogLevel(0);
  model.loadProblem(lp.columns.count(), lp.rows, lp.columns.starts.data(), lp.columns.rows.data(),
                    lp.columns.values.data(), lp.column_lower.data(), lp.column_upper.data(), lp.cost.data(),
                    lp.row_lower.data(), lp.row_upper.data());
}

ClpProblem::~ClpProblem() = default;

SimplexEnd ClpProblem::solve(const Deadline& deadline) {
  ClpSimplex& model = parts_->model;
  if (deadline) {
    const double left = std::chrono::duration<double>(*deadline - Clock::now()).count();
    if (left <= 0) return SimplexEnd::no_time;
    model.setMaximumWallSeconds(left);
  }
  // Perturbed always: CLP's own judgement leaves an LP whose only cost is
  // one column unperturbed, and then pivots degenerately for minutes.
  model.setPerturbation(0);
  ClpSolve options;
  options.setSolveType(ClpSolve::useDual);
  options.setPresolveType(ClpSolve::presolveOff);
  model.initialSolve(options);
  if (model.status() == 0) return SimplexEnd::optimal;
  return past(deadline) ? SimplexEnd::no_time : SimplexEnd::other;
}

double ClpProblem::objective_value() const { return parts_->model.objectiveValue(); }

double ClpProblem::column_value(int column) const { return parts_->model.primalColumnSolution()[column]; }

bool ClpProblem::column_basic(int column) const { return parts_->model.getColumnStatus(column) == ClpSimplex::basic; }

bool ClpProblem::row_basic(int row) const { return parts_->model.getRowStatus(row) == ClpSimplex::basic; }

}  // namespace imset::lp
