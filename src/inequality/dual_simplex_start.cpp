// ShannonLp started from CLP's optimal basis of the whole LP. GLPK's primal
// simplex with column generation pivots about forty thousand times over
// twelve variables, nearly all of them degenerate; CLP's dual simplex with
// perturbed costs reaches the same optimum in a few thousand. GLPK then
// takes CLP's basis as its own, so that the reading ladder, the rational
// simplex and the checks are the ones every other answer goes through.
#include <cstddef>

#include "inequality/shannon_lp.h"

namespace imset::inequality {

lp::ClpLp ShannonLp::whole_lp(const std::vector<int>& forms) const {
  lp::ClpLp out;
  out.rows = rows();
  const double infinity = lp::ClpProblem::infinity();
  const auto add_column = [&](const Entries& entries, double lower, double upper, double cost) {
    for (const auto& [row, c] : entries) out.columns.add(row - 1, c.get_d());
    out.columns.end_column();
    out.column_lower.push_back(lower);
    out.column_upper.push_back(upper);
    out.cost.push_back(cost);
  };
  add_column(entries(t_column()), 0, infinity, 1);
  for (std::size_t i = 0; i < given_.size(); ++i)
    add_column(entries(given_column(i)), given_[i].equality ? -infinity : 0, infinity, 0);
  for (const int e : forms) add_column(form_entries(e), 0, infinity, 0);
  for (int r = 1; r <= rows(); ++r) {
    out.row_lower.push_back(target_.values[row_mask(r)].get_d());
    out.row_upper.push_back(out.row_lower.back());
  }
  return out;
}

bool ShannonLp::solve_from_dual_simplex(const lp::Deadline& deadline) {
  if (!lp::ClpProblem::available()) return false;
  std::vector<int> candidates;
  for (std::size_t e = 0; e < forms_.size(); ++e) {
    if (is_taken_[e] == 0 && within_rows(forms_[e])) candidates.push_back(static_cast<int>(e));
  }
  lp::ClpProblem whole(whole_lp(candidates));
  if (whole.solve(deadline) != lp::SimplexEnd::optimal) return false;
  const int first_form = 1 + static_cast<int>(givens_.size());  // CLP's column of candidates[0]
  std::vector<int> basic;
  for (std::size_t q = 0; q < candidates.size(); ++q) {
    if (whole.column_basic(first_form + static_cast<int>(q))) basic.push_back(candidates[q]);
  }
  const int first_new = columns() + 1;
  add_form_columns(basic);
  // GLPK's basis as CLP left it: a row whose logical is basic keeps its own
  // auxiliary basic, which plays an artificial's part at value 0.
  for (int r = 1; r <= rows(); ++r)
    problem_.set_row_status(r, whole.row_basic(r - 1) ? lp::BasisStatus::basic : lp::BasisStatus::fixed);
  for (int j = 1; j < first_new; ++j) problem_.set_column_status(j, lp::BasisStatus::at_lower);
  for (int j = first_new; j <= columns(); ++j) problem_.set_column_status(j, lp::BasisStatus::basic);
  if (whole.column_basic(0)) problem_.set_column_status(t_column(), lp::BasisStatus::basic);
  for (std::size_t i = 0; i < givens_.size(); ++i) {
    const int column = given_column(i);
    if (whole.column_basic(1 + static_cast<int>(i))) {
      problem_.set_column_status(column, lp::BasisStatus::basic);
    } else if (given_[i].equality) {
      problem_.set_column_status(column, lp::BasisStatus::free);
    }
  }
  return solve(deadline);
}

}  // namespace imset::inequality
