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

#include "inequality/shannon.h"
#include "trust/copies.h"

namespace imset::inequality {

// Every copy constraint of the steps: per step its symmetries (one per
// pair {S, σ(S)}, S < σ(S), S ascending), then its independence.
std::vector<trust::CopyTerm> copy_constraints(const trust::CopyQuestion& question);

struct CopyOutcome {
  ShannonOutcome::Verdict verdict = ShannonOutcome::Verdict::undecided;
  trust::CopyProof proof;        // proved: checked by check_copy_proof
  trust::Values counterexample;  // refuted: over the extended set, checked by check_copy_counterexample
  std::size_t forms_before_minimising = 0;
  long lps = 0;
};

// Whether form >= 0 (form and each given over question.n variables) follows
// with the copies.
CopyOutcome decide_with_copies(const trust::CopyQuestion& question, const trust::Form& form,
                               std::span<const trust::Given> given, const lp::Deadline& deadline, bool minimise);

// The extended LP decide_with_copies solves, in CPLEX LP format.
void write_copy_lp(const trust::CopyQuestion& question, const trust::Form& form, std::span<const trust::Given> given,
                   const char* path);

}  // namespace imset::inequality
