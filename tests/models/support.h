// What the models tests share: the shipped rays, loaded once per process,
// seeded random sets of statements, jobs and their counts.
#pragma once

#include <gtest/gtest.h>

#include <random>

#include "models/job.h"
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

// A count over n variables, walking to the canonical models unless asked
// to walk to every model.
inline Job make_job(int n, Rules rules, bool up_to_renaming, int max_size = 80, bool canonical_walk = true) {
  JobSettings settings;
  settings.n = n;
  settings.rules = rules;
  settings.up_to_renaming = up_to_renaming;
  settings.max_size = max_size;
  settings.canonical_walk = canonical_walk;
  return Job(settings, &shipped_rays());
}

inline std::uint64_t total(const Counts& counts) {
  std::uint64_t sum = 0;
  for (const std::uint64_t c : counts) sum += c;
  return sum;
}

// Every shard run and added up, as the program does: the models by size.
inline Counts sharded_count(const Job& job) {
  Counts weighted;
  for (std::size_t s = 0; s < job.shard_count(); ++s) add_counts(weighted, job.run_shard(s));
  return finish_counts(weighted, job.divisor());
}

// Without the sizes past the largest model.
inline Counts trimmed(Counts counts) {
  while (!counts.empty() && counts.back() == 0) counts.pop_back();
  return counts;
}

}  // namespace imset::models::testing
