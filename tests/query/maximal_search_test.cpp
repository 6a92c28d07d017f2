// The search for maximal statements against the walk over all 4^N
// statements, on the zero sets of random supermodular functions (sums of
// up-set indicators) and on the function 0, where everything holds; the
// five-variable maximal_beyond on rows against the general one.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/maximal.h"
#include "core/maximal_search.h"
#include "language/statement.h"

namespace imset::core {
namespace {

// Which elementary statements hold in the sum of `count` random up-set
// indicators [T ⊆ S] (each supermodular, so the sum is).
std::vector<char> random_zero_set(const ci::GroundSet& ground, int count, std::mt19937& random) {
  std::vector<long> m(static_cast<std::size_t>(ground.subset_count()), 0);
  for (int i = 0; i < count; ++i) {
    const auto t = static_cast<ci::Mask>(random() % static_cast<unsigned>(ground.subset_count()));
    for (ci::Mask s = 0; s < m.size(); ++s) m[s] += (s & t) == t ? 1 : 0;
  }
  std::vector<char> zero(static_cast<std::size_t>(ground.elementary_count()));
  for (int e = 0; e < ground.elementary_count(); ++e) {
    zero[static_cast<std::size_t>(e)] = ci::imset_product(m, ground.elementary(e)) == 0 ? 1 : 0;
  }
  return zero;
}

TEST(MaximalSearch, SameStatementsAsTheWalkOverAll) {
  std::mt19937 random(4);
  for (int n = 3; n <= 8; ++n) {
    const ci::GroundSet ground(n);
    for (int draw = 0; draw < 6; ++draw) {
      const std::vector<char> zero = random_zero_set(ground, 1 + draw, random);
      const MaximalSearch found = search_maximal_statements(ground, zero, 10'000'000);
      EXPECT_TRUE(found.complete);
      EXPECT_EQ(found.maximal, maximal_statements(ground, zero)) << "n " << n << " draw " << draw;
    }
  }
}

TEST(MaximalSearch, EverythingHoldsInZero) {
  const ci::GroundSet ground(6);
  const std::vector<char> zero(static_cast<std::size_t>(ground.elementary_count()), 1);
  const MaximalSearch found = search_maximal_statements(ground, zero, 10'000'000);
  // A,B| with A ∪ B all six: 2^5 − 1 ways to split them.
  EXPECT_EQ(found.maximal.size(), 31U);
  EXPECT_EQ(found.maximal, maximal_statements(ground, zero));
  const MaximalSearch cut = search_maximal_statements(ground, zero, 100);
  EXPECT_FALSE(cut.complete);
  EXPECT_LT(cut.maximal.size(), 31U);
}

}  // namespace
}  // namespace imset::core

namespace imset::core {
namespace {

// The five-variable fast version of maximal_beyond, on rows, against the
// general one on the ground's elementary indices: the same statements in
// the same order, for random zero sets and premises taken from them.
TEST(MaximalBeyond, RowsGiveWhatTheGeneralVersionGives) {
  std::mt19937 random(7);
  std::size_t listed = 0;
  for (int n = 3; n <= 5; ++n) {
    const ci::GroundSet ground(n);
    for (int draw = 0; draw < 20; ++draw) {
      const std::vector<char> zero = random_zero_set(ground, 1 + draw % 4, random);
      std::vector<char> premises(zero.size(), 0);
      RowSet zero_rows;
      RowSet premise_rows;
      for (int e = 0; e < ground.elementary_count(); ++e) {
        if (zero[static_cast<std::size_t>(e)] == 0) continue;
        const bool premise = random() % 3 == 0;
        premises[static_cast<std::size_t>(e)] = premise ? 1 : 0;
        language::part_rows(ground.elementary(e)).for_each([&](int p) {
          zero_rows.insert(p);
          if (premise) premise_rows.insert(p);
        });
      }
      const std::vector<ci::Statement> general = maximal_beyond(ground, zero, premises);
      EXPECT_EQ(maximal_beyond(zero_rows, premise_rows, ground.all()), general) << "n " << n << " draw " << draw;
      listed += general.size();
    }
  }
  EXPECT_GT(listed, 20U);  // the comparison is over lists that say something
}

}  // namespace
}  // namespace imset::core
