#include "lp/shannon.h"

#include <algorithm>
#include <optional>

#include "lp/exact_system.h"
#include "lp/glpk_problem.h"
#include "lp/rational.h"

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

// The LP: rows 1..2^n−1 are the nonempty subsets, columns 1..F the
// elementary forms, then one per constraint (its form made integral), then t.
class ShannonLp {
 public:
  ShannonLp(int n, const Form& form, std::span<const Given> given)
      : n_(n), forms_(elementary_forms(n)), target_(integral(form)), given_(given) {
    for (const Given& g : given) givens_.push_back(integral(g.form));
    build();
  }

  GlpkProblem& problem() { return problem_; }
  int rows() const { return (1 << n_) - 1; }
  int form_count() const { return static_cast<int>(forms_.size()); }
  int columns() const { return form_count() + static_cast<int>(givens_.size()) + 1; }
  int t_column() const { return columns(); }
  const Integral& target() const { return target_; }

  Entries entries(int column) const {
    Entries out;
    const auto add = [&](ci::Mask subset, const Integer& c) {
      if (subset != 0 && c != 0) out.emplace_back(static_cast<int>(subset), c);
    };
    if (column <= form_count()) {
      const ElementaryForm& f = forms_[static_cast<std::size_t>(column - 1)];
      add(f.i | f.k, 1);
      add(f.k, -1);
      if (f.mutual()) {
        add(f.j | f.k, 1);
        add(f.i | f.j | f.k, -1);
      }
    } else if (column < t_column()) {
      const Integral& g = givens_[static_cast<std::size_t>(column - form_count() - 1)];
      for (std::size_t s = 1; s < g.values.size(); ++s) add(static_cast<ci::Mask>(s), g.values[s]);
    } else {
      add(static_cast<ci::Mask>(rows()), -1);
    }
    return out;
  }

  // x: k' for the target (made integral), then one integer per column but
  // t. The proof of the form as asked: k = k'·scale, μ_i = μ'_i·scale_i.
  ShannonProof proof_from(const std::vector<Integer>& x) const {
    ShannonProof proof{x[0] * target_.scale, {}, {}};
    for (int j = 1; j <= form_count(); ++j) {
      const Integer& z = x[static_cast<std::size_t>(j)];
      if (z != 0) proof.elementary.emplace_back(forms_[static_cast<std::size_t>(j - 1)], z);
    }
    for (std::size_t i = 0; i < givens_.size(); ++i) {
      const Integer& mu = x[static_cast<std::size_t>(form_count()) + 1 + i];
      if (mu != 0) proof.given.emplace_back(i, mu * givens_[i].scale);
    }
    return proof;
  }

  bool proves(const ShannonProof& proof, const Form& form) const {
    return proof.scale >= 1 && check_shannon_proof(n_, form, given_, proof);
  }
  bool refutes(const Values& h, const Form& form) const { return check_counterexample(n_, h, form, given_); }

  void minimise_forms() {
    problem_.set_column_fixed(t_column(), 0.0);
    problem_.set_objective(t_column(), 0.0);
    for (int j = 1; j <= form_count(); ++j) problem_.set_objective(j, -1.0);
  }

 private:
  void build();

  int n_;
  std::vector<ElementaryForm> forms_;
  Integral target_;
  std::vector<Integral> givens_;
  std::span<const Given> given_;
  GlpkProblem problem_;
};

void ShannonLp::build() {
  problem_.add_rows(rows());
  problem_.add_columns(columns());
  std::vector<int> ia{0};
  std::vector<int> ja{0};
  std::vector<double> ar{0.0};
  for (int j = 1; j <= columns(); ++j) {
    for (const auto& [row, c] : entries(j)) {
      ia.push_back(row);
      ja.push_back(j);
      ar.push_back(c.get_d());
    }
  }
  problem_.load_matrix(ia, ja, ar);
  for (int s = 1; s <= rows(); ++s) problem_.set_row_fixed(s, target_.values[static_cast<std::size_t>(s)].get_d());
  for (int j = 1; j <= form_count(); ++j) problem_.set_column_at_least(j, 0.0);
  for (std::size_t i = 0; i < given_.size(); ++i) {
    const int column = form_count() + 1 + static_cast<int>(i);
    if (given_[i].equality) {
      problem_.set_column_free(column);
    } else {
      problem_.set_column_at_least(column, 0.0);
    }
  }
  problem_.set_column_at_least(t_column(), 0.0);
  problem_.set_objective(t_column(), -1.0);
}

// The solution's columns, k' = 1 first, as integers; t must be 0.
std::optional<ShannonProof> floating_proof(ShannonLp& lp, const Form& form) {
  std::vector<double> x{1.0};
  for (int j = 1; j < lp.t_column(); ++j) x.push_back(lp.problem().column_value(j));
  if (std::abs(lp.problem().column_value(lp.t_column())) > 1e-9) return std::nullopt;
  std::vector<Integer> scaled;
  if (!integers_from_doubles(x, scaled) || scaled[0] < 1) return std::nullopt;
  ShannonProof proof = lp.proof_from(scaled);
  if (!lp.proves(proof, form)) return std::nullopt;
  return proof;
}

// The row duals are the polymatroid, up to a positive factor.
std::optional<Values> floating_counterexample(ShannonLp& lp, const Form& form) {
  std::vector<double> y{0.0};
  for (int s = 1; s <= lp.rows(); ++s) y.push_back(lp.problem().row_dual(s));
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
  for (const int s : system.rows) b.emplace_back(lp.target().values[static_cast<std::size_t>(s)]);
  const auto x = solve_exactly(system.matrix, b);
  if (!x) return std::nullopt;
  std::vector<mpq_class> full(static_cast<std::size_t>(lp.columns()) + 1, 0);
  full[0] = 1;
  for (std::size_t q = 0; q < system.columns.size(); ++q) full[static_cast<std::size_t>(system.columns[q])] = (*x)[q];
  if (full.back() != 0) return std::nullopt;  // t > 0: no proof here
  full.pop_back();
  const Integer d = common_denominator(full);
  std::vector<Integer> scaled;
  for (const mpq_class& v : full) scaled.emplace_back(d / v.get_den() * v.get_num());
  ShannonProof proof = lp.proof_from(scaled);
  if (!lp.proves(proof, form)) return std::nullopt;
  return proof;
}

std::optional<Values> basis_counterexample(ShannonLp& lp, const BasisSystem& system, const Form& form) {
  std::vector<mpq_class> costs(system.columns.size(), 0);
  for (std::size_t q = 0; q < system.columns.size(); ++q) {
    if (system.columns[q] == lp.t_column()) costs[q] = -1;
  }
  const auto y = solve_exactly(transposed(system.matrix), costs);
  if (!y) return std::nullopt;
  const Integer d = common_denominator(*y);
  Values h(static_cast<std::size_t>(lp.rows()) + 1, 0);
  for (std::size_t r = 0; r < system.rows.size(); ++r) {
    h[static_cast<std::size_t>(system.rows[r])] = d / (*y)[r].get_den() * (*y)[r].get_num();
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
  if (prefer_proof) return take_proof(floating_proof(lp, form)) || take_counterexample(floating_counterexample(lp, form));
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
  ++out.lps;
  if (lp.problem().simplex(SimplexMethod::primal, deadline) == SimplexEnd::optimal) {
    ShannonOutcome smaller;
    if (answer_from_optimum(lp, form, smaller) && smaller.verdict == ShannonOutcome::Verdict::proved &&
        smaller.proof.elementary.size() <= out.proof.elementary.size()) {
      out.proof = std::move(smaller.proof);
    }
  }
  out.minimise_seconds = seconds_since(start);
}

}  // namespace

ShannonOutcome decide_shannon(int n, const Form& form, std::span<const Given> given, const Deadline& deadline,
                              bool minimise) {
  const Clock::time_point start = Clock::now();
  ShannonOutcome out;
  ShannonLp lp(n, form, given);
  ++out.lps;
  lp.problem().scaled_advanced_basis();
  if (lp.problem().simplex(SimplexMethod::primal, deadline) != SimplexEnd::optimal) return out;
  if (!answer_from_optimum(lp, form, out)) out.verdict = ShannonOutcome::Verdict::undecided;
  out.solve_seconds = seconds_since(start);
  if (out.verdict != ShannonOutcome::Verdict::proved) return out;
  out.forms_before_minimising = out.proof.elementary.size();
  if (minimise && !out.proof.elementary.empty()) minimise_proof(lp, form, deadline, out);
  return out;
}

void write_shannon_lp(int n, const Form& form, std::span<const Given> given, const char* path) {
  ShannonLp lp(n, form, given);
  lp.problem().write_cplex_lp(path);
}

}  // namespace imset::lp
