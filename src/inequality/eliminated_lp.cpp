// decide_eliminated (elimination.h): the Shannon LP without the pivots'
// rows and the equalities' columns, every elementary form a column,
// reduced and made integral column by column.
#include "inequality/elimination.h"
#include "inequality/lp_reading.h"
#include "inequality/orbits.h"
#include "lp/rational.h"

namespace imset::inequality {
namespace {

// Holds the reduced LP in GLPK's 1-based indexing: row r is the non-pivot subset masks_[r], column
// 1 is the reduced form with −1 at the full set, columns 2 to 1+m are the m inequality
// constraints, and after them comes one column per elementary form in elementary_form order.
class EliminatedLp {
 public:
  EliminatedLp(int n, const trust::Form& form, std::span<const trust::Given> given, const Elimination& elimination)
      : n_(n), form_(form), given_(given), elimination_(elimination) {
    // row_of_ leaves each pivot at 0 and masks_[0] is a placeholder, so rows are numbered from 1
    // over the nonempty subsets that are not pivots.
    row_of_.assign(std::size_t{1} << n, 0);
    masks_.push_back(0);
    for (std::size_t s = 1; s < row_of_.size(); ++s) {
      if (elimination.pivot_of[s] >= 0) continue;
      row_of_[s] = static_cast<int>(masks_.size());
      masks_.push_back(static_cast<ci::Mask>(s));
    }
    // Equalities get no column, because they are already folded into every reduced form.
    for (std::size_t k = 0; k < given.size(); ++k) {
      if (!given[k].equality) inequalities_.push_back(k);
    }
    build();
  }

  lp::GlpkProblem& problem() { return problem_; }
  int rows() const { return static_cast<int>(masks_.size()) - 1; }
  int columns() const { return static_cast<int>(scale_.size()) - 1; }
  // Column 1 and the inequality columns come first, so the forms start after them.
  int first_form_column() const { return 2 + static_cast<int>(inequalities_.size()); }
  const lp::Integer& target(int row) const { return target_[static_cast<std::size_t>(row)]; }

  // x: k' first, then every column.
  std::optional<trust::ShannonProof> proof_from(const std::vector<mpq_class>& x) const;
  // y by row: h on every subset.
  trust::Values values_from(const std::vector<mpq_class>& y) const;

 private:
  // The column scale·f' over the rows, scale the least making it integral.
  void add_column(const trust::Form& f, std::vector<int>& ia, std::vector<int>& ja, std::vector<double>& ar);
  void build();

  int n_;
  const trust::Form& form_;
  std::span<const trust::Given> given_;
  const Elimination& elimination_;
  std::vector<int> row_of_;
  std::vector<ci::Mask> masks_;
  std::vector<std::size_t> inequalities_;
  std::vector<lp::Integer> scale_{0};  // by column
  std::vector<lp::Integer> target_;    // by row
  lp::Integer target_scale_ = 1;
  lp::GlpkProblem problem_;
};

void EliminatedLp::add_column(const trust::Form& f, std::vector<int>& ia, std::vector<int>& ja,
                              std::vector<double>& ar) {
  // An empty multipliers vector makes reduced gather none; proof_from recovers the equalities'
  // multipliers later from what is left.
  std::vector<mpq_class> unused;
  const trust::Form r = reduced(elimination_, f, unused);
  // Example: entries 1/2 and 2/3 give a scale of 6 and the integer entries 3 and 4; proof_from
  // multiplies the column's value back by this scale.
  lp::Integer scale = 1;
  for (std::size_t s = 1; s < r.size(); ++s) {
    if (r[s] != 0) lp::lcm_of_denominators(scale, r[s]);
  }
  const int column = static_cast<int>(scale_.size());
  scale_.push_back(scale);
  for (std::size_t s = 1; s < r.size(); ++s) {
    if (r[s] == 0) continue;
    // r is zero at every pivot, so row_of_ never yields its placeholder 0 here.
    ia.push_back(row_of_[s]);
    ja.push_back(column);
    ar.push_back(lp::scaled_to(scale, r[s]).get_d());
  }
}

void EliminatedLp::build() {
  // GLPK's triplet arrays are 1-based, hence the dummy first entries.
  std::vector<int> ia{0};
  std::vector<int> ja{0};
  std::vector<double> ar{0.0};
  trust::Form top(std::size_t{1} << n_);
  top.back() = -1;
  // This column goes in first, so it is column 1, the one the objective and proof_from's x[1]
  // refer to.
  add_column(top, ia, ja, ar);
  for (const std::size_t k : inequalities_) add_column(given_[k].form, ia, ja, ar);
  const std::size_t count = elementary_form_count(n_);
  trust::Form f(std::size_t{1} << n_);
  // f is shared: each form is added, its column is built, and then it is subtracted, leaving f
  // zero for the next form.
  for (std::size_t e = 0; e < count; ++e) {
    const trust::ElementaryForm form = elementary_form(n_, e);
    trust::add_form(f, form, 1);
    add_column(f, ia, ja, ar);
    trust::add_form(f, form, -1);
  }
  problem_.add_rows(rows());
  problem_.add_columns(columns());
  problem_.load_matrix(ia, ja, ar);
  std::vector<mpq_class> unused;
  const trust::Form e = reduced(elimination_, form_, unused);
  // Rows are fixed at target_scale_·E' on the non-pivot subsets, and proof_from multiplies x[0] by
  // the same scale to get k.
  for (std::size_t s = 1; s < e.size(); ++s) lp::lcm_of_denominators(target_scale_, e[s]);
  target_.assign(masks_.size(), 0);
  for (int r = 1; r <= rows(); ++r) {
    target_[static_cast<std::size_t>(r)] = lp::scaled_to(target_scale_, e[masks_[static_cast<std::size_t>(r)]]);
    problem_.set_row_fixed(r, target_[static_cast<std::size_t>(r)].get_d());
  }
  // Every column is nonnegative; no free column is needed, since the equalities were eliminated.
  for (int j = 1; j <= columns(); ++j) problem_.set_column_at_least(j, 0.0);
  problem_.set_objective(1, -1.0);
}

std::optional<trust::ShannonProof> EliminatedLp::proof_from(const std::vector<mpq_class>& x) const {
  // No proof unless x[0] is positive and column 1 is unused.
  if (x[0] <= 0 || x[1] != 0) return std::nullopt;
  const mpq_class k = x[0] * target_scale_;
  trust::Form rest(form_.size());
  // rest starts at k·E and loses each term the proof takes, so it ends as what the equalities must
  // make up.
  for (std::size_t s = 0; s < rest.size(); ++s) rest[s] = k * form_[s];
  std::vector<mpq_class> mu(given_.size(), 0);
  for (std::size_t q = 0; q < inequalities_.size(); ++q) {
    const std::size_t index = inequalities_[q];
    // The column was scale·g', so the multiplier of the constraint itself is x times that scale.
    mu[index] = x[2 + q] * scale_[2 + q];
    for (std::size_t s = 0; s < rest.size(); ++s) rest[s] -= mu[index] * given_[index].form[s];
  }
  std::vector<std::pair<trust::ElementaryForm, mpq_class>> z;
  for (int j = first_form_column(); j <= columns(); ++j) {
    const mpq_class v = x[static_cast<std::size_t>(j)] * scale_[static_cast<std::size_t>(j)];
    if (v == 0) continue;
    // Form columns follow elementary_form order, the same index build used.
    z.emplace_back(elementary_form(n_, static_cast<std::size_t>(j - first_form_column())), v);
    trust::add_form(rest, z.back().first, -v);
  }
  // What is left lies in the equalities' span: their multipliers.
  (void)reduced(elimination_, rest, mu);
  // integral_proof turns the rational k, z and μ into the least integers, and decide_eliminated
  // then checks the result on the unreduced question.
  return integral_proof(k, z, mu);
}

trust::Values EliminatedLp::values_from(const std::vector<mpq_class>& y) const {
  std::vector<mpq_class> h(std::size_t{1} << n_, 0);
  // Pivot entries are filled next, and h[0] stays 0 for the empty set.
  for (int r = 1; r <= rows(); ++r) h[masks_[static_cast<std::size_t>(r)]] = y[static_cast<std::size_t>(r)];
  // Each pivot value uses only non-pivot entries, since basis holds B_i off the pivots, so the
  // order of the pivots does not matter.
  for (std::size_t i = 0; i < elimination_.pivots.size(); ++i) {
    mpq_class v = 0;
    for (const auto& [s, b] : elimination_.basis[i]) v -= b * h[s];
    h[elimination_.pivots[i]] = v;
  }
  // Scaling by the common denominator gives integers that are a positive multiple of h.
  const lp::Integer d = lp::common_denominator(h);
  trust::Values out;
  for (const mpq_class& v : h) out.push_back(lp::scaled_to(d, v));
  return out;
}

}  // namespace

ShannonOutcome decide_eliminated(int n, const trust::Form& form, std::span<const trust::Given> given,
                                 const Elimination& elimination, const lp::Deadline& deadline) {
  const lp::Clock::time_point start = lp::Clock::now();
  ShannonOutcome out;
  EliminatedLp lp(n, form, given, elimination);
  ++out.lps;
  if (lp.problem().simplex(lp::SimplexMethod::primal, deadline) == lp::SimplexEnd::optimal) {
    const auto take_proof = [&](const std::vector<mpq_class>& x) {
      std::optional<trust::ShannonProof> proof = lp.proof_from(x);
      if (!proof || !trust::check_shannon_proof(n, form, given, *proof)) return false;
      out.verdict = ShannonOutcome::Verdict::proved;
      out.proof = std::move(*proof);
      return true;
    };
    const auto take_duals = [&](const std::vector<mpq_class>& y) {
      // The duals are tried as they are and then negated, and whichever passes
      // check_counterexample is taken.
      return take_either_sign(n, lp.values_from(y), form, given, out);
    };
    read_shannon_optimum(lp, take_proof, take_duals);
  }
  // Set even when the simplex ends without an optimum.
  out.solve_seconds = lp::seconds_since(start);
  return out;
}

}  // namespace imset::inequality
