// The bit-set closures against the engines they stand for: the rules
// engine's semigraphoid closure, and the rays engine's closure over five
// variables (restricted to the statements over fewer); the renamings
// against renaming the statements' variables.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ci/ground_set.h"
#include "models/closures.h"
#include "models/renamings.h"
#include "rays/answer.h"
#include "rules/semigraphoid.h"
#include "support.h"
#include "tables/imsets.h"

namespace imset::models {
namespace {

using testing::random_set;
using testing::shipped_rays;

std::vector<ci::Statement> statements_of(const ci::GroundSet& ground, const StatementSet& set) {
  std::vector<ci::Statement> statements;
  set.for_each([&](int e) { statements.push_back(ground.elementary(e)); });
  return statements;
}

TEST(SemigraphoidCloser, AgreesWithTheRulesEngineOnRandomSets) {
  std::mt19937_64 random(33);
  for (int n = 2; n <= 5; ++n) {
    const ci::GroundSet ground(n);
    const SemigraphoidCloser closer(n);
    rules::SemigraphoidClosure engine(n);
    ASSERT_EQ(engine.elementary_count(), static_cast<std::size_t>(closer.statement_count()));
    for (int trial = 0; trial < 3000; ++trial) {
      const StatementSet premises = random_set(random, closer.statement_count(), 0.02 + 0.1 * (trial % 4));
      const auto statements = statements_of(ground, premises);
      engine.close(statements);
      StatementSet expected;
      for (int e = 0; e < closer.statement_count(); ++e) {
        if (engine.holds(ground.elementary(e))) expected.insert(e);
      }
      ASSERT_EQ(closer.close(premises), expected) << "n = " << n << ", trial " << trial;
      // Extending a closed set by more statements is closing their union.
      const StatementSet more = random_set(random, closer.statement_count(), 0.03);
      EXPECT_EQ(closer.extend(expected, more), closer.close(premises | more));
    }
  }
}

// The rays engine's closure over five variables, cut to the statements
// over n: what holds in every supermodular function where the premises do.
StatementSet rays_closure(rays::Answerer& answerer, const ci::GroundSet& ground, const StatementSet& premises) {
  RowSet held;
  premises.for_each([&](int e) {
    const ci::Statement& s = ground.elementary(e);
    held.insert(row_of_triple(s.a | s.b, s.c));
  });
  const RowSet implied = answerer.implied_rows(held, RowSet::all());
  StatementSet closure;
  for (int e = 0; e < ground.elementary_count(); ++e) {
    const ci::Statement& s = ground.elementary(e);
    if (implied.contains(row_of_triple(s.a | s.b, s.c))) closure.insert(e);
  }
  return closure;
}

TEST(StructuralCloser, AgreesWithTheRaysEngineOnRandomSets) {
  std::mt19937_64 random(34);
  rays::Answerer answerer(shipped_rays());
  for (int n = 2; n <= 5; ++n) {
    const ci::GroundSet ground(n);
    const StructuralCloser closer(n, ray_zero_sets(shipped_rays(), n));
    StructuralCloser::Frame root;
    StructuralCloser::Frame child;
    for (int trial = 0; trial < (n == 5 ? 300 : 1000); ++trial) {
      const StatementSet premises = random_set(random, closer.statement_count(), 0.02 + 0.08 * (trial % 4));
      const StatementSet closed = closer.close(premises);
      ASSERT_EQ(closed, rays_closure(answerer, ground, premises)) << "n = " << n << ", trial " << trial;
      // The enumeration's step: the generators of a closed set, narrowed.
      const int added = static_cast<int>(random() % static_cast<std::uint64_t>(closer.statement_count()));
      closer.frame_of(closed, root);
      EXPECT_EQ(closer.extend(root, closed, StatementSet::of(added)), closer.close(closed | StatementSet::of(added)));
    }
  }
}

TEST(StructuralCloser, GeneratorsAreTheRaysZeroSetsOverFiveVariables) {
  // Distinct extreme rays have distinct zero sets; none is zero everywhere.
  EXPECT_EQ(StructuralCloser(5, ray_zero_sets(shipped_rays(), 5)).generators().size(), shipped_rays().size());
}

// The statement that renaming `p` makes of s, by its variables.
ci::Statement renamed(const ci::Statement& s, const std::array<std::uint8_t, max_variables>& p) {
  const auto image = [&](ci::Mask m) {
    ci::Mask r = 0;
    for (int c = 0; c < max_variables; ++c) {
      if (((m >> c) & 1U) != 0) r |= ci::Mask{1} << p[static_cast<std::size_t>(c)];
    }
    return r;
  };
  return ci::make_statement(image(s.a), image(s.b), image(s.c));
}

TEST(Renamings, RenameEachStatementsVariablesAndSetsStatementByStatement) {
  std::mt19937_64 random(35);
  for (int n = 2; n <= 5; ++n) {
    const ci::GroundSet ground(n);
    const Renamings renamings(n);
    std::size_t factorial = 1;
    for (int i = 2; i <= n; ++i) factorial *= static_cast<std::size_t>(i);
    ASSERT_EQ(renamings.size(), factorial);
    for (std::size_t j = 0; j < renamings.size(); ++j) {
      for (int e = 0; e < ground.elementary_count(); ++e) {
        ASSERT_EQ(ground.elementary(renamings.image(j, e)), renamed(ground.elementary(e), renamings.permutation(j)));
      }
      const StatementSet set = random_set(random, ground.elementary_count(), 0.3);
      StatementSet expected;
      set.for_each([&](int e) { expected.insert(renamings.image(j, e)); });
      EXPECT_EQ(renamings.image(j, set), expected);
    }
  }
}

TEST(Renamings, ClassesAreTheCycleTypesWithTheirSizes) {
  // 5! = 1 + 10 + 20 + 15 + 30 + 20 + 24 by cycle type.
  std::vector<std::uint64_t> sizes;
  for (const RenamingClass& c : renaming_classes(Renamings(5))) sizes.push_back(c.size);
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<std::uint64_t>{1, 10, 15, 20, 20, 24, 30}));
  EXPECT_EQ(renaming_classes(Renamings(5)).front().representative, 0U);
  // A transposition's cycles on the statements over three variables:
  // (1 2) swaps 0,1 with 0,2 and 0,1|2 with 0,2|1, and fixes 1,2 and 1,2|0.
  const Renamings three(3);
  EXPECT_EQ(statement_cycles(three, 1).size(), 4U);
}

}  // namespace
}  // namespace imset::models
