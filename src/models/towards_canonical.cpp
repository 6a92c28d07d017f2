/*
 * Prunes the walk over closed sets down to canonical ones by keeping, per depth, only the
 * renamings that could still outrun or fix a set below the node. The constructor builds each
 * renaming's running greatest preimage once. enter filters every non-identity renaming at the
 * root, open_child filters the node's list into a slot for one child, and enter_child makes that
 * slot the current list. Each test spreads the set to one byte per statement and compares it with
 * its image statement by statement. current_[depth] must be set by enter or enter_child before
 * open_child or symmetries_if_canonical reads it.
 */
#include "models/towards_canonical.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace imset::models {

TowardsCanonical::TowardsCanonical(const Renamings& renamings, std::size_t depths)
    : renamings_(&renamings),
      count_(static_cast<std::size_t>(renamings.statement_count())),
      greatest_preimage_(renamings.size() * count_),
      children_open_(depths, std::vector<std::vector<std::uint8_t>>(count_)),
      current_(depths, nullptr) {
  // Index 0 is the identity and is left out; the indices fit a byte since n! is at most 120.
  for (std::size_t j = 1; j < renamings.size(); ++j) all_.push_back(static_cast<std::uint8_t>(j));
  for (std::size_t j = 0; j < renamings.size(); ++j) {
    std::uint8_t greatest = 0;
    for (std::size_t k = 0; k < count_; ++k) {
      // A running maximum: preimages 3, 0, 7, 2 give 3, 3, 7, 7, so the image up to statement 2
      // depends only on statements 0 to 7.
      greatest = std::max(greatest, renamings.preimages(j)[k]);
      greatest_preimage_[j * count_ + k] = greatest;
    }
  }
}

namespace {

// The eight bytes, 0 or 1, of each byte value's bits, lowest first.
constexpr std::array<std::uint64_t, 256> spread_bytes = [] {
  std::array<std::uint64_t, 256> table{};
  for (std::size_t value = 0; value < 256; ++value) {
    for (std::size_t bit = 0; bit < 8; ++bit) {
      // Bit b becomes byte b: value 5 (bits 0 and 2) gives the bytes 1, 0, 1, 0, 0, 0, 0, 0.
      if (((value >> bit) & 1U) != 0) table[value] |= std::uint64_t{1} << (8 * bit);
    }
  }
  return table;
}();

static_assert(std::endian::native == std::endian::little, "the spread bytes are laid out lowest bit first");

}  // namespace

void TowardsCanonical::spread(const StatementSet& set, Held& held) {
  for (std::size_t byte = 0; byte < 16; ++byte) {
    const std::uint64_t word = byte < 8 ? set.low : set.high;
    const std::uint64_t bytes = spread_bytes[(word >> (8 * (byte % 8))) & 0xFFU];
    // On a little-endian machine the word's lowest byte is copied first, so held[e] is 1 exactly
    // when the set holds e.
    std::memcpy(&held[8 * byte], &bytes, sizeof bytes);
  }
}

TowardsCanonical::Verdict TowardsCanonical::compare(std::size_t renaming, const Held& prefix, std::size_t end) const {
  const std::uint8_t* preimage = renamings_->preimages(renaming);
  std::size_t k = 0;
  while (k < end && prefix[k] == prefix[preimage[k]]) ++k;
  if (k == end) return Verdict::open;
  // The image holds k when the prefix lacks it: smaller, below here
  // whatever the sets add past `end`.
  if (prefix[k] == 0) return Verdict::outruns;
  // Larger at k: for good if no statement the image depends on up to k
  // can still be added.
  return greatest_preimage_[renaming * count_ + k] < end ? Verdict::larger_for_good : Verdict::open;
}

bool TowardsCanonical::filter(const std::vector<std::uint8_t>& from, const StatementSet& prefix, std::size_t end,
                              std::vector<std::uint8_t>& open) const {
  // On an outrun the function returns at once, and open then holds only the renamings checked
  // before it.
  open.clear();
  Held held;
  spread(prefix, held);
  for (const std::uint8_t j : from) {
    switch (compare(j, held, end)) {
      case Verdict::outruns:
        return false;
      case Verdict::open:
        open.push_back(j);
        break;
      case Verdict::larger_for_good:
        break;
    }
  }
  return true;
}

bool TowardsCanonical::enter(const StatementSet& prefix, std::size_t end) {
  current_[0] = &root_open_;
  return filter(all_, prefix, end, root_open_);
}

bool TowardsCanonical::open_child(std::size_t depth, const StatementSet& prefix, std::size_t end) {
  // The child's list is stored under the statement it was reached through, end - 1, so sibling
  // children keep separate lists until enter_child picks one. end must be at least 1.
  return filter(*current_[depth], prefix, end, children_open_[depth][end - 1]);
}

std::size_t TowardsCanonical::symmetries_if_canonical(std::size_t depth, const StatementSet& set) const {
  // Starts at 1 for the identity, which is in none of the lists.
  std::size_t fixing = 1;
  Held held;
  spread(set, held);
  for (const std::uint8_t j : *current_[depth]) {
    // Only the node's open renamings are compared: those dropped above were larger for good, so
    // none of them can outrun or fix this set.
    switch (compare(j, held, count_)) {
      case Verdict::outruns:
        return 0;
      case Verdict::open:
        ++fixing;  // over every statement, open means equal
        break;
      case Verdict::larger_for_good:
        break;
    }
  }
  return fixing;
}

}  // namespace imset::models
