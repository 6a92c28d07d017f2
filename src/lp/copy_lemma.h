// Information inequalities proved beyond Shannon-type with copies of
// variables (the copy lemma). A copy step over Z ⊆ P (P: the variables so
// far, the pool) copies groups G_1..G_k of P∖Z as new variables y_1..y_k:
// every distribution of P extends to P ∪ Y in which
//   (a) the marginal of Z ∪ G ∪ Y is unchanged when each G_j is swapped
//       with y_j, and
//   (b) Y is independent of P∖Z given Z.
// So on the extended entropy vectors (and their limits) hold the equalities
//   h(S) = h(σ(S))  for S ⊆ Z ∪ G ∪ Y holding each group whole or not at
//                   all, σ swapping G_j with y_j;
//   I(Y; P∖Z | Z) = 0.
// A form E over the original variables holds for every distribution when,
// lifted to the extended set (a subset keeps its mask), it is Shannon-type
// under these equalities and the question's own constraints:
//   k·E = Σ z_e·e + Σ μ_i·g_i + Σ ν_c·c,   k >= 1, z >= 0, ν of either sign.
// The LP is decide_shannon's, the copy constraints joining the `given`
// constraints as equalities; copy_check.h checks every copy term against
// the steps before a proof is believed.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "lp/shannon.h"

namespace imset::lp {

struct CopyStepSets {
  std::vector<ci::Mask> groups;  // G_1..G_k, masks over the extended set
  ci::Mask over = 0;             // Z
};

// The steps over n original variables; step s's copies are the variables
// after its pool, one per group, in order.
struct CopyQuestion {
  int n = 0;
  std::vector<CopyStepSets> steps;
  int extended() const;
  ci::Mask pool(std::size_t step) const;    // the variables before the step
  ci::Mask copies(std::size_t step) const;  // the step's new variables
};

// h(a) − h(b) = 0 (a symmetry), or I(a;b|c) = 0 (an independence).
struct CopyTerm {
  enum class Kind { symmetry, independence };
  Kind kind = Kind::symmetry;
  ci::Mask a = 0;
  ci::Mask b = 0;
  ci::Mask c = 0;
  bool operator==(const CopyTerm&) const = default;
};

// Every copy constraint of the steps: per step its symmetries (one per
// pair {S, σ(S)}, S < σ(S), S ascending), then its independence.
std::vector<CopyTerm> copy_constraints(const CopyQuestion& question);

// The term's form on the subsets of {0..n-1}.
Form copy_term_form(const CopyTerm& term, int n);

// The form over n variables as one over m >= n: every mask kept.
Form lifted(const Form& form, int m);

// The identity over the extended set: `shannon` names the question's own
// constraints by position, `copy` the copy terms with their multipliers.
struct CopyProof {
  ShannonProof shannon;
  std::vector<std::pair<CopyTerm, Integer>> copy;
};

struct CopyOutcome {
  ShannonOutcome::Verdict verdict = ShannonOutcome::Verdict::undecided;
  CopyProof proof;        // proved: checked by check_copy_proof
  Values counterexample;  // refuted: over the extended set, checked by check_copy_counterexample
  std::size_t forms_before_minimising = 0;
  long lps = 0;
};

// Whether form >= 0 (form and each given over question.n variables) follows
// with the copies.
CopyOutcome decide_with_copies(const CopyQuestion& question, const Form& form, std::span<const Given> given,
                               const Deadline& deadline, bool minimise);

// The extended LP decide_with_copies solves, in CPLEX LP format.
void write_copy_lp(const CopyQuestion& question, const Form& form, std::span<const Given> given, const char* path);

}  // namespace imset::lp
