// The LP's columns: one per subset of two or more elements (m is 0 on the
// empty set and singletons, so they have none), numbered from 1 in mask
// order.
#pragma once

#include <bit>
#include <vector>

#include "ci/ground_set.h"

namespace imset::implication {

struct Columns {
  std::vector<int> of_subset;       // mask -> column, 0 for small sets
  std::vector<ci::Mask> subset_of;  // column -> mask, entry 0 unused

  explicit Columns(const ci::GroundSet& ground) : of_subset(static_cast<std::size_t>(ground.subset_count()), 0) {
    subset_of.push_back(0);
    for (ci::Mask s = 0; s < of_subset.size(); ++s) {
      if (std::popcount(s) < 2) continue;
      of_subset[s] = static_cast<int>(subset_of.size());
      subset_of.push_back(s);
    }
  }
  std::size_t count() const { return subset_of.size() - 1; }
};

}  // namespace imset::implication
