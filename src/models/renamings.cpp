/*
 * Builds, for one variable count, every permutation of the variables and the tables that apply
 * each one to elementary statements. These are a statement-to-statement image table, its inverse,
 * and per-byte image sets, so that a whole 128-bit set is renamed by 16 lookups. The constructor
 * fills all the tables once; image, symmetries_if_canonical and canonical_form then only read
 * them. renaming_classes groups renamings by cycle type, and statement_cycles follows one
 * renaming's statement table to split the statements into its cycles.
 */
#include "models/renamings.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "ci/ground_set.h"

namespace imset::models {
namespace {

// Moves each bit c of the mask to bit p[c]; all five places are read, which works because places
// past n map to themselves. Example: p = {1,0,2,3,4} maps mask 0b101 to 0b110.
ci::Mask image_mask(const std::array<std::uint8_t, max_variables>& p, ci::Mask mask) {
  ci::Mask image = 0;
  for (int c = 0; c < max_variables; ++c) {
    if (((mask >> c) & 1U) != 0) image |= ci::Mask{1} << p[static_cast<std::size_t>(c)];
  }
  return image;
}

// The lengths of the cycles of a permutation of n, sorted.
std::vector<int> cycle_type(const std::array<std::uint8_t, max_variables>& p, int n) {
  std::vector<int> lengths;
  std::vector<bool> seen(static_cast<std::size_t>(n), false);
  for (int start = 0; start < n; ++start) {
    int length = 0;
    // A start already reached in an earlier cycle takes zero steps and adds no length. Example: p
    // = {1,0,2} with n = 3 has cycles (0 1) and (2), giving [1, 2].
    for (int c = start; !seen[static_cast<std::size_t>(c)]; c = p[static_cast<std::size_t>(c)]) {
      seen[static_cast<std::size_t>(c)] = true;
      ++length;
    }
    if (length > 0) lengths.push_back(length);
  }
  std::sort(lengths.begin(), lengths.end());
  return lengths;
}

}  // namespace

Renamings::Renamings(int n) : n_(n) {
  if (n < min_variables || n > max_variables) throw std::invalid_argument("renamings of 2 to 5 variables only");
  const ci::GroundSet ground(n);
  statement_count_ = static_cast<std::size_t>(ground.elementary_count());
  // Every place filled, the ones past n staying put.
  std::array<std::uint8_t, max_variables> current{0, 1, 2, 3, 4};
  // next_permutation over the first n places only, starting from the sorted identity, yields all
  // n! orders and returns false after the last one.
  do {
    permutations_.push_back(current);
  } while (std::next_permutation(current.begin(), current.begin() + n));
  images_.resize(permutations_.size() * statement_count_);
  preimages_.resize(permutations_.size() * statement_count_);
  byte_images_.resize(permutations_.size() * 16 * 256);
  for (std::size_t j = 0; j < permutations_.size(); ++j) {
    for (std::size_t e = 0; e < statement_count_; ++e) {
      const ci::Statement& s = ground.elementary(static_cast<int>(e));
      // The renamed statement is found by renaming the mask of its two single variables and its
      // conditioning set separately, then asking the ground set for the index of that pair.
      const int target = ground.index(image_mask(permutations_[j], s.a | s.b), image_mask(permutations_[j], s.c));
      images_[j * statement_count_ + e] = static_cast<std::uint8_t>(target);
      // preimages_ is filled as the inverse of images_, one entry per statement mapped.
      preimages_[j * statement_count_ + static_cast<std::size_t>(target)] = static_cast<std::uint8_t>(e);
    }
    for (std::size_t byte = 0; byte < 16; ++byte) {
      for (std::size_t value = 0; value < 256; ++value) {
        StatementSet image;
        for (std::size_t bit = 0; bit < 8; ++bit) {
          // Bits past the statement count map to nothing: with n = 5 there are 80 statements, so
          // bytes 10 to 15 give the empty set.
          const std::size_t e = 8 * byte + bit;
          if (((value >> bit) & 1U) != 0 && e < statement_count_) image.insert(this->image(j, static_cast<int>(e)));
        }
        byte_images_[(j * 16 + byte) * 256 + value] = image;
      }
    }
  }
}

StatementSet Renamings::image(std::size_t j, const StatementSet& set) const {
  const StatementSet* table = &byte_images_[j * 16 * 256];
  StatementSet result;
  for (std::size_t byte = 0; byte < 16; ++byte, table += 256) {
    // Byte b is bits 8b to 8b+7 of the 128: bytes 0 to 7 come from low and 8 to 15 from high. For
    // example, byte 9 is high's bits 8 to 15, which are statements 72 to 79.
    const std::uint64_t word = byte < 8 ? set.low : set.high;
    result = result | table[(word >> (8 * (byte % 8))) & 0xFFU];
  }
  return result;
}

std::size_t Renamings::symmetries_if_canonical(const StatementSet& set) const {
  // Starts at 1 for the identity, renaming 0, which the loop skips. The first smaller image ends
  // the search with 0, and each equal image counts one more fixing renaming.
  std::size_t fixing = 1;
  for (std::size_t j = 1; j < permutations_.size(); ++j) {
    const StatementSet renamed = image(j, set);
    if (renamed < set) return 0;
    fixing += renamed == set ? 1 : 0;
  }
  return fixing;
}

StatementSet Renamings::canonical_form(const StatementSet& set) const {
  StatementSet least = set;
  // The identity's image is the set itself, so least starts there and only the other renamings are
  // tried.
  for (std::size_t j = 1; j < permutations_.size(); ++j) least = std::min(least, image(j, set));
  return least;
}

std::vector<RenamingClass> renaming_classes(const Renamings& renamings) {
  // The map groups renamings by sorted cycle lengths, and order keeps the types in first-seen
  // order. Because the identity is index 0, its class comes first, and each representative is the
  // first renaming of its type. For n = 3 this gives [1,1,1] of size 1, [1,2] of size 3, then [3]
  // of size 2.
  std::map<std::vector<int>, RenamingClass> by_type;
  std::vector<std::vector<int>> order;
  for (std::size_t j = 0; j < renamings.size(); ++j) {
    const auto type = cycle_type(renamings.permutation(j), renamings.n());
    auto [it, fresh] = by_type.try_emplace(type, RenamingClass{j, 0});
    ++it->second.size;
    if (fresh) order.push_back(type);
  }
  std::vector<RenamingClass> classes;
  classes.reserve(order.size());
  for (const auto& type : order) classes.push_back(by_type.at(type));
  return classes;
}

std::vector<StatementSet> statement_cycles(const Renamings& renamings, std::size_t j) {
  std::vector<StatementSet> cycles;
  const int count = renamings.statement_count();
  StatementSet seen;
  for (int e = 0; e < count; ++e) {
    if (seen.contains(e)) continue;
    StatementSet cycle;
    // The walk follows renaming j from e and stops once it reaches a statement already in the
    // cycle; its statements are then marked seen so no later e starts the same cycle again.
    for (int f = e; !cycle.contains(f); f = renamings.image(j, f)) cycle.insert(f);
    seen = seen | cycle;
    cycles.push_back(cycle);
  }
  return cycles;
}

}  // namespace imset::models
