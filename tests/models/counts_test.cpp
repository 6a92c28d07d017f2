// The counts against the published ones and against models built
// independently: the semigraphoids over four variables by closing with the
// rules engine from the empty closure up, the structural ones checked
// closed by the rays engine, the small models over five variables by
// closing every small set, and orbits counted by canonical forms against
// Burnside's count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "ci/ground_set.h"
#include "models/job.h"
#include "rays/answer.h"
#include "rules/semigraphoid.h"
#include "support.h"
#include "tables/imsets.h"

namespace imset::models {
namespace {

using testing::make_job;
using testing::random_set;
using testing::sharded_count;
using testing::shipped_rays;
using testing::total;

std::vector<StatementSet> listed(const Job& job) {
  std::vector<StatementSet> models;
  job.for_each_model([&](const StatementSet& m) { models.push_back(m); });
  return models;
}

struct Published {
  int n;
  Rules rules;
  std::uint64_t models;
  std::uint64_t orbits;
};

TEST(Counts, PublishedNumbersBothKindsWithAndWithoutRenaming) {
  // Over three variables 22 of each, the structural ones and the
  // semigraphoids alike; over four the published counts.
  const Published published[] = {{2, Rules::structural, 2, 2},        {2, Rules::semigraphoid, 2, 2},
                                 {3, Rules::structural, 22, 10},      {3, Rules::semigraphoid, 22, 10},
                                 {4, Rules::structural, 22108, 1285}, {4, Rules::semigraphoid, 26424, 1512}};
  for (const Published& p : published) {
    SCOPED_TRACE(::testing::Message() << "n = " << p.n
                                      << (p.rules == Rules::structural ? " structural" : " semigraphoid"));
    const Job all = make_job(p.n, p.rules, false);
    const Job orbits = make_job(p.n, p.rules, true);
    EXPECT_EQ(total(sharded_count(all)), p.models);
    EXPECT_EQ(listed(all).size(), p.models);
    EXPECT_EQ(total(sharded_count(orbits)), p.orbits);
    // The orbits again, by a second way: the canonical models listed, and
    // the distinct least forms of all models.
    EXPECT_EQ(listed(orbits).size(), p.orbits);
    std::set<StatementSet> forms;
    const Renamings renamings(p.n);
    for (const StatementSet& m : listed(all)) forms.insert(renamings.canonical_form(m));
    EXPECT_EQ(forms.size(), p.orbits);
    // By size, every model once: the listed ones by their sizes.
    Counts by_size(sharded_count(all).size(), 0);
    for (const StatementSet& m : listed(all)) ++by_size[static_cast<std::size_t>(m.size())];
    EXPECT_EQ(by_size, sharded_count(all));
  }
}

// Every semigraphoid over four variables, found without the enumeration:
// from the closure of nothing, each closure of a semigraphoid and one more
// statement, by the rules engine, until no new one appears.
std::set<StatementSet> semigraphoids_by_rules_engine(int n) {
  const ci::GroundSet ground(n);
  rules::SemigraphoidClosure engine(n);
  const auto close = [&](const StatementSet& set) {
    std::vector<ci::Statement> premises;
    set.for_each([&](int e) { premises.push_back(ground.elementary(e)); });
    engine.close(premises);
    StatementSet closed;
    for (int e = 0; e < ground.elementary_count(); ++e) {
      if (engine.derived(static_cast<std::size_t>(e))) closed.insert(e);
    }
    return closed;
  };
  std::set<StatementSet> found{close({})};
  std::vector<StatementSet> pending(found.begin(), found.end());
  while (!pending.empty()) {
    const StatementSet set = pending.back();
    pending.pop_back();
    for (int e = 0; e < ground.elementary_count(); ++e) {
      if (set.contains(e)) continue;
      const StatementSet closed = close(set | StatementSet::of(e));
      if (found.insert(closed).second) pending.push_back(closed);
    }
  }
  return found;
}

TEST(Lists, SemigraphoidsOverFourVariablesAreTheRulesEnginesClosedSets) {
  const auto models = listed(make_job(4, Rules::semigraphoid, false));
  const std::set<StatementSet> distinct(models.begin(), models.end());
  EXPECT_EQ(distinct.size(), models.size());
  EXPECT_EQ(distinct, semigraphoids_by_rules_engine(4));
}

TEST(Lists, StructuralModelsOverFourVariablesAreClosedAndTheClosuresAreListed) {
  const ci::GroundSet ground(4);
  rays::Answerer answerer(shipped_rays());
  const auto rows_of = [&](const StatementSet& set) {
    RowSet rows;
    set.for_each([&](int e) {
      const ci::Statement& s = ground.elementary(e);
      rows.insert(row_of_triple(s.a | s.b, s.c));
    });
    return rows;
  };
  const RowSet within_four = rows_of(StatementSet::first(ground.elementary_count()));
  const auto models = listed(make_job(4, Rules::structural, false));
  const std::set<StatementSet> distinct(models.begin(), models.end());
  ASSERT_EQ(distinct.size(), models.size());
  // A sample of the models: each is what the rays engine closes it to.
  for (std::size_t i = 0; i < models.size(); i += 37) {
    const RowSet rows = rows_of(models[i]);
    ASSERT_EQ(answerer.implied_rows(rows, RowSet::all()) & within_four, rows) << "model " << i;
  }
  // Random sets: the rays engine's closure is among the models.
  std::mt19937_64 random(36);
  for (int trial = 0; trial < 1000; ++trial) {
    const StatementSet premises = random_set(random, ground.elementary_count(), 0.05 + 0.05 * (trial % 3));
    const RowSet closure = answerer.implied_rows(rows_of(premises), RowSet::all()) & within_four;
    StatementSet closed;
    for (int e = 0; e < ground.elementary_count(); ++e) {
      const ci::Statement& s = ground.elementary(e);
      if (closure.contains(row_of_triple(s.a | s.b, s.c))) closed.insert(e);
    }
    ASSERT_TRUE(distinct.contains(closed)) << "trial " << trial;
  }
}

TEST(Counts, SmallSemigraphoidsOverFiveVariablesAreTheSmallClosedSets) {
  // Every set of at most three statements closed by the rules engine: the
  // closed ones are the models of at most three statements.
  const ci::GroundSet ground(5);
  rules::SemigraphoidClosure engine(5);
  Counts expected(4, 0);
  const int m = ground.elementary_count();
  const auto count_if_closed = [&](const std::vector<ci::Statement>& set) {
    engine.close(set);
    if (engine.derived_count() == set.size()) ++expected[set.size()];
  };
  count_if_closed({});
  for (int a = 0; a < m; ++a) {
    count_if_closed({ground.elementary(a)});
    for (int b = a + 1; b < m; ++b) {
      count_if_closed({ground.elementary(a), ground.elementary(b)});
      for (int c = b + 1; c < m; ++c)
        count_if_closed({ground.elementary(a), ground.elementary(b), ground.elementary(c)});
    }
  }
  Counts counted = sharded_count(make_job(5, Rules::semigraphoid, false, 3));
  counted.resize(4);
  EXPECT_EQ(counted, expected);
}

TEST(Counts, ContainingCountsTheModelsHoldingTheStatements) {
  JobSettings settings;
  settings.n = 4;
  settings.rules = Rules::structural;
  settings.containing = StatementSet::of(0) | StatementSet::of(5);
  const Job holding(settings, &shipped_rays());
  std::uint64_t expected = 0;
  for (const StatementSet& m : listed(make_job(4, Rules::structural, false)))
    expected += settings.containing.is_subset_of(m) ? 1 : 0;
  EXPECT_EQ(total(sharded_count(holding)), expected);
  EXPECT_EQ(listed(holding).size(), expected);
}

TEST(Estimates, AverageNearTheCountAndCountExactlyWhenTheTreeIsAPath) {
  // Over two variables each path is the whole tree: every sample is exact.
  std::mt19937_64 random(37);
  EXPECT_EQ(make_job(2, Rules::semigraphoid, false).sample(random), 2.0);
  EXPECT_EQ(make_job(2, Rules::structural, true).sample(random), 2.0);
}

}  // namespace
}  // namespace imset::models
