/*
 * Builds the Shannon LP as a GLPK problem and solves it by column generation. build() lays out t,
 * one column per constraint and an artificial pair per row, all with costs. solve() then repeats
 * primal simplex and adds the forms whose reduced cost under the row duals is positive, raising
 * the artificials' cost when the forms alone cannot meet the rows. proof_from() turns an exact
 * solution back into a proof of the form as asked. minimise_forms() switches the objective to few
 * forms once t may be held at zero. set_cost keeps every objective coefficient twice: exactly in
 * cost_ and as a double in GLPK.
 */
#include "inequality/shannon_lp.h"

#include <algorithm>
#include <tuple>

#include "lp/rational.h"

namespace imset::inequality {

// The scale is the least common multiple of all denominators, and every coefficient is multiplied
// by it; for example, (1/2, 1/3) gives scale 6 and values (3, 2).
Integral integral(const trust::Form& form) {
  Integral out;
  for (const mpq_class& c : form) lp::lcm_of_denominators(out.scale, c);
  out.values.reserve(form.size());
  for (const mpq_class& c : form) out.values.push_back(lp::scaled_to(out.scale, c));
  return out;
}

// A subset with no row (row_of_ 0, which includes the empty set) is dropped, as is a zero
// coefficient. For artificial pair k, row k/2+1 gets +1 from the even column and −1 from the odd
// one, so offset 0 gives row 1 +1 and offset 1 gives row 1 −1.
Entries ShannonLp::entries(int column) const {
  Entries out;
  const auto add = [&](ci::Mask subset, const lp::Integer& c) {
    const int row = row_of_[subset];
    if (row > 0 && c != 0) out.emplace_back(row, c);
  };
  if (column == t_column()) {
    add(static_cast<ci::Mask>((1 << n_) - 1), -1);
  } else if (column < first_artificial()) {
    const Integral& g = givens_[static_cast<std::size_t>(column - given_column(0))];
    for (std::size_t s = 1; s < g.values.size(); ++s) add(static_cast<ci::Mask>(s), g.values[s]);
  } else if (column < first_form_column()) {
    const int k = column - first_artificial();
    out.emplace_back(k / 2 + 1, k % 2 == 0 ? 1 : -1);
  } else {
    return form_entries(taken_[static_cast<std::size_t>(column - first_form_column())]);
  }
  return out;
}

// I(i;j|k) adds h(ik)+h(jk)−h(ijk)−h(k). A form that is not mutual adds only h(ik)−h(k), which is
// H(i|k). The h(∅) term of k = 0 falls away because row_of_[0] is 0.
Entries ShannonLp::form_entries(int form) const {
  Entries out;
  const auto add = [&](ci::Mask subset, int c) {
    const int row = row_of_[subset];
    if (row > 0) out.emplace_back(row, c);
  };
  const trust::ElementaryForm& f = forms_[static_cast<std::size_t>(form)];
  add(f.i | f.k, 1);
  add(f.k, -1);
  if (f.mutual()) {
    add(f.j | f.k, 1);
    add(f.i | f.j | f.k, -1);
  }
  return out;
}

// The loop skips the constraint columns, whose multipliers may be nonzero. It rejects only t and
// the artificials.
std::optional<trust::ShannonProof> ShannonLp::proof_from(const std::vector<lp::Integer>& x) const {
  for (int j = t_column(); j < first_form_column(); ++j) {
    if (j >= first_artificial() || j == t_column()) {
      if (x[static_cast<std::size_t>(j)] != 0) return std::nullopt;
    }
  }
  // Multiplying by the scales undoes integral(): the proof is stated against the unscaled form and
  // constraints.
  trust::ShannonProof proof{x[0] * target_.scale, {}, {}};
  for (std::size_t q = 0; q < taken_.size(); ++q) {
    const lp::Integer& z = x[static_cast<std::size_t>(first_form_column()) + q];
    if (z != 0) proof.elementary.emplace_back(forms_[static_cast<std::size_t>(taken_[q])], z);
  }
  // Sorting by (j, i, k) makes the proof's order independent of the order in which pricing took
  // columns.
  std::sort(proof.elementary.begin(), proof.elementary.end(), [&](const auto& p, const auto& q) {
    return std::tie(p.first.j, p.first.i, p.first.k) < std::tie(q.first.j, q.first.i, q.first.k);
  });
  for (std::size_t i = 0; i < givens_.size(); ++i) {
    const lp::Integer& mu = x[static_cast<std::size_t>(given_column(i))];
    if (mu != 0) proof.given.emplace_back(i, mu * givens_[i].scale);
  }
  return proof;
}

void ShannonLp::set_cost(int column, const mpq_class& c) {
  if (cost_.size() <= static_cast<std::size_t>(column)) cost_.resize(static_cast<std::size_t>(column) + 1);
  cost_[static_cast<std::size_t>(column)] = c;
  problem_.set_objective(column, c.get_d());
}

// The triplet arrays start with an unused entry because GLPK indexes from 1. Each row is fixed to
// the target's integral coefficient on its subset.
void ShannonLp::build() {
  problem_.add_rows(rows());
  problem_.add_columns(first_form_column() - 1);
  is_taken_.assign(forms_.size(), 0);
  std::vector<int> ia{0};
  std::vector<int> ja{0};
  std::vector<double> ar{0.0};
  for (int j = 1; j < first_form_column(); ++j) {
    for (const auto& [row, c] : entries(j)) {
      ia.push_back(row);
      ja.push_back(j);
      ar.push_back(c.get_d());
    }
  }
  problem_.load_matrix(ia, ja, ar);
  for (int r = 1; r <= rows(); ++r) problem_.set_row_fixed(r, target_.values[row_mask(r)].get_d());
  for (std::size_t i = 0; i < given_.size(); ++i) {
    if (given_[i].equality) {
      problem_.set_column_free(given_column(i));
    } else {
      problem_.set_column_at_least(given_column(i), 0.0);
    }
    set_cost(given_column(i), 0);
  }
  problem_.set_column_at_least(t_column(), 0.0);
  set_cost(t_column(), -1);
  // The artificials share the sign of t's cost but start 1000 times larger. Meeting a row through
  // them therefore costs more than through t.
  for (int j = first_artificial(); j < first_form_column(); ++j) {
    problem_.set_column_at_least(j, 0.0);
    set_cost(j, artificial_cost_);
  }
}

void ShannonLp::add_form_columns(const std::vector<int>& forms) {
  int column = problem_.column_count() + 1;
  problem_.add_columns(static_cast<int>(forms.size()));
  for (const int f : forms) {
    taken_.push_back(f);
    is_taken_[static_cast<std::size_t>(f)] = 1;
    std::vector<int> rows{0};
    std::vector<double> values{0.0};
    for (const auto& [row, c] : entries(column)) {
      rows.push_back(row);
      values.push_back(c.get_d());
    }
    problem_.set_column_entries(column, rows, values);
    problem_.set_column_at_least(column, 0.0);
    set_cost(column, form_cost_);
    ++column;
  }
}

// Pairs hold −reduced, so an ascending sort puts the largest reduced cost first. At most max(64,
// rows) forms are returned; with 20 rows that is 64. Below the limit, form-index order is kept.
std::vector<int> ShannonLp::priced_out() const {
  std::vector<double> y(row_of_.size(), 0.0);  // by subset mask
  for (int r = 1; r <= rows(); ++r) y[row_mask(r)] = problem_.row_dual(r);
  // A form's reduced cost is its cost − y·form.
  const double cost = form_cost_.get_d();
  std::vector<std::pair<double, int>> attractive;
  for (std::size_t e = 0; e < forms_.size(); ++e) {
    if (is_taken_[e] != 0) continue;
    const trust::ElementaryForm& f = forms_[e];
    if (!within_rows(f)) continue;
    double value = y[f.i | f.k] - y[f.k];
    if (f.mutual()) value += y[f.j | f.k] - y[f.i | f.j | f.k];
    const double reduced = cost - value;
    if (reduced > 1e-9) attractive.emplace_back(-reduced, static_cast<int>(e));
  }
  const std::size_t limit = std::max<std::size_t>(64, static_cast<std::size_t>(rows()));
  if (attractive.size() > limit) {
    std::nth_element(attractive.begin(), attractive.begin() + static_cast<long>(limit), attractive.end());
    attractive.resize(limit);
    // nth_element leaves the chosen in an order each standard library
    // picks for itself: sorted, the LP is the same in every build.
    std::sort(attractive.begin(), attractive.end());
  }
  std::vector<int> out;
  out.reserve(attractive.size());
  for (const auto& [r, e] : attractive) out.push_back(e);
  return out;
}

bool ShannonLp::artificial_left() const {
  for (int j = first_artificial(); j < first_form_column(); ++j) {
    if (problem_.column_value(j) > 1e-9) return true;
  }
  return false;
}

// Each artificial raise multiplies the cost by 1000, giving −10^6, −10^9, −10^12 and then −10^15.
// If an artificial is still needed after the fourth raise, the call gives up and returns false.
bool ShannonLp::solve(const lp::Deadline& deadline) {
  for (int raised = 0;;) {
    if (problem_.simplex(lp::SimplexMethod::primal, deadline) != lp::SimplexEnd::optimal) return false;
    const std::vector<int> more = priced_out();
    if (!more.empty()) {
      add_form_columns(more);
      continue;
    }
    if (!artificial_left()) return true;
    // Every form is priced in and an artificial is still needed: its cost
    // was too small to be worth avoiding.
    if (++raised > 4) return false;
    artificial_cost_ *= 1000;
    for (int j = first_artificial(); j < first_form_column(); ++j) set_cost(j, artificial_cost_);
  }
}

// form_cost_ also applies to columns added later, so a re-solve keeps pricing forms against the
// new cost of −1.
void ShannonLp::minimise_forms() {
  problem_.set_column_fixed(t_column(), 0.0);
  set_cost(t_column(), 0);
  form_cost_ = -1;
  for (int j = first_form_column(); j <= columns(); ++j) set_cost(j, form_cost_);
}

}  // namespace imset::inequality
