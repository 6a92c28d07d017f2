/*
 * Decides a form over n variables and the given statements in up to three stages: a
 * uniform-matroid counterexample, then an LP over proof_rows when those rows are at most a quarter
 * of all masks, then the LP over every nonempty subset. An LP optimum becomes an answer only
 * through read_optimum, read_basis or GLPK's exact simplex, in that order. Every proof is checked
 * with proves and every counterexample with refutes before it goes into the outcome. When a proof
 * is found and minimising is asked, the same LP is changed by minimise_forms and solved again, and
 * its proof is kept only if it has no more elementary forms.
 */
#include "lp/shannon.h"

#include <algorithm>
#include <optional>

#include "lp/exact_system.h"
#include "lp/glpk_problem.h"
#include "lp/rational.h"
#include "lp/shannon_lp.h"
#include "lp/shannon_rows.h"
#include "lp/shannon_seeds.h"

namespace imset::lp {
namespace {

// h, or −h, when it is a polymatroid breaking the form: duals come up to a
// factor whose sign depends on the solver's convention.
std::optional<Values> either_sign(const ShannonLp& lp, Values h, const Form& form) {
  if (lp.refutes(h, form)) return h;
  // h was taken by value, so negating it in place leaves the caller's values untouched; the
  // negated copy is what is returned.
  for (Integer& v : h) v = -v;
  if (lp.refutes(h, form)) return h;
  return std::nullopt;
}

// The solution's columns, k' = 1 first, as integers; t must be 0.
std::optional<ShannonProof> floating_proof(ShannonLp& lp, const Form& form) {
  // Entry 0 stands for k' = 1 and entries 1 to columns() are the LP's columns, so after scaling,
  // scaled[0] is the multiplier that k' got.
  std::vector<double> x{1.0};
  for (int j = 1; j <= lp.columns(); ++j) x.push_back(lp.problem().column_value(j));
  std::vector<Integer> scaled;
  // A multiplier below 1 means the scaling did not keep k' positive, so no proof is proposed from
  // this reading.
  if (!integers_from_doubles(x, scaled) || scaled[0] < 1) return std::nullopt;
  std::optional<ShannonProof> proof = lp.proof_from(scaled);
  if (!proof || !lp.proves(*proof, form)) return std::nullopt;
  return proof;
}

// The row duals are the polymatroid, up to a positive factor.
std::optional<Values> floating_counterexample(ShannonLp& lp, const Form& form) {
  // One entry per mask of the n variables, 2^n in all (16 for n = 4); masks with no row keep 0,
  // and each row's dual lands on its own mask.
  std::vector<double> y(std::size_t{1} << lp.n(), 0.0);
  for (int r = 1; r <= lp.rows(); ++r) y[lp.row_mask(r)] = lp.problem().row_dual(r);
  Values h;
  if (!integers_from_doubles(y, h)) return std::nullopt;
  return either_sign(lp, std::move(h), form);
}

// The final basis as a square system: the basic columns against the rows
// whose own variable is nonbasic (at its fixed value).
struct BasisSystem {
  std::vector<int> columns;
  std::vector<int> rows;
  std::vector<SparseRow> matrix;
};

// position maps an LP row to its matrix row, or -1 for basic rows, which are left out. Each basic
// column becomes matrix column q with its entries in the kept rows only. A coefficient that does
// not fit a signed long ends the attempt, and the system must come out square or nothing is
// returned.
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

// Each kept row's right-hand side is the target's value at the row's mask. Nonbasic columns stay
// 0, entry 0 is 1 for k', and all entries are brought to integers with their common denominator
// before the proof is built and checked.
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
  for (const mpq_class& v : full) scaled.push_back(scaled_to(d, v));
  std::optional<ShannonProof> proof = lp.proof_from(scaled);
  if (!proof || !lp.proves(*proof, form)) return std::nullopt;
  return proof;
}

// The dual side of the same basis: the transposed system is solved against the basic columns'
// costs, giving one value per kept row. Each value goes to that row's mask and every other mask
// stays 0. The values are scaled to integers, then either sign is tried.
std::optional<Values> basis_counterexample(ShannonLp& lp, const BasisSystem& system, const Form& form) {
  std::vector<mpq_class> costs(system.columns.size(), 0);
  for (std::size_t q = 0; q < system.columns.size(); ++q) costs[q] = lp.cost(system.columns[q]);
  const auto y = solve_exactly(transposed(system.matrix), costs);
  if (!y) return std::nullopt;
  const Integer d = common_denominator(*y);
  Values h(std::size_t{1} << lp.n(), 0);
  for (std::size_t r = 0; r < system.rows.size(); ++r) {
    h[lp.row_mask(system.rows[r])] = scaled_to(d, (*y)[r]);
  }
  return either_sign(lp, std::move(h), form);
}

// Whether the optimum, read by one route, answers; the outcome filled in.
bool read_optimum(ShannonLp& lp, const Form& form, ShannonOutcome& out, bool prefer_proof) {
  // Both lambdas write into out only when they get a value, so a route that fails leaves out as it
  // was.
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
  // prefer_proof only sets which reading goes first; the other reading is still tried when the
  // first gives nothing.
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
  // An objective at or above -1e-9 counts as zero and points to a proof, so the proof is read
  // first; a negative one points to a counterexample. The basis route runs only if the floating
  // reading fails. The exact simplex runs only if both fail, and after it the objective is
  // compared with 0 with no tolerance.
  const bool zero = lp.problem().objective_value() > -1e-9;
  if (read_optimum(lp, form, out, zero) || read_basis(lp, form, out)) return true;
  return lp.problem().exact_simplex() && read_optimum(lp, form, out, lp.problem().objective_value() == 0.0);
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The time is recorded whether or not a smaller proof comes out. The verdict in out stays proved,
// since only a proved outcome with at most as many elementary forms replaces the proof.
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

// Every nonempty mask of n variables, 2^n - 1 of them (15 for n = 4), in increasing order.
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
  // For n = 4 there are 16 masks, so this LP is tried only with at most 4 rows.
  if (4 * rows.size() > (std::size_t{1} << n)) return false;
  ShannonLp narrow(n, form, given, rows);
  ++out.lps;
  // The LP is counted even when it fails. A negative objective means this narrow LP gives no
  // proof, so the full LP is left to decide.
  if (!narrow.solve(deadline) || narrow.problem().objective_value() < -1e-9) return false;
  ShannonOutcome found;
  // Only a proof ends the search here: a counterexample read from the narrow LP is dropped and the
  // full LP decides instead. The exact simplex is not tried on this LP.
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
  // A uniform-matroid counterexample settles the question with no LP, and the outcome is marked as
  // seeded.
  if (auto h = uniform_matroid_counterexample(n, form, given)) {
    out.verdict = ShannonOutcome::Verdict::refuted;
    out.counterexample = std::move(*h);
    out.seeded = true;
    out.solve_seconds = seconds_since(start);
    return out;
  }
  if (proved_within_few_rows(n, form, given, deadline, minimise, out)) {
    // Minimising time is kept apart, so it is subtracted from the solving time.
    out.solve_seconds = seconds_since(start) - out.minimise_seconds;
    return out;
  }
  ShannonLp lp(n, form, given, every_subset(n));
  ++out.lps;
  // If the solve does not succeed, out is returned with no verdict set here.
  if (!lp.solve(deadline)) return out;
  if (!answer_from_optimum(lp, form, out)) out.verdict = ShannonOutcome::Verdict::undecided;
  out.solve_seconds = seconds_since(start);
  // Only a proof is minimised; a counterexample or undecided outcome is returned as it is.
  if (out.verdict != ShannonOutcome::Verdict::proved) return out;
  out.forms_before_minimising = out.proof.elementary.size();
  if (minimise && !out.proof.elementary.empty()) minimise_proof(lp, form, deadline, out);
  return out;
}

void write_shannon_lp(int n, const Form& form, std::span<const Given> given, const char* path) {
  // The whole LP over every subset is built, and state_whole is applied to it before it is written
  // in CPLEX LP format.
  ShannonLp lp(n, form, given, every_subset(n));
  lp.state_whole();
  lp.problem().write_cplex_lp(path);
}

}  // namespace imset::lp
