// Models found without an LP when the premises are a directed acyclic
// graph's input list in the order 0..N−1: each premise i ⊥ B | P with B ∪ P
// below i (P the parents of i), at most one per variable.
//
// Let each variable be either a source (a fresh uniform symbol of GF(p))
// or a random linear combination of its parents' values. Such variables
// are Markov to the graph, so every premise holds in their multi-
// information m(S) = Σ_{i∈S} h(i) − h(S), and their entropy is, in units
// of log p, the rank of their vectors over the sources: m is an integer,
// supermodular function, zero on singletons. The sum over several random
// choices of sources and coefficients refutes most statements the graph
// does not d-separate. Candidates only: each is checked like every model.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "ci/statement.h"
#include "trust/check.h"

namespace imset::seeds {

// The parents read from the premises (of variables without a premise,
// every variable before them); none when the premises are not such a list.
std::optional<std::vector<ci::Mask>> input_list_parents(int n, std::span<const ci::Statement> premises);

// The sum of `count` such multiinformations, drawn from a generator seeded
// with `seed` (so that an answer does not change from run to run).
trust::Values linear_seed_model(int n, const std::vector<ci::Mask>& parents, int count, unsigned seed);

// One draw made for the elementary target a,b|K: the edges of an active
// trail between a and b (active_trail.h) carry the dependence, every other
// variable is a source. Positive on the target (as the exact check will
// say); none when K d-separates a and b in the graph.
std::optional<trust::Values> path_model(const std::vector<ci::Mask>& parents, const ci::Statement& target,
                                        unsigned seed);

}  // namespace imset::seeds
