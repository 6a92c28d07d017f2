#include "inequality/shannon.h"

#include <algorithm>
#include <optional>

#include "inequality/elimination.h"
#include "inequality/orbit_lp.h"
#include "inequality/shannon_lp.h"
#include "inequality/shannon_rows.h"
#include "inequality/sparse_proof.h"
#include "inequality/uniform_matroids.h"
#include "lp/exact_reading.h"
#include "lp/exact_system.h"
#include "lp/glpk_problem.h"
#include "lp/rational.h"

namespace imset::inequality {
namespace {

// Whether the eliminated LP, every form a column, is worth building: at up
// to five variables. Past them the whole LP, which takes its columns as
// the duals ask, is faster, even where the equalities take many rows away
// (inequality_bench: 0.15 s against 0.12 s at eight variables and one
// equality, 0.61 s against 0.32 s at nine; copy_bench: Zhang–Yeung with
// three copy steps, 39 pivots of 255 rows, 0.06 s against 0.01 s, each form
// reduced in rationals before it is a column).
bool eliminated_lp_pays(int n, const Elimination& elimination) { return !elimination.pivots.empty() && n <= 5; }

// h, or −h, when it is a polymatroid breaking the form: duals come up to a
// factor whose sign depends on the solver's convention.
std::optional<trust::Values> either_sign(const ShannonLp& lp, trust::Values h, const trust::Form& form) {
  if (lp.refutes(h, form)) return h;
  for (lp::Integer& v : h) v = -v;
  if (lp.refutes(h, form)) return h;
  return std::nullopt;
}

// The solution's columns, k' = 1 first, as integers; t must be 0.
std::optional<trust::ShannonProof> floating_proof(ShannonLp& lp, const trust::Form& form) {
  std::vector<double> x{1.0};
  for (int j = 1; j <= lp.columns(); ++j) x.push_back(lp.problem().column_value(j));
  std::vector<lp::Integer> scaled;
  if (!lp::integers_from_doubles(x, scaled) || scaled[0] < 1) return std::nullopt;
  std::optional<trust::ShannonProof> proof = lp.proof_from(scaled);
  if (!proof || !lp.proves(*proof, form)) return std::nullopt;
  return proof;
}

// The row duals are the polymatroid, up to a positive factor.
std::optional<trust::Values> floating_counterexample(ShannonLp& lp, const trust::Form& form) {
  std::vector<double> y(std::size_t{1} << lp.n(), 0.0);
  for (int r = 1; r <= lp.rows(); ++r) y[lp.row_mask(r)] = lp.problem().row_dual(r);
  trust::Values h;
  if (!lp::integers_from_doubles(y, h)) return std::nullopt;
  return either_sign(lp, std::move(h), form);
}

std::optional<trust::ShannonProof> basis_proof(ShannonLp& lp, const lp::BasisSystem& system, const trust::Form& form) {
  std::vector<mpq_class> b;
  for (const int r : system.rows) b.emplace_back(lp.target().values[lp.row_mask(r)]);
  const auto x = lp::solve_exactly(system.matrix, b);
  if (!x) return std::nullopt;
  std::vector<mpq_class> full(static_cast<std::size_t>(lp.columns()) + 1, 0);
  full[0] = 1;
  for (std::size_t q = 0; q < system.columns.size(); ++q) full[static_cast<std::size_t>(system.columns[q])] = (*x)[q];
  const lp::Integer d = lp::common_denominator(full);
  std::vector<lp::Integer> scaled;
  scaled.reserve(full.size());
  for (const mpq_class& v : full) scaled.push_back(lp::scaled_to(d, v));
  std::optional<trust::ShannonProof> proof = lp.proof_from(scaled);
  if (!proof || !lp.proves(*proof, form)) return std::nullopt;
  return proof;
}

std::optional<trust::Values> basis_counterexample(ShannonLp& lp, const lp::BasisSystem& system,
                                                  const trust::Form& form) {
  std::vector<mpq_class> costs(system.columns.size(), 0);
  for (std::size_t q = 0; q < system.columns.size(); ++q) costs[q] = lp.cost(system.columns[q]);
  const auto y = lp::solve_exactly(lp::transposed(system.matrix), costs);
  if (!y) return std::nullopt;
  const lp::Integer d = lp::common_denominator(*y);
  trust::Values h(std::size_t{1} << lp.n(), 0);
  for (std::size_t r = 0; r < system.rows.size(); ++r) {
    h[lp.row_mask(system.rows[r])] = lp::scaled_to(d, (*y)[r]);
  }
  return either_sign(lp, std::move(h), form);
}

// Whether the optimum, read one way, answers; the outcome filled in.
bool read_optimum(ShannonLp& lp, const trust::Form& form, ShannonOutcome& out, bool prefer_proof) {
  const auto take_proof = [&](std::optional<trust::ShannonProof> proof) {
    if (!proof) return false;
    out.verdict = ShannonOutcome::Verdict::proved;
    out.proof = std::move(*proof);
    return true;
  };
  const auto take_counterexample = [&](std::optional<trust::Values> h) {
    if (!h) return false;
    out.verdict = ShannonOutcome::Verdict::refuted;
    out.counterexample = std::move(*h);
    return true;
  };
  if (prefer_proof)
    return take_proof(floating_proof(lp, form)) || take_counterexample(floating_counterexample(lp, form));
  return take_counterexample(floating_counterexample(lp, form)) || take_proof(floating_proof(lp, form));
}

bool read_basis(ShannonLp& lp, const trust::Form& form, ShannonOutcome& out) {
  const std::optional<lp::BasisSystem> system = lp::basis_system(lp.problem());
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

// The toolkit's ladder (lp/exact_reading.h): floating, then the basis in
// rationals, then GLPK's rational simplex, up to `last`.
bool answer_from_optimum(ShannonLp& lp, const trust::Form& form, ShannonOutcome& out,
                         lp::Reading last = lp::Reading::rational_simplex) {
  const bool zero = lp.problem().objective_value() > -1e-9;
  const auto read = [&](lp::Reading reading) {
    switch (reading) {
      case lp::Reading::floating:
        return read_optimum(lp, form, out, zero);
      case lp::Reading::basis:
        return read_basis(lp, form, out);
      case lp::Reading::rational_simplex:
        return read_optimum(lp, form, out, lp.problem().objective_value() == 0.0);
    }
    return false;
  };
  return lp::read_exactly(lp.problem(), read, last).has_value();
}

std::vector<ci::Mask> every_subset(int n) {
  std::vector<ci::Mask> all;
  for (ci::Mask s = 1; s < (ci::Mask{1} << n); ++s) all.push_back(s);
  return all;
}

// Whether rows are worth an LP of their own: more than the whole set
// alone, and few (a quarter of all at most).
bool few(int n, const std::vector<ci::Mask>& rows) {
  return rows.size() >= 2 && 4 * rows.size() <= (std::size_t{1} << n);
}

// A proof from an LP over few rows (shannon_rows.h), if it finds one.
bool proved_within_rows(ShannonLp& narrow, const trust::Form& form, const lp::Deadline& deadline, ShannonOutcome& out) {
  ++out.lps;
  if (!narrow.solve(deadline) || narrow.problem().objective_value() < -1e-9) return false;
  ShannonOutcome found;
  if (!answer_from_optimum(narrow, form, found, lp::Reading::basis) ||
      found.verdict != ShannonOutcome::Verdict::proved) {
    return false;
  }
  out.verdict = found.verdict;
  out.proof = std::move(found.proof);
  out.forms_before_minimising = out.proof.elementary.size();
  return true;
}

// With only `forms` (the chain rule's splits, shannon_rows.h); over few
// rows, or over any number when `any_rows` (its columns are few).
bool proved_by_splits(int n, const trust::Form& form, std::span<const trust::Given> given,
                      std::vector<trust::ElementaryForm> forms, bool any_rows, const lp::Deadline& deadline,
                      ShannonOutcome& out) {
  const std::vector<ci::Mask> rows = rows_of(n, forms);
  if (rows.size() < 2 || (!any_rows && !few(n, rows))) return false;
  ShannonLp narrow(n, form, given, rows, std::move(forms));
  return proved_within_rows(narrow, form, deadline, out);
}

// Over the wider family of proof_rows; its LP may use any form within
// them, and the chain rule along the order, when it also proves the
// question, often uses fewer: when the proof is to be short, the shorter
// of the two is kept (the copy search asks only whether).
bool proved_within_proof_rows(int n, const trust::Form& form, std::span<const trust::Given> given,
                              const lp::Deadline& deadline, bool minimise, ShannonOutcome& out) {
  const std::vector<ci::Mask> rows = proof_rows(n, form, given);
  if (!few(n, rows)) return false;
  ShannonLp narrow(n, form, given, rows);
  if (!proved_within_rows(narrow, form, deadline, out)) return false;
  if (!minimise) return true;
  ShannonOutcome ordered;
  if (proved_by_splits(n, form, given, ordered_chain_forms(n, form, given), true, deadline, ordered) &&
      ordered.proof.elementary.size() < out.proof.elementary.size()) {
    out.proof = std::move(ordered.proof);
    out.forms_before_minimising = ordered.forms_before_minimising;
  }
  out.lps += ordered.lps;
  return true;
}

// The whole LP's proof with the least Σ z, made sparse: under constraints
// (copy constraints among them) at up to six variables it costs a few
// milliseconds and at times finds a shorter proof than the one in hand (the
// Dougherty–Freiling–Zeger proof with two copies: 22 forms, not 23).
// Without constraints the chain rule's splits do better, and the whole
// program at six variables would take twice as long.
std::optional<trust::ShannonProof> least_sum_proof(int n, const trust::Form& form, std::span<const trust::Given> given,
                                                   const lp::Deadline& deadline) {
  ShannonLp lp(n, form, given, every_subset(n));
  if (!lp.solve(deadline)) return std::nullopt;
  lp.minimise_forms();
  ShannonOutcome least;
  if (!lp.solve(deadline) || !answer_from_optimum(lp, form, least) ||
      least.verdict != ShannonOutcome::Verdict::proved) {
    return std::nullopt;
  }
  return sparser_proof(n, form, given, least.proof, deadline);
}

// The proof made sparse on its support (sparse_proof.h): fewer forms than
// minimising Σ z over the whole LP from its optimal basis, which it
// replaces but for small constrained questions, at a fraction of the cost.
void shorten(int n, const trust::Form& form, std::span<const trust::Given> given, const lp::Deadline& deadline,
             ShannonOutcome& out) {
  if (out.verdict != ShannonOutcome::Verdict::proved) return;
  const lp::Clock::time_point start = lp::Clock::now();
  out.proof = sparser_proof(n, form, given, out.proof, deadline);
  if (n <= 6 && !given.empty() && out.proof.elementary.size() > 1) {
    std::optional<trust::ShannonProof> least = least_sum_proof(n, form, given, deadline);
    if (least && least->elementary.size() < out.proof.elementary.size()) out.proof = std::move(*least);
  }
  out.minimise_seconds += lp::seconds_since(start);
}

// The question's symmetry, found or declared, and its orbits.
struct OrbitPlan {
  Question question;
  std::vector<Renaming> generators;
  Orbits orbits;
  std::size_t share = 0;  // how many times fewer the orbits of forms are than the forms
};

std::optional<OrbitPlan> plan_orbits(int n, const trust::Form& form, std::span<const trust::Given> given,
                                     const ShannonSettings& settings) {
  OrbitPlan plan{question_of(n, form, given), settings.declared, {}, 0};
  if (settings.symmetry) {
    for (Renaming& r : found_symmetries(plan.question)) {
      if (std::find(plan.generators.begin(), plan.generators.end(), r) == plan.generators.end())
        plan.generators.push_back(std::move(r));
    }
  }
  if (plan.generators.empty()) return std::nullopt;
  plan.orbits = orbits_of(n, plan.generators);
  plan.share = elementary_form_count(n) / plan.orbits.form_rep.size();
  return plan;
}

// The answer over the orbits of the plan, when it decides.
bool decided_over_orbits(int n, const trust::Form& form, std::span<const trust::Given> given, const OrbitPlan& plan,
                         const lp::Deadline& deadline, ShannonOutcome& out) {
  ShannonOutcome found = decide_over_orbits(n, form, given, plan.question, plan.generators, plan.orbits, deadline);
  out.lps += found.lps;
  if (found.verdict == ShannonOutcome::Verdict::undecided) return false;
  found.lps = out.lps;
  found.forms_before_minimising = found.proof.elementary.size();
  out = std::move(found);
  return true;
}

// A proof by the chain rule along the variables' order: questions in
// entropies that no large symmetry narrowed (a random Shearer cover: 122
// forms in 0.01 s at twelve variables, where the whole LP took more than
// two minutes; at sixteen, a symmetry of one exchange left the LP over
// orbits half the forms, more than five minutes). Below eight variables
// the whole LP takes milliseconds, and the copy search, whose questions
// are mostly refuted, would pay an LP more for each.
bool proved_along_the_order(int n, const trust::Form& form, std::span<const trust::Given> given,
                            const lp::Deadline& deadline, bool minimise, ShannonOutcome& out) {
  if (n < 8 || !given.empty()) return false;
  if (!proved_by_splits(n, form, given, ordered_chain_forms(n, form, given), true, deadline, out)) return false;
  if (minimise) shorten(n, form, given, deadline, out);
  return true;
}

// The answer of the eliminated LP, when it is worth building and decides.
bool decided_eliminated(int n, const trust::Form& form, std::span<const trust::Given> given,
                        const Elimination& elimination, const lp::Deadline& deadline, bool minimise,
                        ShannonOutcome& out) {
  if (!eliminated_lp_pays(n, elimination)) return false;
  ShannonOutcome found = decide_eliminated(n, form, given, elimination, deadline);
  found.lps += out.lps;
  if (found.verdict == ShannonOutcome::Verdict::undecided) {
    out.lps = found.lps;
    return false;
  }
  found.forms_before_minimising = found.proof.elementary.size();
  found.eliminated = elimination.pivots.size();
  if (minimise) shorten(n, form, given, deadline, found);
  out = std::move(found);
  return true;
}

}  // namespace

ShannonOutcome decide_shannon(int n, const trust::Form& form, std::span<const trust::Given> given,
                              const lp::Deadline& deadline, const ShannonSettings& settings) {
  const bool minimise = settings.minimise;
  const lp::Clock::time_point start = lp::Clock::now();
  ShannonOutcome out;
  const Elimination elimination = settings.eliminate ? eliminate(n, given) : Elimination{};
  if (!elimination.pivots.empty()) {
    if (auto proof = identity_proof(n, form, given, elimination)) {
      out.verdict = ShannonOutcome::Verdict::proved;
      out.proof = std::move(*proof);
      out.identity = true;
      out.eliminated = elimination.pivots.size();
      out.solve_seconds = lp::seconds_since(start);
      return out;
    }
  }
  if (auto h = uniform_matroid_counterexample(n, form, given)) {
    out.verdict = ShannonOutcome::Verdict::refuted;
    out.counterexample = std::move(*h);
    out.seeded = true;
    out.solve_seconds = lp::seconds_since(start);
    return out;
  }
  // The LPs over few rows first, the chain rule's grids and then the wider
  // family: when they are tried at all they are small, and orbits of a
  // small symmetry are many.
  if (proved_by_splits(n, form, given, chain_rule_forms(n, form, given), false, deadline, out) ||
      proved_within_proof_rows(n, form, given, deadline, minimise, out)) {
    if (minimise) shorten(n, form, given, deadline, out);
    out.solve_seconds = lp::seconds_since(start) - out.minimise_seconds;
    return out;
  }
  // Over orbits first when they are at most a quarter of the forms; a
  // smaller symmetry after the other roads.
  const std::optional<OrbitPlan> plan = plan_orbits(n, form, given, settings);
  if (plan && plan->share >= 4 && decided_over_orbits(n, form, given, *plan, deadline, out)) return out;
  if (decided_eliminated(n, form, given, elimination, deadline, minimise, out) ||
      proved_along_the_order(n, form, given, deadline, minimise, out)) {
    out.solve_seconds = lp::seconds_since(start) - out.minimise_seconds;
    return out;
  }
  if (plan && plan->share >= 2 && plan->share < 4 && decided_over_orbits(n, form, given, *plan, deadline, out))
    return out;
  const long lps = out.lps;
  out = decide_by_whole_lp(n, form, given, deadline, {minimise, settings.dual_simplex});
  out.lps += lps;
  out.solve_seconds = lp::seconds_since(start) - out.minimise_seconds;
  return out;
}

ShannonOutcome decide_by_whole_lp(int n, const trust::Form& form, std::span<const trust::Given> given,
                                  const lp::Deadline& deadline, WholeLpSettings settings) {
  const lp::Clock::time_point start = lp::Clock::now();
  ShannonOutcome out;
  out.lps = 1;
  ShannonLp lp(n, form, given, every_subset(n));
  const bool started = settings.dual_simplex && n >= settings.from && lp.solve_from_dual_simplex(deadline);
  if (!started && !lp.solve(deadline)) return out;
  out.dual_simplex = started;
  if (!answer_from_optimum(lp, form, out)) out.verdict = ShannonOutcome::Verdict::undecided;
  out.solve_seconds = lp::seconds_since(start);
  if (out.verdict != ShannonOutcome::Verdict::proved) return out;
  out.forms_before_minimising = out.proof.elementary.size();
  if (settings.minimise) shorten(n, form, given, deadline, out);
  return out;
}

void write_shannon_lp(int n, const trust::Form& form, std::span<const trust::Given> given, const char* path) {
  ShannonLp lp(n, form, given, every_subset(n));
  lp.state_whole();
  lp.problem().write_cplex_lp(path);
}

}  // namespace imset::inequality
