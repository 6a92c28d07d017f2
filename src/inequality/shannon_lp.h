// The Shannon LP (shannon.h) as one GLPK problem whose columns grow: its
// rows, its columns' entries, pricing, and reading a solution's integers
// back as a proof of the form as asked.
#pragma once

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "lp/clp_problem.h"
#include "lp/deadline.h"
#include "lp/glpk_problem.h"
#include "trust/check.h"

namespace imset::inequality {

// scale·form in integers, scale the least that makes them so.
struct Integral {
  std::vector<lp::Integer> values;
  lp::Integer scale = 1;
};
Integral integral(const trust::Form& form);

using Entries = std::vector<std::pair<int, lp::Integer>>;  // (row, coefficient)

// The LP, its elementary forms added as pricing asks for them (column
// generation): rows 1..2^n−1 are the nonempty subsets; column 1 is t, then
// one per constraint (its form made integral), then an artificial pair
// ±1 per row that starts every LP feasible at a cost, then the forms taken
// so far. With no artificial left and no form that prices out, the
// optimum is the whole LP's: C(n,2)·2^(n−2) + n forms need not all be
// columns, only those the duals ever ask for.
class ShannonLp {
 public:
  // Over the rows of `subsets` (nonempty masks, ascending, the whole set
  // among them), and only the forms that lie within them: all of them, or
  // those of `forms`.
  ShannonLp(int n, const trust::Form& form, std::span<const trust::Given> given, const std::vector<ci::Mask>& subsets)
      : ShannonLp(n, form, given, subsets, trust::elementary_forms(n)) {}
  ShannonLp(int n, const trust::Form& form, std::span<const trust::Given> given, const std::vector<ci::Mask>& subsets,
            std::vector<trust::ElementaryForm> forms)
      : n_(n), forms_(std::move(forms)), target_(integral(form)), given_(given) {
    for (const trust::Given& g : given) givens_.push_back(integral(g.form));
    row_of_.assign(std::size_t{1} << n, 0);
    row_mask_.push_back(0);
    for (const ci::Mask s : subsets) {
      row_of_[s] = static_cast<int>(row_mask_.size());
      row_mask_.push_back(s);
    }
    build();
  }

  lp::GlpkProblem& problem() { return problem_; }
  int n() const { return n_; }
  int rows() const { return static_cast<int>(row_mask_.size()) - 1; }
  ci::Mask row_mask(int row) const { return row_mask_[static_cast<std::size_t>(row)]; }
  static int t_column() { return 1; }
  static int given_column(std::size_t i) { return 2 + static_cast<int>(i); }
  int first_artificial() const { return 2 + static_cast<int>(givens_.size()); }
  int first_form_column() const { return first_artificial() + 2 * rows(); }
  int columns() const { return first_form_column() + static_cast<int>(taken_.size()) - 1; }
  const Integral& target() const { return target_; }
  const mpq_class& cost(int column) const { return cost_[static_cast<std::size_t>(column)]; }

  Entries entries(int column) const;
  // The entries of forms_[form], whether or not it is a column yet.
  Entries form_entries(int form) const;
  // The solution x (k' for the target first, then every column) as the
  // proof of the form as asked; none while t or an artificial is nonzero.
  std::optional<trust::ShannonProof> proof_from(const std::vector<lp::Integer>& x) const;
  bool proves(const trust::ShannonProof& proof, const trust::Form& form) const {
    return proof.scale >= 1 && trust::check_shannon_proof(n_, form, given_, proof);
  }
  bool refutes(const trust::Values& h, const trust::Form& form) const {
    return trust::check_counterexample(n_, h, form, given_);
  }

  // Solves, adding the forms the duals price out, until none does and no
  // artificial is left; whether it reached that optimum.
  bool solve(const lp::Deadline& deadline);
  // The same optimum reached from the whole LP solved first by CLP's dual
  // simplex (lp/clp_problem.h): its basic forms become columns and its
  // basis GLPK's, then solve() confirms the optimum, or pivots on from it,
  // and the answer is read from GLPK as always. False where CLP is not
  // built in or misses the optimum (the LP is then as it was, nothing
  // taken) or where solve() fails. Over twelve variables about 2 s, where
  // solve() alone takes 40 s.
  bool solve_from_dual_simplex(const lp::Deadline& deadline);
  // With t held at 0, the proof's Σ z minimised instead.
  void minimise_forms();
  // The whole LP as first stated: every form a column, no artificials.
  void state_whole() {
    std::vector<int> rest;
    for (std::size_t e = 0; e < forms_.size(); ++e) {
      if (is_taken_[e] == 0) rest.push_back(static_cast<int>(e));
    }
    add_form_columns(rest);
    for (int j = first_artificial(); j < first_form_column(); ++j) problem_.set_column_fixed(j, 0.0);
  }

 private:
  void build();
  void set_cost(int column, const mpq_class& c);
  void add_form_columns(const std::vector<int>& forms);
  // The forms not yet taken whose reduced cost is positive, most attractive first.
  std::vector<int> priced_out() const;
  bool artificial_left() const;
  bool within_rows(const trust::ElementaryForm& f) const {
    return row_of_[f.i | f.j | f.k] != 0 && row_of_[f.i | f.k] != 0 && (!f.mutual() || row_of_[f.j | f.k] != 0) &&
           (f.k == 0 || row_of_[f.k] != 0);
  }
  // The LP for CLP: t, the constraints, then `forms` (indices into forms_);
  // minimising t, no artificials.
  lp::ClpLp whole_lp(const std::vector<int>& forms) const;

  int n_;
  std::vector<trust::ElementaryForm> forms_;
  Integral target_;
  std::vector<Integral> givens_;
  std::span<const trust::Given> given_;
  lp::GlpkProblem problem_;
  std::vector<int> row_of_;         // by subset mask; 0 for a subset with no row
  std::vector<ci::Mask> row_mask_;  // by row, entry 0 unused
  std::vector<int> taken_;          // form index of each form column, in order
  std::vector<char> is_taken_;      // by form index
  std::vector<mpq_class> cost_;     // objective coefficient by column
  mpq_class form_cost_ = 0;         // of a form column when it is added
  mpq_class artificial_cost_ = -1000;
};

}  // namespace imset::inequality
