#include "inequality/sparse_proof.h"

#include <algorithm>
#include <map>

#include "inequality/elimination.h"
#include "inequality/lp_reading.h"
#include "inequality/shannon_lp.h"
#include "inequality/shannon_rows.h"

namespace imset::inequality {
namespace {

// The chain rule's forms in the variables' order: I(i;j | the variables
// before j but i), whose sum over i < j is Σ_j H(j | before j) minus
// Σ_i H(i | the rest), and the forms H(i | the rest).
std::vector<trust::ElementaryForm> chain_forms(int n) {
  std::vector<trust::ElementaryForm> out;
  const ci::Mask all = (ci::Mask{1} << n) - 1;
  for (int j = 1; j < n; ++j) {
    const ci::Mask before = (ci::Mask{1} << j) - 1;
    for (int i = 0; i < j; ++i) out.push_back({ci::Mask{1} << i, ci::Mask{1} << j, before & ~(ci::Mask{1} << i)});
  }
  for (int i = 0; i < n; ++i) out.push_back({ci::Mask{1} << i, 0, all & ~(ci::Mask{1} << i)});
  return out;
}

// The question's splits join the support while they are few beside it. A
// question of a thousand named sets has tens of thousands of splits: they
// made the support's LP seventy times wider than the proof, its first
// simplex 40 s over twelve variables, and shortened no proof
// (inequality_bench, the whole LP's questions).
constexpr std::size_t most_splits_beside = 1024;

// Column 1 is a t held at 0 (lp_reading.h reads column 1 as t), then a
// column per constraint, then one per form of the support.
class SupportLp {
 public:
  SupportLp(int n, const trust::Form& form, std::span<const trust::Given> given, const trust::ShannonProof& proof)
      : target_(integral(form)), given_(given) {
    for (const auto& [f, z] : proof.elementary) forms_.push_back(f);
    support_ = forms_.size();
    const auto add = [&](const trust::ElementaryForm& f) {
      if (std::find(forms_.begin(), forms_.end(), f) == forms_.end()) forms_.push_back(f);
    };
    for (const trust::ElementaryForm& f : chain_forms(n)) add(f);
    chain_ = forms_.size();
    const std::vector<trust::ElementaryForm> splits = chain_rule_forms(n, form, given);
    if (splits.size() <= std::max(most_splits_beside, 4 * support_)) {
      for (const trust::ElementaryForm& f : splits) add(f);
    }
    for (const trust::Given& g : given) givens_.push_back(integral(g.form));
    build();
  }

  lp::GlpkProblem& problem() { return problem_; }
  int rows() const { return static_cast<int>(masks_.size()); }
  int columns() const { return first_form_column() + static_cast<int>(forms_.size()) - 1; }
  int first_form_column() const { return 2 + static_cast<int>(givens_.size()); }
  const lp::Integer& target(int row) const { return target_.values[masks_[static_cast<std::size_t>(row - 1)]]; }
  // Σ z made least: the question's splits the cheapest, then the chain
  // rule's forms, then the support's.
  std::vector<double> weights() const {
    std::vector<double> w(forms_.size(), 0.5);
    std::fill(w.begin(), w.begin() + static_cast<long>(chain_), 1.0);
    std::fill(w.begin(), w.begin() + static_cast<long>(support_), 2.0);
    return w;
  }

  std::optional<trust::ShannonProof> proof_from(const std::vector<mpq_class>& x) const {
    if (x[0] <= 0) return std::nullopt;
    std::vector<std::pair<trust::ElementaryForm, mpq_class>> z;
    for (std::size_t q = 0; q < forms_.size(); ++q) {
      const mpq_class& v = x[static_cast<std::size_t>(first_form_column()) + q];
      if (v != 0) z.emplace_back(forms_[q], v);
    }
    std::vector<mpq_class> mu;
    for (std::size_t k = 0; k < givens_.size(); ++k) mu.push_back(x[2 + k] * givens_[k].scale);
    return integral_proof(x[0] * target_.scale, z, mu);
  }

 private:
  void build();

  Integral target_;
  std::span<const trust::Given> given_;
  std::vector<Integral> givens_;
  std::vector<trust::ElementaryForm> forms_;
  std::size_t support_ = 0;      // forms_[0, support_) are the support's
  std::size_t chain_ = 0;        // then to chain_ the chain rule's, then the splits
  std::vector<ci::Mask> masks_;  // by row − 1
  lp::GlpkProblem problem_;
};

void SupportLp::build() {
  std::map<ci::Mask, int> row_of;
  const auto row = [&](ci::Mask s) {
    const auto [at, added] = row_of.emplace(s, static_cast<int>(row_of.size()) + 1);
    if (added) masks_.push_back(s);
    return at->second;
  };
  for (std::size_t s = 1; s < target_.values.size(); ++s) {
    if (target_.values[s] != 0) row(static_cast<ci::Mask>(s));
  }
  std::vector<int> ia{0};
  std::vector<int> ja{0};
  std::vector<double> ar{0.0};
  const auto entry = [&](ci::Mask s, int column, double value) {
    if (s == 0) return;
    ia.push_back(row(s));
    ja.push_back(column);
    ar.push_back(value);
  };
  for (std::size_t k = 0; k < givens_.size(); ++k) {
    for (std::size_t s = 1; s < givens_[k].values.size(); ++s) {
      if (givens_[k].values[s] != 0)
        entry(static_cast<ci::Mask>(s), 2 + static_cast<int>(k), givens_[k].values[s].get_d());
    }
  }
  for (std::size_t q = 0; q < forms_.size(); ++q) {
    const trust::ElementaryForm& f = forms_[q];
    const int column = first_form_column() + static_cast<int>(q);
    entry(f.i | f.k, column, 1);
    entry(f.k, column, -1);
    if (f.mutual()) {
      entry(f.j | f.k, column, 1);
      entry(f.i | f.j | f.k, column, -1);
    }
  }
  problem_.add_rows(rows());
  problem_.add_columns(columns());
  problem_.load_matrix(ia, ja, ar);
  for (int r = 1; r <= rows(); ++r) problem_.set_row_fixed(r, target(r).get_d());
  problem_.set_column_fixed(1, 0.0);
  for (std::size_t k = 0; k < givens_.size(); ++k) {
    if (given_[k].equality) {
      problem_.set_column_free(2 + static_cast<int>(k));
    } else {
      problem_.set_column_at_least(2 + static_cast<int>(k), 0.0);
    }
  }
  for (int j = first_form_column(); j <= columns(); ++j) problem_.set_column_at_least(j, 0.0);
}

}  // namespace

bool drop_while_feasible(lp::GlpkProblem& problem, int first, int last, std::span<const double> weight,
                         const lp::Deadline& deadline) {
  for (int j = first; j <= last; ++j) problem.set_objective(j, -weight[static_cast<std::size_t>(j - first)]);
  if (problem.simplex(lp::SimplexMethod::primal, deadline) != lp::SimplexEnd::optimal) return false;
  // The least weights first: they are the likeliest to be replaceable.
  std::vector<std::pair<double, int>> order;
  for (int j = first; j <= last; ++j) {
    order.emplace_back(problem.column_value(j) * weight[static_cast<std::size_t>(j - first)], j);
  }
  std::sort(order.begin(), order.end());
  for (const auto& [value, j] : order) {
    if (lp::past(deadline)) break;
    const bool used = problem.column_value(j) > 1e-12;
    problem.set_column_fixed(j, 0.0);
    if (!used) continue;
    if (problem.simplex(lp::SimplexMethod::dual, deadline) != lp::SimplexEnd::optimal) {
      problem.set_column_at_least(j, 0.0);
      if (problem.simplex(lp::SimplexMethod::primal, deadline) != lp::SimplexEnd::optimal) return false;
    }
  }
  return true;
}

trust::ShannonProof sparser_proof(int n, const trust::Form& form, std::span<const trust::Given> given,
                                  const trust::ShannonProof& proof, const lp::Deadline& deadline) {
  if (proof.elementary.size() < 2) return proof;
  SupportLp lp(n, form, given, proof);
  if (!drop_while_feasible(lp.problem(), lp.first_form_column(), lp.columns(), lp.weights(), deadline)) return proof;
  trust::ShannonProof best = proof;
  const auto take = [&](const std::vector<mpq_class>& x) {
    std::optional<trust::ShannonProof> found = lp.proof_from(x);
    if (!found || !trust::check_shannon_proof(n, form, given, *found)) return false;
    const bool shorter = found->elementary.size() < best.elementary.size() ||
                         (found->elementary.size() == best.elementary.size() && found->scale < best.scale);
    if (shorter) best = std::move(*found);
    return true;
  };
  read_shannon_optimum(lp, take, [](const std::vector<mpq_class>&) { return false; });
  return best;
}

}  // namespace imset::inequality
