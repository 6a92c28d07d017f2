// The maximal statements that hold in a function, found by a search
// upward from the elementary statements that hold rather than by walking
// all 4^N statements: for any N up to 16, at a cost set by how many
// statements hold.
#pragma once

#include <cstddef>
#include <vector>

#include "ci/ground_set.h"
#include "ci/statement.h"

namespace imset::core {

// Whether s holds: all its parts in `zero`, by the ground's elementary
// index.
bool all_parts_zero(const ci::GroundSet& ground, const std::vector<char>& zero, const ci::Statement& s);

struct MaximalSearch {
  std::vector<ci::Statement> maximal;  // in canonical order
  bool complete = true;                // false: stopped after `most` statements
};

// Every statement that holds (all its parts in `zero`, by the ground's
// elementary index) is reached from one of its parts by adding variables
// to its sides one at a time, through statements that hold: the search
// visits those, each once, and keeps the ones no step enlarges. It stops
// after visiting `most` of them.
MaximalSearch search_maximal_statements(const ci::GroundSet& ground, const std::vector<char>& zero, std::size_t most);

}  // namespace imset::core
