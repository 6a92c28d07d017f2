// Models found without an LP: sums of convex functions of |S ∩ T| that
// vanish on the premises.
//
// For T with |T| >= 2 and 1 <= j < |T|, m(S) = max(0, |S ∩ T| − j) is a
// convex function of a modular one, so supermodular, and 0 on sets of one
// element. Its product with u(a,b|K) is the second difference at |K ∩ T|:
// 1 when a, b ∈ T and |K ∩ T| = j − 1, else 0. The sum of those zero on
// every premise part is a model refuting every statement one of them is
// positive on.
#pragma once

#include <optional>
#include <vector>

#include "ci/ground_set.h"
#include "trust/check.h"

namespace imset::seeds {

// By T: bit j set when some premise part is positive on max(0, |S ∩ T| − j),
// that is when a, b ∈ T and |K ∩ T| = j − 1 for one of its a,b|K.
std::vector<unsigned> excluded_convex_seeds(const ci::GroundSet& ground, const std::vector<char>& premise);

// The sum of a stage's functions that vanish on the premises (`premise`
// by elementary index); none if no function of the stage does. Stage 0
// takes j = |T| − 1, the indicators [T ⊆ S] of up-sets (positive exactly
// when {a,b} ⊆ T ⊆ abK); stage 1 the smaller j. Not checked.
std::optional<trust::Values> seed_model(const ci::GroundSet& ground, const std::vector<char>& premise, int stage);

}  // namespace imset::seeds
