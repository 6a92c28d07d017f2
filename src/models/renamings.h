// Renaming the N variables, and what it does to elementary statements and
// their sets. A model's orbit is its set of images under the N!
// renamings; it is counted once up to renaming.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "models/statement_set.h"

namespace imset::models {

class Renamings {
 public:
  // Every permutation of {0..n-1}, in lexicographic order (0 is the identity).
  explicit Renamings(int n);

  int n() const { return n_; }
  std::size_t size() const { return permutations_.size(); }
  int statement_count() const { return static_cast<int>(statement_count_); }
  const std::array<std::uint8_t, max_variables>& permutation(std::size_t j) const { return permutations_[j]; }
  // The index of the image of statement e under renaming j.
  int image(std::size_t j, int e) const { return images_[j * statement_count_ + static_cast<std::size_t>(e)]; }
  StatementSet image(std::size_t j, const StatementSet& set) const;
  // Whether no renaming gives a set smaller (in StatementSet's order):
  // one model of each orbit is canonical.
  bool canonical(const StatementSet& set) const { return symmetries_if_canonical(set) != 0; }
  // The least set of the orbit.
  StatementSet canonical_form(const StatementSet& set) const;
  // 0 if `set` is not canonical, else how many renamings fix it (its
  // orbit has n!/that many sets): every image made and compared, the plain
  // way beside the canonical walk's (TowardsCanonical).
  std::size_t symmetries_if_canonical(const StatementSet& set) const;
  // For renaming j, the statement mapped to each statement k.
  const std::uint8_t* preimages(std::size_t j) const { return &preimages_[j * statement_count_]; }

 private:
  int n_;
  std::size_t statement_count_;
  std::vector<std::array<std::uint8_t, max_variables>> permutations_;
  std::vector<std::uint8_t> images_;
  // The statement each renaming maps to statement k: a set's image holds
  // k when the set holds preimages_[j * count + k], so the canonical walk
  // compares a set with its image statement by statement and stops at the
  // first difference, usually within a few statements.
  std::vector<std::uint8_t> preimages_;
  // Per renaming and byte of the 128 bits, the image of each byte value:
  // 16 lookups rename a set.
  std::vector<StatementSet> byte_images_;
};

// A conjugacy class of renamings: the renamings of one cycle type. The
// sets fixed by renamings of one class are equally many.
struct RenamingClass {
  std::size_t representative;  // a renaming of the class, by index
  std::uint64_t size;          // how many renamings it has
};

// The classes of the n! renamings, the identity's first.
std::vector<RenamingClass> renaming_classes(const Renamings& renamings);

// The orbits of the statements under renaming j and its powers, each a
// set, ordered by their least statement.
std::vector<StatementSet> statement_cycles(const Renamings& renamings, std::size_t j);

}  // namespace imset::models
