// An active trail in a directed acyclic graph: a path between a and b,
// edges taken either way, on which every variable where two arrowheads meet
// (a collider) is in K or has a descendant in K, and no other variable is
// in K. There is one exactly when K does not d-separate a and b.
#pragma once

#include <optional>
#include <vector>

#include "ci/statement.h"

namespace imset::seeds {

// For the elementary a,b|K and the graph (parents[i] ⊆ {0..i−1}): by
// variable, the parents whose edges a shortest active trail uses, with,
// for each collider on it not in K, a directed path from it down into K.
// None when K d-separates a and b.
std::optional<std::vector<ci::Mask>> active_edges(const std::vector<ci::Mask>& parents, const ci::Statement& target);

}  // namespace imset::seeds
