// A set of elementary statements over N ≤ 5 variables as 128 bits: bit e
// is the statement of index e in ci::GroundSet's numbering (pair by pair,
// K ascending), at most 80 of them. Closures, models and renamings all
// work on these.
#pragma once

#include <bit>
#include <cstdint>

namespace imset::models {

// The most variables the models are counted over: 80 statements fit the
// 128 bits, and the structural generators come from the five-variable rays.
inline constexpr int max_variables = 5;
inline constexpr int min_variables = 2;

struct StatementSet {
  std::uint64_t low = 0;
  std::uint64_t high = 0;

  static constexpr StatementSet of(int e) {
    StatementSet one;
    one.insert(e);
    return one;
  }
  // The statements 0..count-1.
  static constexpr StatementSet first(int count) {
    StatementSet s;
    s.low = count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
    s.high = count <= 64 ? 0 : count >= 128 ? ~std::uint64_t{0} : (std::uint64_t{1} << (count - 64)) - 1;
    return s;
  }

  constexpr bool contains(int e) const { return e < 64 ? ((low >> e) & 1U) != 0 : ((high >> (e - 64)) & 1U) != 0; }
  constexpr void insert(int e) {
    if (e < 64) {
      low |= std::uint64_t{1} << e;
    } else {
      high |= std::uint64_t{1} << (e - 64);
    }
  }
  constexpr bool empty() const { return (low | high) == 0; }
  constexpr int size() const { return std::popcount(low) + std::popcount(high); }
  constexpr bool is_subset_of(const StatementSet& o) const { return (low & ~o.low) == 0 && (high & ~o.high) == 0; }

  template <typename Visit>
  constexpr void for_each(Visit visit) const {
    for (std::uint64_t bits = low; bits != 0; bits &= bits - 1) visit(std::countr_zero(bits));
    for (std::uint64_t bits = high; bits != 0; bits &= bits - 1) visit(64 + std::countr_zero(bits));
  }

  friend constexpr StatementSet operator&(const StatementSet& a, const StatementSet& b) {
    return {a.low & b.low, a.high & b.high};
  }
  friend constexpr StatementSet operator|(const StatementSet& a, const StatementSet& b) {
    return {a.low | b.low, a.high | b.high};
  }
  friend constexpr StatementSet operator-(const StatementSet& a, const StatementSet& b) {
    return {a.low & ~b.low, a.high & ~b.high};
  }
  constexpr bool operator==(const StatementSet&) const = default;
  // A total order, the one an orbit's representative is least in: of two
  // sets the lesser holds the first statement they differ in. A closed
  // set's first statements are fixed below its node in the walk, so this
  // order lets the orbit walk leave whole subtrees.
  friend constexpr bool operator<(const StatementSet& a, const StatementSet& b) {
    const std::uint64_t low = a.low ^ b.low;
    if (low != 0) return (a.low & low & (~low + 1)) != 0;
    const std::uint64_t high = a.high ^ b.high;
    return (a.high & high & (~high + 1)) != 0;
  }
};

}  // namespace imset::models
