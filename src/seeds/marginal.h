// Models found on a marginal: a function m' on the subsets of V ⊂ N,
// supermodular there, lifts to m(S) = m'(S ∩ V) on N, supermodular too
// (S ↦ S ∩ V keeps unions and intersections). Its product with u(i,j|L)
// is that of m' with u(i,j|L ∩ V) when i, j ∈ V, and 0 otherwise; so a
// premise A,B|C holds in m exactly when A∩V,B∩V|C∩V holds in m' (or
// A or B misses V). A question over V, much smaller than N, can thus
// refute a statement over N: its LP is that of |V| variables.
//
// The V tried for a statement a,b|K: its elements, and with every premise
// A,B|C whose two sides both meet V, the set C (so that no premise's
// marginal conditions on less than it did). For a directed acyclic
// graph's input list that keeps the parents of the variables that matter,
// often far fewer than N. What it proposes is only a candidate: the
// lifted model is checked on N like every other.
#pragma once

#include <span>
#include <vector>

#include "ci/statement.h"
#include "trust/check.h"

namespace imset::seeds {

// The least V holding the target's elements and, for every premise whose
// two sides meet V, its C.
ci::Mask marginal_set(std::span<const ci::Statement> premises, const ci::Statement& target);

// s seen on V, its elements renumbered in order 0..|V|−1; s must lie in V.
ci::Statement on_marginal(const ci::Statement& s, ci::Mask v);

// The premises seen on V (A∩V,B∩V|C∩V), renumbered; those with a side
// missing V hold in every lift and are left out.
std::vector<ci::Statement> premises_on_marginal(std::span<const ci::Statement> premises, ci::Mask v);

// m(S) = m'(S ∩ V) for the 2^n subsets S of N, m' given on the 2^|V|
// subsets of V renumbered.
trust::Values lifted(const trust::Values& on_v, ci::Mask v, int n);

}  // namespace imset::seeds
