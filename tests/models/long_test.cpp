// Slower checks (seconds, minutes under the sanitizers), label long: the
// estimate's intervals over four variables, and small structural models over
// five (the structural shards' plan scans all 117,978 generators).
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ci/ground_set.h"
#include "models/job.h"
#include "rays/answer.h"
#include "support.h"
#include "tables/imsets.h"

namespace imset::models {
namespace {

using testing::make_job;
using testing::shipped_rays;

// The estimate and its interval from `samples` paths.
std::pair<double, double> estimate(const Job& job, std::uint64_t seed, int samples) {
  std::mt19937_64 random(seed);
  double sum = 0;
  double squares = 0;
  for (int i = 0; i < samples; ++i) {
    const double x = job.sample(random);
    sum += x;
    squares += x * x;
  }
  const double mean = sum / samples;
  return {mean, 1.96 * std::sqrt((squares - samples * mean * mean) / (samples - 1) / samples)};
}

TEST(Estimates, IntervalsHoldThePublishedCounts) {
  // A biased estimate (a path's chances or a term's weight miscounted)
  // would leave the count outside most intervals of 1,000 paths.
  struct Published {
    Rules rules;
    double models;
    double orbits;
  };
  for (const Published p : {Published{Rules::structural, 22108, 1285}, Published{Rules::semigraphoid, 26424, 1512}}) {
    const Job all = make_job(4, p.rules, false);
    const Job orbits = make_job(4, p.rules, true);
    int held = 0;
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      const auto [mean, half] = estimate(all, seed, 1000);
      held += std::abs(mean - p.models) <= half ? 1 : 0;
      const auto [orbit_mean, orbit_half] = estimate(orbits, seed, 1000);
      held += std::abs(orbit_mean - p.orbits) <= orbit_half ? 1 : 0;
      EXPECT_LT(half, 0.15 * p.models);
    }
    EXPECT_GE(held, 4) << "of 6 intervals";
  }
}

TEST(Counts, SmallStructuralModelsOverFiveVariablesAreTheSmallSetsTheRaysClose) {
  // Every set of at most two statements closed by the rays engine (over
  // five variables a statement's row is its place in the rays' tables).
  const ci::GroundSet ground(5);
  rays::Answerer answerer(shipped_rays());
  const auto row = [&](int e) {
    const ci::Statement& s = ground.elementary(e);
    return row_of_triple(s.a | s.b, s.c);
  };
  Counts expected(3, 0);
  const auto count_if_closed = [&](const RowSet& rows) {
    if (answerer.implied_rows(rows, RowSet::all()) == rows) ++expected[static_cast<std::size_t>(rows.size())];
  };
  count_if_closed({});
  for (int a = 0; a < ground.elementary_count(); ++a) {
    count_if_closed(RowSet::of(row(a)));
    for (int b = a + 1; b < ground.elementary_count(); ++b) count_if_closed(RowSet::of(row(a)) | RowSet::of(row(b)));
  }
  Counts counted = [] {
    JobSettings settings;
    settings.n = 5;
    settings.max_size = 2;
    const Job job(settings, &shipped_rays());
    Counts weighted;
    for (std::size_t s = 0; s < job.shard_count(); ++s) add_counts(weighted, job.run_shard(s));
    return weighted;
  }();
  counted.resize(3);
  EXPECT_EQ(counted, expected);
}

}  // namespace
}  // namespace imset::models
