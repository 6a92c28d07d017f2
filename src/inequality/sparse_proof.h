// Shorter proofs: a proof found by the LP, made sparse on its own support.
// A small LP over the support's forms and the constraints, on the subsets
// they touch, minimises Σ z (L1); then forms are dropped one at a time,
// those with the least weight first, while the rest still closes the
// identity. The last feasible vertex is read exactly, scaled by the least
// integer and checked whole; the proof is kept only when it is shorter.
#pragma once

#include <span>

#include "lp/deadline.h"
#include "lp/glpk_problem.h"
#include "trust/check.h"

namespace imset::inequality {

// On a feasible problem whose columns first..last are a proof's
// multipliers (>= 0): Σ weight·x made least, then each column with a value,
// the least weighted value first, held at 0 while the problem stays
// feasible. False if it could not be solved again in time.
bool drop_while_feasible(lp::GlpkProblem& problem, int first, int last, std::span<const double> weight,
                         const lp::Deadline& deadline);

// A proof of form >= 0 with no more forms than `proof`, no larger scale
// when it has as many; `proof` itself when nothing shorter passed.
trust::ShannonProof sparser_proof(int n, const trust::Form& form, std::span<const trust::Given> given,
                                  const trust::ShannonProof& proof, const lp::Deadline& deadline);

}  // namespace imset::inequality
