// Deciding whether a linear information inequality is Shannon-type (see
// information.h) by one LP whose optimum gives either answer:
//
//   maximise −t   subject to   Σ_e z_e·e + Σ_i μ_i·g_i − t·δ_N = E,
//                              z >= 0, μ_i >= 0 for g_i >= 0, t >= 0,
//
// a row per nonempty subset, a column per elementary form, per constraint
// and for t. It is feasible (t makes room: |E(h)| <= c·h(N) on
// polymatroids) and bounded. At t = 0 its solution is the identity that
// proves E >= 0; at t > 0 its duals are a polymatroid h meeting the
// constraints with h(N) <= 1 and E(h) = −t < 0. Both are read back as
// exact integers and checked (check.h) before they are believed: from the
// floating solution, else from the final basis solved in rationals, else
// after GLPK's rational simplex.
//
// Before the LP, the rank functions of uniform matroids are tried as
// counterexamples (uniform_matroids.h). A proof is then made sparse on
// its own support (sparse_proof.h). Equalities are eliminated first
// (elimination.h) and a symmetric question is solved over orbits
// (orbit_lp.h).
#pragma once

#include <span>

#include "inequality/symmetry.h"
#include "lp/deadline.h"
#include "trust/check.h"

namespace imset::inequality {

struct ShannonOutcome {
  enum class Verdict { proved, refuted, undecided };
  Verdict verdict = Verdict::undecided;
  trust::ShannonProof proof;     // proved: checked
  trust::Values counterexample;  // refuted: checked, 2^n integers
  std::size_t forms_before_minimising = 0;
  std::vector<OrbitSum> orbit_sums;  // proved over orbits: the proof as the orbits' sums
  std::vector<Renaming> symmetry;    // the renamings the LP was reduced by, as generators
  bool identity = false;             // proved by the equalities alone, before any LP (elimination.h)
  std::size_t eliminated = 0;        // rows the equalities took out of the LP that answered (elimination.h)
  bool seeded = false;               // refuted by a uniform matroid before any LP (shannon_seeds.h)
  bool dual_simplex = false;         // the whole LP started from CLP's optimal basis (decide_by_whole_lp)
  long lps = 0;                      // LPs built: each is re-solved as its columns grow
  double solve_seconds = 0;          // the deciding LP and its exact reading
  double minimise_seconds = 0;       // the sparse proof's LP and its reading
};

struct ShannonSettings {
  bool minimise = true;            // the proof's forms made few
  bool symmetry = true;            // the LP over the orbits of the renamings found (symmetry.h)
  bool eliminate = true;           // the equalities eliminated first (elimination.h)
  std::vector<Renaming> declared;  // renamings the question is known to keep, beside those found
  bool dual_simplex = true;        // the whole LP over many variables started from CLP's (decide_by_whole_lp)
};

// Whether form >= 0 on the polymatroids over n variables (1 to 20) that
// meet `given`; each Given's form and `form` hold 2^n coefficients. With a
// symmetry found or declared and orbits few enough, the LP is over them
// (orbit_lp.h).
ShannonOutcome decide_shannon(int n, const trust::Form& form, std::span<const trust::Given> given,
                              const lp::Deadline& deadline, const ShannonSettings& settings);
inline ShannonOutcome decide_shannon(int n, const trust::Form& form, std::span<const trust::Given> given,
                                     const lp::Deadline& deadline, bool minimise) {
  return decide_shannon(n, form, given, deadline, ShannonSettings{minimise, true, true, {}, true});
}

// The whole LP alone, every subset a row and every form a column, as
// decide_shannon solves it last: from CLP's optimal basis when
// `dual_simplex` and n >= `from` (shannon_lp.h), else by GLPK's column
// generation alone; its answer checked as every answer is. At ten variables
// GLPK alone is the faster (1.1 s against 1.4 s), at twelve ten times the
// slower (43 s against 4.5 s; inequality_bench).
inline constexpr int dual_simplex_from = 11;
struct WholeLpSettings {
  bool minimise = true;
  bool dual_simplex = true;
  int from = dual_simplex_from;
};
ShannonOutcome decide_by_whole_lp(int n, const trust::Form& form, std::span<const trust::Given> given,
                                  const lp::Deadline& deadline, WholeLpSettings settings);

// The LP decide_shannon solves, in CPLEX LP format (for comparing with
// glpsol).
void write_shannon_lp(int n, const trust::Form& form, std::span<const trust::Given> given, const char* path);

}  // namespace imset::inequality
