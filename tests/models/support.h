// What the models tests share: the shipped rays, loaded once per process,
// and seeded random sets of statements.
#pragma once

#include <gtest/gtest.h>

#include <random>

#include "models/statement_set.h"
#include "rays/ray_index.h"

namespace imset::models::testing {

inline const rays::RayIndex& shipped_rays() {
  static const rays::RayIndex index = [] {
    rays::RayIndex loaded;
    Error error;
    if (!rays::load_rays(IMSET_DATA_DIR "/extreme-rays-types.txt", loaded, error)) {
      ADD_FAILURE() << error.message;
    }
    return loaded;
  }();
  return index;
}

// Each of `count` statements in with probability `chance`.
inline StatementSet random_set(std::mt19937_64& random, int count, double chance) {
  std::bernoulli_distribution in(chance);
  StatementSet set;
  for (int e = 0; e < count; ++e) {
    if (in(random)) set.insert(e);
  }
  return set;
}

}  // namespace imset::models::testing
