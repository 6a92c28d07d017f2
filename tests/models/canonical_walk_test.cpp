// The walk to canonical models against plain ways: the least of an orbit
// and the renamings fixing it found by renaming a set with every renaming
// (the byte tables, not the preimages the walk compares by), and the
// counts of the canonical walk against walking to every model (Burnside's
// sum up to renaming), by size, over four and five variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "models/job.h"
#include "models/towards_canonical.h"
#include "support.h"

namespace imset::models {
namespace {

using testing::make_job;
using testing::random_set;
using testing::sharded_count;
using testing::shipped_rays;
using testing::trimmed;

// The renamings fixing `set` if it is the least of its orbit, else 0: every
// image made and compared whole.
std::size_t symmetries_by_images(const Renamings& renamings, const StatementSet& set) {
  std::size_t fixing = 0;
  for (std::size_t j = 0; j < renamings.size(); ++j) {
    const StatementSet image = renamings.image(j, set);
    if (image < set) return 0;
    fixing += image == set ? 1 : 0;
  }
  return fixing;
}

StatementSet below(const StatementSet& set, int end) { return set & StatementSet::first(end); }

TEST(TowardsCanonical, SymmetriesAreThoseOfTheLeastSetOfTheOrbit) {
  std::mt19937_64 random(51);
  for (int n = 3; n <= 5; ++n) {
    const Renamings renamings(n);
    const int count = renamings.statement_count();
    TowardsCanonical walk(renamings, 2);
    ASSERT_TRUE(walk.enter(StatementSet{}, 0));
    std::size_t canonical = 0;
    for (int trial = 0; trial < 2000; ++trial) {
      // Half of them the least of their orbits, a third of those symmetric.
      StatementSet set = random_set(random, count, 0.05 + 0.1 * (trial % 5));
      if (trial % 3 == 0) set = set | renamings.image(1 + static_cast<std::size_t>(trial) % 5, set);
      if (trial % 2 == 0) set = renamings.canonical_form(set);
      const std::size_t expected = symmetries_by_images(renamings, set);
      canonical += expected != 0 ? 1 : 0;
      ASSERT_EQ(walk.symmetries_if_canonical(0, set), expected) << "n = " << n << ", trial " << trial;
      ASSERT_EQ(renamings.symmetries_if_canonical(set), expected);
      // The whole set as a child's prefix: left exactly when it is not the least.
      ASSERT_EQ(walk.open_child(0, set, static_cast<std::size_t>(count)), expected != 0);
    }
    EXPECT_GT(canonical, 1000U);
    EXPECT_LT(canonical, 2000U);
  }
}

TEST(TowardsCanonical, NoPrefixOfACanonicalSetIsLeftAndTheRenamingsKeptStillDecide) {
  // Down a path of growing prefixes of one set, as the walk goes: a least
  // set is never left, and at the bottom the renamings still open give its
  // symmetries; a set that is not least is left at its whole prefix at
  // the latest.
  std::mt19937_64 random(52);
  const Renamings renamings(5);
  const int count = renamings.statement_count();
  TowardsCanonical walk(renamings, static_cast<std::size_t>(count) + 2);
  for (int trial = 0; trial < 400; ++trial) {
    StatementSet set = random_set(random, count, 0.1 + 0.1 * (trial % 4));
    if (trial % 2 == 0) set = renamings.canonical_form(set | renamings.image(7, set));
    const std::size_t expected = symmetries_by_images(renamings, set);
    std::size_t depth = 0;
    bool left = false;
    std::uniform_int_distribution<int> step(1, 9);
    for (int end = 0; !left; end = std::min(count, end + step(random))) {
      // Each prefix entered as the walk's root (as a shard starts), or as
      // a child of the last, as the walk goes down.
      const auto at = static_cast<std::size_t>(end);
      if (depth == 0 || trial % 3 == 0) {
        left = !walk.enter(below(set, end), at);
        if (!left) depth = 1;
      } else {
        left = !walk.open_child(depth - 1, below(set, end), at);
        if (!left) {
          walk.enter_child(depth - 1, at);
          ++depth;
        }
      }
      if (end == count) break;
    }
    if (expected != 0) {
      ASSERT_FALSE(left) << "trial " << trial;
      EXPECT_EQ(walk.symmetries_if_canonical(depth - 1, set), expected) << "trial " << trial;
    } else {
      EXPECT_TRUE(left) << "trial " << trial;
    }
  }
}

Counts by_size(const Job& job) { return trimmed(sharded_count(job)); }

TEST(CanonicalWalk, CountsBySizeAsEveryModelWalkedTo) {
  // Over four variables whole, both kinds, all and up to renaming.
  for (const Rules rules : {Rules::structural, Rules::semigraphoid}) {
    for (const bool orbits : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (rules == Rules::structural ? "structural" : "semigraphoid")
                                        << (orbits ? " up to renaming" : ""));
      const Job canonical = make_job(4, rules, orbits, 24, true);
      const Job every = make_job(4, rules, orbits, 24, false);
      ASSERT_TRUE(canonical.canonical_walk());
      ASSERT_FALSE(every.canonical_walk());
      EXPECT_EQ(canonical.divisor(), 1U);
      const Counts expected = by_size(every);
      ASSERT_EQ(expected.size(), 25U);
      EXPECT_EQ(by_size(canonical), expected);
    }
  }
}

TEST(CanonicalWalk, CountsSmallSemigraphoidsOverFiveVariablesAsEveryModelWalkedTo) {
  // The models of at most four statements: a million, where every kind of
  // symmetry occurs; up to renaming against Burnside's sum.
  for (const bool orbits : {false, true}) {
    const Counts expected = by_size(make_job(5, Rules::semigraphoid, orbits, 4, false));
    ASSERT_EQ(expected.size(), 5U);
    EXPECT_EQ(by_size(make_job(5, Rules::semigraphoid, orbits, 4, true)), expected);
  }
}

TEST(CanonicalWalk, CountsSmallStructuralModelsOverFiveVariablesAsTheSmallClosedSets) {
  // Every set of at most three statements closed on its own (the
  // generators holding it intersected), and their orbits by the least
  // form of each.
  const StructuralCloser closer(5, ray_zero_sets(shipped_rays(), 5));
  const Renamings renamings(5);
  const int count = closer.statement_count();
  Counts models(4, 0);
  Counts orbits(4, 0);
  std::set<StatementSet> least;
  StructuralCloser::Frame holding;
  const auto count_if_closed = [&](const StatementSet& set) {
    closer.frame_of(set, holding);
    if (closer.extend(holding, set, set) != set) return;
    ++models[static_cast<std::size_t>(set.size())];
    if (least.insert(renamings.canonical_form(set)).second) ++orbits[static_cast<std::size_t>(set.size())];
  };
  count_if_closed({});
  for (int a = 0; a < count; ++a) {
    count_if_closed(StatementSet::of(a));
    for (int b = a + 1; b < count; ++b) {
      count_if_closed(StatementSet::of(a) | StatementSet::of(b));
      for (int c = b + 1; c < count; ++c)
        count_if_closed(StatementSet::of(a) | StatementSet::of(b) | StatementSet::of(c));
    }
  }
  ASSERT_GT(models[3], 0U);
  EXPECT_EQ(by_size(make_job(5, Rules::structural, false, 3, true)), models);
  EXPECT_EQ(by_size(make_job(5, Rules::structural, true, 3, true)), orbits);
}

TEST(CanonicalWalk, ListsTheLeastModelOfEveryOrbit) {
  for (const Rules rules : {Rules::structural, Rules::semigraphoid}) {
    const Renamings renamings(4);
    std::set<StatementSet> least;
    make_job(4, rules, false, 24, true).for_each_model([&](const StatementSet& m) {
      least.insert(renamings.canonical_form(m));
    });
    std::vector<StatementSet> listed;
    make_job(4, rules, true, 24, true).for_each_model([&](const StatementSet& m) { listed.push_back(m); });
    EXPECT_EQ(std::set<StatementSet>(listed.begin(), listed.end()), least);
    EXPECT_EQ(listed.size(), least.size());
  }
}

TEST(CanonicalWalk, ModelsHoldingStatementsAreWalkedToOneByOne) {
  JobSettings settings;
  settings.n = 4;
  settings.containing = StatementSet::of(3);
  EXPECT_FALSE(Job(settings, &shipped_rays()).canonical_walk());
  settings.containing = StatementSet{};
  EXPECT_TRUE(Job(settings, &shipped_rays()).canonical_walk());
}

}  // namespace
}  // namespace imset::models
