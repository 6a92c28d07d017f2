/*
 * Closes sets of elementary CI statements in two ways. The semigraphoid closer lists every
 * implication of its rule, indexes them by each premise statement, and extends a closed set with a
 * worklist of new statements. The structural closer keeps a sorted, duplicate-free list of
 * generators (the full set removed) and closes a set as the intersection of the generators that
 * contain it. A frame lists the generators containing a closed set; descend narrows a parent's
 * frame to a child and extend closes an addition from it. ray_zero_sets turns rays' zero rows into
 * such generator sets.
 */
#include "models/closures.h"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>

#include "ci/ground_set.h"
#include "tables/imsets.h"

namespace imset::models {
namespace {

void check_variables(int n) {
  if (n < min_variables || n > max_variables) {
    throw std::invalid_argument("models are counted over 2 to 5 variables, not " + std::to_string(n));
  }
}

int index_of(const ci::GroundSet& ground, int a, int b, ci::Mask k) {
  return ground.index((ci::Mask{1} << a) | (ci::Mask{1} << b), k);
}

}  // namespace

SemigraphoidCloser::SemigraphoidCloser(int n) {
  check_variables(n);
  const ci::GroundSet ground(n);
  statement_count_ = ground.elementary_count();
  // Each use of the rule for i and {j, k}, L outside them: both pairs say
  // i ⊥ jk | L, so each implies the other.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      for (int k = j + 1; k < n; ++k) {
        if (j == i || k == i) continue;
        const ci::Mask rest = ground.all() & ~((1U << i) | (1U << j) | (1U << k));
        // (l - 1) & rest walks every subset of rest down to 0, e.g. rest = 1010 gives 1010, 1000,
        // 0010, 0000; the break after 0 stops the wrap-around.
        for (ci::Mask l = rest;; l = (l - 1) & rest) {
          StatementSet first = StatementSet::of(index_of(ground, i, j, l));
          first.insert(index_of(ground, i, k, l | (1U << j)));
          StatementSet second = StatementSet::of(index_of(ground, i, k, l));
          second.insert(index_of(ground, i, j, l | (1U << k)));
          implications_.push_back({first, second});
          implications_.push_back({second, first});
          if (l == 0) break;
        }
      }
    }
  }
  // first_use_ holds offsets into uses_: the implications whose premise holds statement e are
  // uses_[first_use_[e]] up to first_use_[e + 1], and the extra last entry closes the final range.
  // Both arrays are stored in 16 bits.
  first_use_.assign(static_cast<std::size_t>(statement_count_) + 1, 0);
  for (int e = 0; e < statement_count_; ++e) {
    first_use_[static_cast<std::size_t>(e)] = static_cast<std::uint16_t>(uses_.size());
    for (std::size_t u = 0; u < implications_.size(); ++u) {
      if (implications_[u].premise.contains(e)) uses_.push_back(static_cast<std::uint16_t>(u));
    }
  }
  first_use_.back() = static_cast<std::uint16_t>(uses_.size());
}

// Assumes closed is closed already: only statements new to it are queued, and each is queued at
// most once because only statements not yet in result are added. That keeps the 128-entry queue
// from overflowing. An implication fires when its whole premise is in result, and its new
// conclusions are queued in turn.
StatementSet SemigraphoidCloser::extend(const StatementSet& closed, const StatementSet& added) const {
  StatementSet result = closed | added;
  std::array<std::uint8_t, 128> pending{};
  std::size_t count = 0;
  (added - closed).for_each([&](int e) { pending[count++] = static_cast<std::uint8_t>(e); });
  while (count > 0) {
    const std::size_t e = pending[--count];
    for (std::size_t u = first_use_[e]; u < first_use_[e + 1]; ++u) {
      const Implication& implication = implications_[uses_[u]];
      if (!implication.premise.is_subset_of(result)) continue;
      const StatementSet fresh = implication.conclusion - result;
      if (fresh.empty()) continue;
      result = result | fresh;
      fresh.for_each([&](int f) { pending[count++] = static_cast<std::uint8_t>(f); });
    }
  }
  return result;
}

StructuralCloser::StructuralCloser(int n, std::vector<StatementSet> generators) {
  check_variables(n);
  statement_count_ = ci::GroundSet(n).elementary_count();
  const StatementSet everything = all();
  // The full set is dropped because close starts from it, so it never narrows an intersection.
  std::erase_if(generators, [&](const StatementSet& z) { return z == everything; });
  std::sort(generators.begin(), generators.end());
  generators.erase(std::unique(generators.begin(), generators.end()), generators.end());
  generators_ = std::move(generators);
  words_ = (generators_.size() + 63) / 64;
  // For each statement, a bit row over the generators that contain it, words_ 64-bit words long,
  // e.g. 100 generators need 2 words.
  columns_.assign(static_cast<std::size_t>(statement_count_) * words_, 0);
  for (std::size_t g = 0; g < generators_.size(); ++g) {
    generators_[g].for_each(
        [&](int e) { columns_[static_cast<std::size_t>(e) * words_ + g / 64] |= std::uint64_t{1} << (g % 64); });
  }
}

// When no generator contains set, the result stays the full set.
StatementSet StructuralCloser::close(const StatementSet& set) const {
  StatementSet result = all();
  for (const StatementSet& z : generators_) {
    if (set.is_subset_of(z)) result = result & z;
  }
  return result;
}

void StructuralCloser::frame_of(const StatementSet& closed, Frame& frame) const {
  frame.clear();
  if (closed.empty()) {
    frame = generators_;
    return;
  }
  // A generator is in the frame when its bit survives the AND over the columns of every statement
  // in closed; frame order follows generators_.
  std::vector<std::uint64_t> holding(words_, ~std::uint64_t{0});
  closed.for_each([&](int e) {
    const std::uint64_t* column = &columns_[static_cast<std::size_t>(e) * words_];
    for (std::size_t w = 0; w < words_; ++w) holding[w] &= column[w];
  });
  for (std::size_t w = 0; w < words_; ++w) {
    for (std::uint64_t bits = holding[w]; bits != 0; bits &= bits - 1) {
      frame.push_back(generators_[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))]);
    }
  }
}

// The two loops the count spends most of its time in, without branches:
// whether a generator holds the set is as good as random, and a
// mispredicted branch costs more than the masking.
StatementSet StructuralCloser::extend(const Frame& parent, const StatementSet& /*closed*/,
                                      const StatementSet& added) const {
  std::uint64_t low = ~std::uint64_t{0};
  std::uint64_t high = ~std::uint64_t{0};
  for (const StatementSet& z : parent) {
    // lacking is nonzero when added is not a subset of z; ignore then becomes all ones, so z
    // leaves the result unchanged. The closed argument is not read: the parent frame alone
    // decides.
    const std::uint64_t lacking = (added.low & ~z.low) | (added.high & ~z.high);
    const std::uint64_t ignore = std::uint64_t{0} - static_cast<std::uint64_t>(lacking != 0);
    low &= z.low | ignore;
    high &= z.high | ignore;
  }
  return StatementSet{low, high} & all();
}

void StructuralCloser::descend(const Frame& parent, const StatementSet& child, Frame& frame) {
  frame.resize(parent.size());
  std::size_t kept = 0;
  for (const StatementSet& z : parent) {
    frame[kept] = z;
    // Every z is written at kept, but kept moves on only when child is a subset of z, so kept
    // generators stay in order and the rest are overwritten.
    kept += static_cast<std::size_t>(((child.low & ~z.low) | (child.high & ~z.high)) == 0);
  }
  frame.resize(kept);
}

std::vector<StatementSet> ray_zero_sets(const rays::RayIndex& index, int n) {
  check_variables(n);
  const ci::GroundSet ground(n);
  // The row of each statement over n variables.
  std::vector<int> row(static_cast<std::size_t>(ground.elementary_count()));
  for (int e = 0; e < ground.elementary_count(); ++e) {
    const ci::Statement& s = ground.elementary(e);
    // Each statement's row is taken from the union of its two singletons and its condition.
    row[static_cast<std::size_t>(e)] = row_of_triple(s.a | s.b, s.c);
  }
  std::vector<StatementSet> sets;
  sets.reserve(index.size());
  for (std::size_t r = 0; r < index.size(); ++r) {
    const RowSet& zeros = index.ray(r).zeros;
    StatementSet z;
    for (int e = 0; e < ground.elementary_count(); ++e) {
      if (zeros.contains(row[static_cast<std::size_t>(e)])) z.insert(e);
    }
    sets.push_back(z);
  }
  // Rays can share a zero set over the statements, so the sets are sorted and deduplicated.
  std::sort(sets.begin(), sets.end());
  sets.erase(std::unique(sets.begin(), sets.end()), sets.end());
  return sets;
}

}  // namespace imset::models
