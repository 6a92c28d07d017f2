// Directed acyclic graphs for the tests: random ones, their input lists,
// and d-separation by the moral graph of the ancestral set, written from
// the definition as the reference the engines are compared with.
#pragma once

#include <algorithm>
#include <bit>
#include <random>
#include <vector>

#include "ci/statement.h"

namespace imset::testing {

using ci::Mask;
using ci::Statement;

inline Mask single(int i) { return Mask{1} << i; }

// parents[i] ⊆ {0..i-1}: the order 0, 1, ... is topological.
using Dag = std::vector<Mask>;

inline Dag random_dag(int n, int most_parents, std::mt19937& random) {
  Dag parents(static_cast<std::size_t>(n), 0);
  for (int i = 1; i < n; ++i) {
    std::vector<int> earlier(static_cast<std::size_t>(i));
    for (int j = 0; j < i; ++j) earlier[static_cast<std::size_t>(j)] = j;
    std::shuffle(earlier.begin(), earlier.end(), random);
    const int count = std::uniform_int_distribution<int>(0, std::min(i, most_parents))(random);
    for (int j = 0; j < count; ++j)
      parents[static_cast<std::size_t>(i)] |= single(earlier[static_cast<std::size_t>(j)]);
  }
  return parents;
}

inline std::vector<Statement> input_list(const Dag& parents) {
  std::vector<Statement> list;
  for (int i = 1; i < static_cast<int>(parents.size()); ++i) {
    const Mask pa = parents[static_cast<std::size_t>(i)];
    const Mask others = (single(i) - 1) & ~pa;
    if (others != 0) list.push_back(ci::make_statement(single(i), others, pa));
  }
  return list;
}

inline Mask ancestral_set(const Dag& parents, Mask start) {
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
inline bool d_separated(const Dag& parents, int a, int b, Mask k) {
  const int n = static_cast<int>(parents.size());
  const Mask kept = ancestral_set(parents, single(a) | single(b) | k);
  std::vector<Mask> joined(static_cast<std::size_t>(n), 0);
  for (int v = 0; v < n; ++v) {
    if ((kept & single(v)) == 0) continue;
    const Mask family = parents[static_cast<std::size_t>(v)] | single(v);
    for (Mask rest = family; rest != 0; rest &= rest - 1)
      joined[static_cast<std::size_t>(std::countr_zero(rest))] |= family;
  }
  Mask reached = single(a);
  for (Mask before = 0; before != reached;) {
    before = reached;
    for (Mask rest = before; rest != 0; rest &= rest - 1) {
      reached |= joined[static_cast<std::size_t>(std::countr_zero(rest))] & kept & ~k;
    }
  }
  return (reached & single(b)) == 0;
}

}  // namespace imset::testing
