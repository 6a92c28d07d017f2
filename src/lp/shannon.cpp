#include "lp/shannon.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "lp/exact_system.h"
#include "lp/glpk_problem.h"
#include "lp/rational.h"
#include "lp/shannon_rows.h"
#include "lp/shannon_seeds.h"

namespace imset::lp {
namespace {

// scale·form in integers, scale the least that makes them so.
struct Integral {
  std::vector<Integer> values;
  Integer scale = 1;
};

Integral integral(const Form& form) {
  Integral out;
  for (const mpq_class& c : form) mpz_lcm(out.scale.get_mpz_t(), out.scale.get_mpz_t(), c.get_den_mpz_t());
  out.values.reserve(form.size());
  for (const mpq_class& c : form) out.values.emplace_back(out.scale / c.get_den() * c.get_num());
  return out;
}

Integer common_denominator(const std::vector<mpq_class>& values) {
  Integer d = 1;
  for (const mpq_class& v : values) mpz_lcm(d.get_mpz_t(), d.get_mpz_t(), v.get_den_mpz_t());
  return d;
}

using Entries = std::vector<std::pair<int, Integer>>;  // (row = subset mask, coefficient)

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
  // among them), and only the forms that lie within them.
  ShannonLp(int n, const Form& form, std::span<const Given> given, const std::vector<ci::Mask>& subsets)
      : n_(n), forms_(elementary_forms(n)), target_(integral(form)), given_(given) {
    for (const Given& g : given) givens_.push_back(integral(g.form));
    row_of_.assign(std::size_t{1} << n, 0);
    row_mask_.push_back(0);
    for (const ci::Mask s : subsets) {
      row_of_[s] = static_cast<int>(row_mask_.size());
      row_mask_.push_back(s);
    }
    build();
  }

  GlpkProblem& problem() { return problem_; }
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
  // The solution x (k' for the target first, then every column) as the
  // proof of the form as asked; none while t or an artificial is nonzero.
  std::optional<ShannonProof> proof_from(const std::vector<Integer>& x) const;
  bool proves(const ShannonProof& proof, const Form& form) const {
    return proof.scale >= 1 && check_shannon_proof(n_, form, given_, proof);
  }
  bool refutes(const Values& h, const Form& form) const { return check_counterexample(n_, h, form, given_); }

  // Solves, adding the forms the duals price out, until none does and no
  // artificial is left; whether it reached that optimum.
  bool solve(const Deadline& deadline);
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

  int n_;
  std::vector<ElementaryForm> forms_;
  Integral target_;
  std::vector<Integral> givens_;
  std::span<const Given> given_;
  GlpkProblem problem_;
  std::vector<int> row_of_;         // by subset mask; 0 for a subset with no row
  std::vector<ci::Mask> row_mask_;  // by row, entry 0 unused
  std::vector<int> taken_;          // form index of each form column, in order
  std::vector<char> is_taken_;      // by form index
  std::vector<mpq_class> cost_;     // objective coefficient by column
  mpq_class form_cost_ = 0;         // of a form column when it is added
  mpq_class artificial_cost_ = -1000;
};

Entries ShannonLp::entries(int column) const {
  Entries out;
  const auto add = [&](ci::Mask subset, const Integer& c) {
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
    const ElementaryForm& f =
        forms_[static_cast<std::size_t>(taken_[static_cast<std::size_t>(column - first_form_column())])];
    add(f.i | f.k, 1);
    add(f.k, -1);
    if (f.mutual()) {
      add(f.j | f.k, 1);
      add(f.i | f.j | f.k, -1);
    }
  }
  return out;
}

std::optional<ShannonProof> ShannonLp::proof_from(const std::vector<Integer>& x) const {
  for (int j = t_column(); j < first_form_column(); ++j) {
    if (j >= first_artificial() || j == t_column()) {
      if (x[static_cast<std::size_t>(j)] != 0) return std::nullopt;
    }
  }
  ShannonProof proof{x[0] * target_.scale, {}, {}};
  for (std::size_t q = 0; q < taken_.size(); ++q) {
    const Integer& z = x[static_cast<std::size_t>(first_form_column()) + q];
    if (z != 0) proof.elementary.emplace_back(forms_[static_cast<std::size_t>(taken_[q])], z);
  }
  std::sort(proof.elementary.begin(), proof.elementary.end(), [&](const auto& p, const auto& q) {
    return std::tie(p.first.j, p.first.i, p.first.k) < std::tie(q.first.j, q.first.i, q.first.k);
  });
  for (std::size_t i = 0; i < givens_.size(); ++i) {
    const Integer& mu = x[static_cast<std::size_t>(given_column(i))];
    if (mu != 0) proof.given.emplace_back(i, mu * givens_[i].scale);
  }
  return proof;
}

void ShannonLp::set_cost(int column, const mpq_class& c) {
  if (cost_.size() <= static_cast<std::size_t>(column)) cost_.resize(static_cast<std::size_t>(column) + 1);
  cost_[static_cast<std::size_t>(column)] = c;
  problem_.set_objective(column, c.get_d());
}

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

std::vector<int> ShannonLp::priced_out() const {
  std::vector<double> y(row_of_.size(), 0.0);  // by subset mask
  for (int r = 1; r <= rows(); ++r) y[row_mask(r)] = problem_.row_dual(r);
  // A form's reduced cost is its cost − y·form.
  const double cost = form_cost_.get_d();
  std::vector<std::pair<double, int>> attractive;
  for (std::size_t e = 0; e < forms_.size(); ++e) {
    if (is_taken_[e] != 0) continue;
    const ElementaryForm& f = forms_[e];
    if (row_of_[f.i | f.j | f.k] == 0 || row_of_[f.i | f.k] == 0 || (f.mutual() && row_of_[f.j | f.k] == 0) ||
        (f.k != 0 && row_of_[f.k] == 0)) {
      continue;  // not within the rows
    }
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

bool ShannonLp::solve(const Deadline& deadline) {
  for (int raised = 0;;) {
    if (problem_.simplex(SimplexMethod::primal, deadline) != SimplexEnd::optimal) return false;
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

void ShannonLp::minimise_forms() {
  problem_.set_column_fixed(t_column(), 0.0);
  set_cost(t_column(), 0);
  form_cost_ = -1;
  for (int j = first_form_column(); j <= columns(); ++j) set_cost(j, form_cost_);
}

// The solution's columns, k' = 1 first, as integers; t must be 0.
std::optional<ShannonProof> floating_proof(ShannonLp& lp, const Form& form) {
  std::vector<double> x{1.0};
  for (int j = 1; j <= lp.columns(); ++j) x.push_back(lp.problem().column_value(j));
  std::vector<Integer> scaled;
  if (!integers_from_doubles(x, scaled) || scaled[0] < 1) return std::nullopt;
  std::optional<ShannonProof> proof = lp.proof_from(scaled);
  if (!proof || !lp.proves(*proof, form)) return std::nullopt;
  return proof;
}

// The row duals are the polymatroid, up to a positive factor.
std::optional<Values> floating_counterexample(ShannonLp& lp, const Form& form) {
  std::vector<double> y(std::size_t{1} << lp.n(), 0.0);
  for (int r = 1; r <= lp.rows(); ++r) y[lp.row_mask(r)] = lp.problem().row_dual(r);
  Values h;
  if (!integers_from_doubles(y, h)) return std::nullopt;
  if (lp.refutes(h, form)) return h;
  for (Integer& v : h) v = -v;
  if (lp.refutes(h, form)) return h;
  return std::nullopt;
}

// The final basis as a square system: the basic columns against the rows
// whose own variable is nonbasic (at its fixed value).
struct BasisSystem {
  std::vector<int> columns;
  std::vector<int> rows;
  std::vector<SparseRow> matrix;
};

std::optional<BasisSystem> basis_system(ShannonLp& lp) {
  BasisSystem system;
  std::vector<int> position(static_cast<std::size_t>(lp.rows()) + 1, -1);
  for (int s = 1; s <= lp.rows(); ++s) {
    if (lp.problem().row_status(s) == BasisStatus::basic) continue;
    position[static_cast<std::size_t>(s)] = static_cast<int>(system.rows.size());
    system.rows.push_back(s);
  }
  system.matrix.resize(system.rows.size());
  for (int j = 1; j <= lp.columns(); ++j) {
    if (lp.problem().column_status(j) != BasisStatus::basic) continue;
    const auto q = static_cast<int>(system.columns.size());
    system.columns.push_back(j);
    for (const auto& [row, c] : lp.entries(j)) {
      const int r = position[static_cast<std::size_t>(row)];
      if (r < 0) continue;
      if (!c.fits_slong_p()) return std::nullopt;
      system.matrix[static_cast<std::size_t>(r)].emplace_back(q, c.get_si());
    }
  }
  if (system.columns.size() != system.rows.size()) return std::nullopt;
  return system;
}

std::optional<ShannonProof> basis_proof(ShannonLp& lp, const BasisSystem& system, const Form& form) {
  std::vector<mpq_class> b;
  for (const int r : system.rows) b.emplace_back(lp.target().values[lp.row_mask(r)]);
  const auto x = solve_exactly(system.matrix, b);
  if (!x) return std::nullopt;
  std::vector<mpq_class> full(static_cast<std::size_t>(lp.columns()) + 1, 0);
  full[0] = 1;
  for (std::size_t q = 0; q < system.columns.size(); ++q) full[static_cast<std::size_t>(system.columns[q])] = (*x)[q];
  const Integer d = common_denominator(full);
  std::vector<Integer> scaled;
  scaled.reserve(full.size());
  for (const mpq_class& v : full) scaled.emplace_back(d / v.get_den() * v.get_num());
  std::optional<ShannonProof> proof = lp.proof_from(scaled);
  if (!proof || !lp.proves(*proof, form)) return std::nullopt;
  return proof;
}

std::optional<Values> basis_counterexample(ShannonLp& lp, const BasisSystem& system, const Form& form) {
  std::vector<mpq_class> costs(system.columns.size(), 0);
  for (std::size_t q = 0; q < system.columns.size(); ++q) costs[q] = lp.cost(system.columns[q]);
  const auto y = solve_exactly(transposed(system.matrix), costs);
  if (!y) return std::nullopt;
  const Integer d = common_denominator(*y);
  Values h(std::size_t{1} << lp.n(), 0);
  for (std::size_t r = 0; r < system.rows.size(); ++r) {
    h[lp.row_mask(system.rows[r])] = d / (*y)[r].get_den() * (*y)[r].get_num();
  }
  if (lp.refutes(h, form)) return h;
  for (Integer& v : h) v = -v;
  if (lp.refutes(h, form)) return h;
  return std::nullopt;
}

// Whether the optimum, read by one route, answers; the outcome filled in.
bool read_optimum(ShannonLp& lp, const Form& form, ShannonOutcome& out, bool prefer_proof) {
  const auto take_proof = [&](std::optional<ShannonProof> proof) {
    if (!proof) return false;
    out.verdict = ShannonOutcome::Verdict::proved;
    out.proof = std::move(*proof);
    return true;
  };
  const auto take_counterexample = [&](std::optional<Values> h) {
    if (!h) return false;
    out.verdict = ShannonOutcome::Verdict::refuted;
    out.counterexample = std::move(*h);
    return true;
  };
  if (prefer_proof)
    return take_proof(floating_proof(lp, form)) || take_counterexample(floating_counterexample(lp, form));
  return take_counterexample(floating_counterexample(lp, form)) || take_proof(floating_proof(lp, form));
}

bool read_basis(ShannonLp& lp, const Form& form, ShannonOutcome& out) {
  const std::optional<BasisSystem> system = basis_system(lp);
  if (!system) return false;
  if (auto proof = basis_proof(lp, *system, form)) {
    out.verdict = ShannonOutcome::Verdict::proved;
    out.proof = std::move(*proof);
    return true;
  }
  if (auto h = basis_counterexample(lp, *system, form)) {
    out.verdict = ShannonOutcome::Verdict::refuted;
    out.counterexample = std::move(*h);
    return true;
  }
  return false;
}

// Floating, then the basis in rationals, then GLPK's rational simplex.
bool answer_from_optimum(ShannonLp& lp, const Form& form, ShannonOutcome& out) {
  const bool zero = lp.problem().objective_value() > -1e-9;
  if (read_optimum(lp, form, out, zero) || read_basis(lp, form, out)) return true;
  return lp.problem().exact_simplex() && read_optimum(lp, form, out, lp.problem().objective_value() == 0.0);
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void minimise_proof(ShannonLp& lp, const Form& form, const Deadline& deadline, ShannonOutcome& out) {
  const Clock::time_point start = Clock::now();
  lp.minimise_forms();
  if (lp.solve(deadline)) {
    ShannonOutcome smaller;
    if (answer_from_optimum(lp, form, smaller) && smaller.verdict == ShannonOutcome::Verdict::proved &&
        smaller.proof.elementary.size() <= out.proof.elementary.size()) {
      out.proof = std::move(smaller.proof);
    }
  }
  out.minimise_seconds = seconds_since(start);
}

std::vector<ci::Mask> every_subset(int n) {
  std::vector<ci::Mask> all;
  for (ci::Mask s = 1; s < (ci::Mask{1} << n); ++s) all.push_back(s);
  return all;
}

// A proof from the LP over the rows of proof_rows, when they are few
// enough to be worth a try (a quarter of all at most) and it finds one.
bool proved_within_few_rows(int n, const Form& form, std::span<const Given> given, const Deadline& deadline,
                            bool minimise, ShannonOutcome& out) {
  const std::vector<ci::Mask> rows = proof_rows(n, form, given);
  if (4 * rows.size() > (std::size_t{1} << n)) return false;
  ShannonLp narrow(n, form, given, rows);
  ++out.lps;
  if (!narrow.solve(deadline) || narrow.problem().objective_value() < -1e-9) return false;
  ShannonOutcome found;
  if (!(read_optimum(narrow, form, found, true) || read_basis(narrow, form, found)) ||
      found.verdict != ShannonOutcome::Verdict::proved) {
    return false;
  }
  out.verdict = found.verdict;
  out.proof = std::move(found.proof);
  out.forms_before_minimising = out.proof.elementary.size();
  if (minimise && !out.proof.elementary.empty()) minimise_proof(narrow, form, deadline, out);
  return true;
}

}  // namespace

ShannonOutcome decide_shannon(int n, const Form& form, std::span<const Given> given, const Deadline& deadline,
                              bool minimise) {
  const Clock::time_point start = Clock::now();
  ShannonOutcome out;
  if (auto h = uniform_matroid_counterexample(n, form, given)) {
    out.verdict = ShannonOutcome::Verdict::refuted;
    out.counterexample = std::move(*h);
    out.seeded = true;
    out.solve_seconds = seconds_since(start);
    return out;
  }
  if (proved_within_few_rows(n, form, given, deadline, minimise, out)) {
    out.solve_seconds = seconds_since(start) - out.minimise_seconds;
    return out;
  }
  ShannonLp lp(n, form, given, every_subset(n));
  ++out.lps;
  if (!lp.solve(deadline)) return out;
  if (!answer_from_optimum(lp, form, out)) out.verdict = ShannonOutcome::Verdict::undecided;
  out.solve_seconds = seconds_since(start);
  if (out.verdict != ShannonOutcome::Verdict::proved) return out;
  out.forms_before_minimising = out.proof.elementary.size();
  if (minimise && !out.proof.elementary.empty()) minimise_proof(lp, form, deadline, out);
  return out;
}

void write_shannon_lp(int n, const Form& form, std::span<const Given> given, const char* path) {
  ShannonLp lp(n, form, given, every_subset(n));
  lp.state_whole();
  lp.problem().write_cplex_lp(path);
}

}  // namespace imset::lp
