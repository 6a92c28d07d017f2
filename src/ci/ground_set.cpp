/*
 * Builds, for N variables, the numbered list of elementary statements a,b|K and two lookup tables
 * for finding one's index from its bits. The list goes pair by pair and, within a pair, by
 * ascending K. parts and part_marks expand any statement into those indices through for_each_part
 * and index.
 */
#include "ci/ground_set.h"

#include <bit>
#include <stdexcept>
#include <string>

namespace imset::ci {

bool valid_over(int n, const Statement& s) {
  // Mask of the n low bits. For n = 4 this is 0b1111, and any element outside it makes s invalid.
  const Mask all = (Mask{1} << n) - 1;
  return s.a != 0 && s.b != 0 && (s.a & s.b) == 0 && (s.c & (s.a | s.b)) == 0 && (s.elements() & ~all) == 0;
}

GroundSet::GroundSet(int n) : n_(n) {
  if (n < min_variables || n > max_variables) {
    throw std::invalid_argument("a ground set has " + std::to_string(min_variables) + " to " +
                                std::to_string(max_variables) + " variables, not " + std::to_string(n));
  }
  const auto un = static_cast<std::size_t>(n);
  // Only the a < b entries of pair_number_ are filled; the rest stay -1.
  pair_number_.assign(un * un, -1);
  // C(n,2)·2^n slots, one per pair and K mask. For n = 4 that is 6·16 = 96, and slots whose K
  // touches the pair stay -1.
  index_.assign(un * (un - 1) / 2 << un, -1);
  int pair = 0;
  for (int a = 0; a < n; ++a) {
    for (int b = a + 1; b < n; ++b, ++pair) {
      pair_number_[static_cast<std::size_t>(a) * un + static_cast<std::size_t>(b)] = pair;
      const Mask ab = (Mask{1} << a) | (Mask{1} << b);
      // For n = 3 and pair (0,1), only K = 0 and K = 4 survive the check below, giving two
      // elementary statements.
      for (Mask k = 0; k <= all(); ++k) {
        if ((k & ab) != 0) continue;
        index_[(static_cast<std::size_t>(pair) << un) + k] = static_cast<int>(elementary_.size());
        elementary_.push_back(Statement{Mask{1} << a, Mask{1} << b, k});
      }
    }
  }
}

int GroundSet::index(Mask pair, Mask k) const {
  // Rejects anything but exactly two bits, bits at or above n, or a K that overlaps the pair.
  if (std::popcount(pair) != 2 || ((pair | k) & ~all()) != 0 || (pair & k) != 0) return -1;
  const int a = std::countr_zero(pair);
  // Clearing the lowest bit leaves the second one: for pair 0b1010, a = 1 and b = 3.
  const int b = std::countr_zero(pair & (pair - 1));
  const int number =
      pair_number_[static_cast<std::size_t>(a) * static_cast<std::size_t>(n_) + static_cast<std::size_t>(b)];
  return index_[(static_cast<std::size_t>(number) << n_) + k];
}

std::vector<int> GroundSet::parts(const Statement& s) const {
  if (!valid_over(n_, s)) throw std::invalid_argument("not a statement over " + std::to_string(n_) + " variables");
  std::vector<int> out;
  ci::for_each_part(s, [&](Mask pair, Mask k) { out.push_back(index(pair, k)); });
  return out;
}

// Statements sharing parts just mark them again. An invalid statement throws through parts.
std::vector<char> GroundSet::part_marks(std::span<const Statement> statements) const {
  std::vector<char> marks(elementary_.size(), 0);
  for (const Statement& s : statements) {
    for (const int e : parts(s)) marks[static_cast<std::size_t>(e)] = 1;
  }
  return marks;
}

}  // namespace imset::ci
