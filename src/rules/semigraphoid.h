// The semigraphoid closure of elementary statements over N variables. On
// elementary statements the semigraphoid axioms come to one rule,
//   (i,j|L) and (i,k|jL)  if and only if  (i,k|L) and (i,j|kL),
// for distinct i, j, k outside L: both pairs say i ⊥ jk | L. Each use is
// an identity of elementary imsets,
//   u(i,j|L) + u(i,k|jL) = u(i,k|L) + u(i,j|kL) = u(i,jk|L),
// so a chain of uses from the premises' parts is a certificate that the
// premises imply what it derives, in every supermodular function too.
//
// The statements are numbered densely (as ci::GroundSet numbers them: pair
// by pair, K ascending) and kept in bit and index arrays: at 16 variables
// 1,966,080 statements take about 40 MB. A worklist visits each derived
// statement once and looks at the 2·(N−2) rule uses it takes part in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ci/statement.h"

namespace imset::rules {

// The most variables the closure is built for: the masks of K fit the
// numbering's 32 bits with room to spare up to here.
inline constexpr int max_variables = 16;

// One use of the rule: u(derived) + u(sibling) = u(first) + u(second),
// where first and second were derived (or given) before.
struct RuleUse {
  ci::Statement derived;
  ci::Statement sibling;
  ci::Statement first;
  ci::Statement second;
};

class SemigraphoidClosure {
 public:
  // Throws std::invalid_argument for n outside [2, max_variables].
  explicit SemigraphoidClosure(int n);

  int n() const { return n_; }
  std::size_t elementary_count() const { return order_.size(); }
  // The elementary statement of index e and back (a,b single bits).
  ci::Statement elementary(std::size_t e) const;
  std::size_t index(const ci::Statement& elementary) const;

  // The closure of the premises' elementary parts; the one before is
  // forgotten. Throws std::invalid_argument for a statement not over n.
  void close(std::span<const ci::Statement> premises);
  bool derived(std::size_t e) const { return order_[e] != 0; }
  // A part of a premise, not derived by a rule.
  bool given(std::size_t e) const { return derived(e) && first_[e] == no_statement; }
  // Whether every part of s is derived: s holds in the closure.
  bool holds(const ci::Statement& s) const;
  // How many statements the closure has.
  std::size_t derived_count() const { return derived_count_; }

  // The rule uses deriving the elementary `target` from premise parts,
  // each statement's use once, earliest first; empty for a given one.
  // Throws std::invalid_argument if the target is not derived.
  std::vector<RuleUse> proof(const ci::Statement& target) const;

 private:
  static constexpr std::uint32_t no_statement = UINT32_MAX;

  std::uint32_t index_of(int a, int b, ci::Mask k) const;
  void mark(std::uint32_t e, std::uint32_t first, std::uint32_t second, std::uint32_t sibling);
  // Both of (i,k|L) and (i,j|kL), from (i,j|L) and (i,k|jL).
  void apply(int i, int j, int k, ci::Mask l);
  void visit(std::uint32_t e);

  int n_;
  std::vector<std::uint32_t> pair_of_;  // a * n + b -> pair number, a < b
  std::vector<std::uint8_t> pair_a_, pair_b_;
  std::vector<std::uint32_t> order_;  // 0: not derived; else its place in the order of derivation
  std::vector<std::uint32_t> first_, second_, sibling_;
  std::vector<std::uint32_t> worklist_;
  std::vector<std::uint32_t> touched_;  // the derived ones, to forget them at the next close
  std::size_t derived_count_ = 0;
};

}  // namespace imset::rules
