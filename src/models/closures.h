// The two closure operators on sets of elementary statements over N ≤ 5
// variables, each in the form the enumeration extends closed sets with.
//
// Semigraphoid: the elementary rule (i,j|L) ∧ (i,k|jL) ⇔ (i,k|L) ∧ (i,j|kL),
// each use two implications between pairs of statements as bit masks,
// applied from the statements added until nothing changes.
//
// Structural: a structural model is the zero set of a supermodular
// function, and a sum's zero set is the intersection of its terms', so the
// closure of A is the intersection of the zero sets of the extreme rays
// vanishing on A (all statements when none does). Below five variables the
// rays' restrictions to the subsets of {0..N-1} generate the cone (a
// function over N extends to five by m(S ∩ {0..N-1})), so their distinct
// zero sets, the *generators*, serve there too.
#pragma once

#include <cstdint>
#include <vector>

#include "models/statement_set.h"
#include "rays/ray_index.h"

namespace imset::models {

enum class Rules { structural, semigraphoid };

class SemigraphoidCloser {
 public:
  // Nothing to keep between the steps of the enumeration.
  struct Frame {};

  // Throws std::invalid_argument for n outside [min_variables, max_variables].
  explicit SemigraphoidCloser(int n);

  int statement_count() const { return statement_count_; }
  StatementSet all() const { return StatementSet::first(statement_count_); }
  StatementSet close(const StatementSet& set) const { return extend(StatementSet{}, set); }
  // The closure of closed ∪ added; `closed` must be closed.
  StatementSet extend(const StatementSet& closed, const StatementSet& added) const;

  void frame_of(const StatementSet& /*closed*/, Frame& /*frame*/) const {}
  StatementSet extend(const Frame& /*parent*/, const StatementSet& closed, const StatementSet& added) const {
    return extend(closed, added);
  }
  void descend(const Frame& /*parent*/, const StatementSet& /*child*/, Frame& /*frame*/) const {}
  std::size_t implication_count() const { return implications_.size(); }

 private:
  struct Implication {
    StatementSet premise;     // two statements
    StatementSet conclusion;  // the other two
  };
  int statement_count_;
  std::vector<Implication> implications_;
  // For statement e, the implications whose premise holds it: a run of
  // indices in `uses_` from `first_use_[e]` to `first_use_[e + 1]`.
  std::vector<std::uint16_t> uses_;
  std::vector<std::uint16_t> first_use_;
};

class StructuralCloser {
 public:
  // The generators holding the closed set, to be narrowed for each child.
  using Frame = std::vector<StatementSet>;

  // Generators: zero sets over the n-variable statements; all statements
  // and repeats may be among them.
  StructuralCloser(int n, std::vector<StatementSet> generators);

  int statement_count() const { return statement_count_; }
  StatementSet all() const { return StatementSet::first(statement_count_); }
  const std::vector<StatementSet>& generators() const { return generators_; }
  StatementSet close(const StatementSet& set) const;

  void frame_of(const StatementSet& closed, Frame& frame) const;
  // The closure of closed ∪ added, from the generators holding `closed`.
  StatementSet extend(const Frame& parent, const StatementSet& closed, const StatementSet& added) const;
  // The generators holding `child`, a closed superset of the parent's set.
  static void descend(const Frame& parent, const StatementSet& child, Frame& frame);

 private:
  int statement_count_;
  std::vector<StatementSet> generators_;  // distinct, without all statements
  // Per statement, the generators holding it as bits, 64 to a word: a
  // shard's first frame is a few passes of AND, not a scan of them all.
  std::size_t words_ = 0;
  std::vector<std::uint64_t> columns_;
};

// The distinct zero sets of the rays over the statements of n ≤ 5
// variables (those whose variables are all below n).
std::vector<StatementSet> ray_zero_sets(const rays::RayIndex& index, int n);

}  // namespace imset::models
