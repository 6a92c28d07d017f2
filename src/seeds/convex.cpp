#include "seeds/convex.h"

#include <algorithm>
#include <bit>

namespace imset::seeds {

namespace {

// Sizes read from a table: the loops below run 2^n times per premise part
// or per T, and without a popcount instruction std::popcount is a call.
std::vector<int> subset_sizes(std::size_t subsets) {
  std::vector<int> size_of(subsets);
  for (ci::Mask s = 0; s < subsets; ++s) size_of[s] = std::popcount(s);
  return size_of;
}

}  // namespace

std::vector<unsigned> excluded_convex_seeds(const ci::GroundSet& ground, const std::vector<char>& premise) {
  std::vector<unsigned> excluded(static_cast<std::size_t>(ground.subset_count()), 0);
  const std::vector<int> size_of = subset_sizes(excluded.size());
  for (int e = 0; e < ground.elementary_count(); ++e) {
    if (!premise[static_cast<std::size_t>(e)]) continue;
    const ci::Statement& u = ground.elementary(e);
    const ci::Mask ab = u.a | u.b;
    const ci::Mask rest = ground.all() & ~ab;
    for (ci::Mask extra = rest;; extra = (extra - 1) & rest) {
      excluded[ab | extra] |= 1U << (size_of[u.c & extra] + 1);
      if (extra == 0) break;
    }
  }
  return excluded;
}

std::optional<trust::Values> seed_model(const ci::GroundSet& ground, const std::vector<char>& premise, int stage) {
  const int n = ground.n();
  const auto subsets = static_cast<std::size_t>(ground.subset_count());
  const std::vector<unsigned> excluded = excluded_convex_seeds(ground, premise);
  const std::vector<int> size_of = subset_sizes(subsets);
  std::vector<long> sum(subsets, 0);
  // By T, the convex function of |S ∩ T| it adds (its values at 0..n).
  std::vector<long> by_count(static_cast<std::size_t>(n) + 1);
  bool any = false;
  for (ci::Mask t = 0; t < subsets; ++t) {
    const int size = size_of[t];
    if (size < 2) continue;
    std::fill(by_count.begin(), by_count.end(), 0L);
    bool used = false;
    for (int j = stage == 0 ? size - 1 : 1; j <= (stage == 0 ? size - 1 : size - 2); ++j) {
      if ((excluded[t] >> j & 1U) != 0) continue;
      used = true;
      for (int c = j + 1; c <= size; ++c) by_count[static_cast<std::size_t>(c)] += c - j;
    }
    if (!used) continue;
    any = true;
    if (stage == 0) {
      for (ci::Mask s = t; s < subsets; s = (s + 1) | t) ++sum[s];  // the supersets of T
    } else {
      for (ci::Mask s = 0; s < subsets; ++s) sum[s] += by_count[static_cast<std::size_t>(size_of[s & t])];
    }
  }
  if (!any) return std::nullopt;
  return trust::Values(sum.begin(), sum.end());
}

}  // namespace imset::seeds
