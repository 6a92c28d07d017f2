// A directed acyclic graph's input list (each variable independent of its
// earlier non-parents given its parents, in a topological order) implies
// by the semigraphoid rules exactly the d-separation statements. The
// reference is d-separation by the moral graph of the ancestral set
// (support/dag.h).
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

#include "../support/dag.h"
#include "rules/semigraphoid.h"

namespace {

using imset::ci::Mask;
using imset::ci::Statement;
using imset::testing::d_separated;
using imset::testing::Dag;
using imset::testing::input_list;
using imset::testing::random_dag;

Mask bit(int i) { return Mask{1} << i; }

TEST(DirectedAcyclicGraphs, InputListGivesExactlyDSeparation) {
  std::mt19937 random(23);
  for (int n = 6; n <= 8; ++n) {
    imset::rules::SemigraphoidClosure closure(n);
    for (int graph = 0; graph < 12; ++graph) {
      const Dag parents = random_dag(n, 3, random);
      closure.close(input_list(parents));
      std::size_t separated = 0;
      for (std::size_t e = 0; e < closure.elementary_count(); ++e) {
        const Statement s = closure.elementary(e);
        const bool d_sep = d_separated(parents, std::countr_zero(s.a), std::countr_zero(s.b), s.c);
        ASSERT_EQ(closure.derived(e), d_sep) << "n " << n << " graph " << graph << " statement " << e;
        separated += d_sep ? 1 : 0;
      }
      EXPECT_EQ(closure.derived_count(), separated);
    }
  }
}

// The reference itself, on the collider 0 → 2 ← 1: 0 and 1 are separated
// by nothing and joined by 2.
TEST(DirectedAcyclicGraphs, ColliderOpensWhenGiven) {
  const Dag collider{0, 0, bit(0) | bit(1)};
  EXPECT_TRUE(d_separated(collider, 0, 1, 0));
  EXPECT_FALSE(d_separated(collider, 0, 1, bit(2)));
  imset::rules::SemigraphoidClosure closure(3);
  closure.close(input_list(collider));
  EXPECT_TRUE(closure.holds({bit(0), bit(1), 0}));
  EXPECT_FALSE(closure.holds({bit(0), bit(1), bit(2)}));
}

}  // namespace
