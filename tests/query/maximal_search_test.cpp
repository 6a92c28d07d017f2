// The search for maximal statements against the walk over all 4^N
// statements, on the zero sets of random supermodular functions (sums of
// up-set indicators) and on the function 0, where everything holds.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/maximal.h"
#include "core/maximal_search.h"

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
