// A directed acyclic graph's input list (each variable independent of its
// earlier non-parents given its parents, in a topological order) implies
// by the semigraphoid rules exactly the d-separation statements. The
// reference is d-separation by the moral graph of the ancestral set.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

#include "rules/semigraphoid.h"

namespace {

using imset::ci::Mask;
using imset::ci::Statement;

Mask bit(int i) { return Mask{1} << i; }

// parents[i] ⊆ {0..i-1}: the order 0, 1, ... is topological.
using Dag = std::vector<Mask>;

Dag random_dag(int n, int most_parents, std::mt19937& random) {
  Dag parents(static_cast<std::size_t>(n), 0);
  for (int i = 1; i < n; ++i) {
    std::vector<int> earlier(static_cast<std::size_t>(i));
    for (int j = 0; j < i; ++j) earlier[static_cast<std::size_t>(j)] = j;
    std::shuffle(earlier.begin(), earlier.end(), random);
    const int count = std::uniform_int_distribution<int>(0, std::min(i, most_parents))(random);
    for (int j = 0; j < count; ++j) parents[static_cast<std::size_t>(i)] |= bit(earlier[static_cast<std::size_t>(j)]);
  }
  return parents;
}

std::vector<Statement> input_list(const Dag& parents) {
  std::vector<Statement> list;
  for (int i = 1; i < static_cast<int>(parents.size()); ++i) {
    const Mask pa = parents[static_cast<std::size_t>(i)];
    const Mask others = (bit(i) - 1) & ~pa;
    if (others != 0) list.push_back(imset::ci::make_statement(bit(i), others, pa));
  }
  return list;
}

Mask ancestral_set(const Dag& parents, Mask start) {
  Mask set = start;
  for (Mask grown = 0; grown != set;) {
    grown = set;
    for (Mask rest = grown; rest != 0; rest &= rest - 1)
      set |= parents[static_cast<std::size_t>(std::countr_zero(rest))];
  }
  return set;
}

// a and b are d-separated by k when they are not joined in the moral graph
// of the ancestral set of abk with k taken out.
bool d_separated(const Dag& parents, int a, int b, Mask k) {
  const int n = static_cast<int>(parents.size());
  const Mask kept = ancestral_set(parents, bit(a) | bit(b) | k);
  std::vector<Mask> joined(static_cast<std::size_t>(n), 0);
  for (int v = 0; v < n; ++v) {
    if ((kept & bit(v)) == 0) continue;
    const Mask family = parents[static_cast<std::size_t>(v)] | bit(v);
    for (Mask rest = family; rest != 0; rest &= rest - 1)
      joined[static_cast<std::size_t>(std::countr_zero(rest))] |= family;
  }
  Mask reached = bit(a);
  for (Mask before = 0; before != reached;) {
    before = reached;
    for (Mask rest = before; rest != 0; rest &= rest - 1) {
      reached |= joined[static_cast<std::size_t>(std::countr_zero(rest))] & kept & ~k;
    }
  }
  return (reached & bit(b)) == 0;
}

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
