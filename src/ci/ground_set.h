// The ground set {0..N-1} and its elementary imsets u(a,b|K) = δ(abK) +
// δ(K) − δ(aK) − δ(bK), a < b, K ⊆ N∖{a,b}: C(N,2)·2^(N−2) of them,
// numbered pair by pair (a,b in lexicographic order), K ascending as a
// mask within each pair. A set function is a vector over the 2^N subsets,
// indexed by mask.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "ci/statement.h"
#include "ci/variables.h"

namespace imset::ci {

// Fewer than two variables have no elementary imset.
inline constexpr int min_variables = 2;

// Whether s is a statement over {0..n-1}: A and B nonempty and disjoint, C
// disjoint from both, every element below n.
bool valid_over(int n, const Statement& s);

// One of the four subsets of an elementary imset, with its coefficient.
struct SignedSubset {
  Mask subset;
  int sign;
};

// The four subsets of u(a,b|K), all distinct: +abK, +K, −aK, −bK. This is
// the one place the formula is written.
constexpr std::array<SignedSubset, 4> imset_terms(const Statement& u) {
  return {{{u.a | u.b | u.c, 1}, {u.c, 1}, {u.a | u.c, -1}, {u.b | u.c, -1}}};
}

// v += c·u(a,b|K) on the subsets, in any number type.
template <typename Number, typename Coefficient>
void add_imset(std::vector<Number>& v, const Statement& u, const Coefficient& c) {
  for (const SignedSubset& t : imset_terms(u)) {
    if (t.sign > 0) {
      v[t.subset] += c;
    } else {
      v[t.subset] -= c;
    }
  }
}

// <m, u(a,b|K)>, the product of a set function with an elementary imset.
template <typename Number>
Number imset_product(const std::vector<Number>& m, const Statement& u) {
  const auto [abk, k, ak, bk] = imset_terms(u);
  return m[abk.subset] + m[k.subset] - m[ak.subset] - m[bk.subset];
}

class GroundSet {
 public:
  // Throws std::invalid_argument for n outside [min_variables, max_variables].
  explicit GroundSet(int n);

  int n() const { return n_; }
  Mask all() const { return (Mask{1} << n_) - 1; }
  int subset_count() const { return 1 << n_; }
  int elementary_count() const { return static_cast<int>(elementary_.size()); }
  // The elementary statement of index e: a and b single bits, a < b, c = K.
  const Statement& elementary(int e) const { return elementary_[static_cast<std::size_t>(e)]; }
  // The index of a,b|K given the pair's bits and K; -1 if it is not one.
  int index(Mask pair, Mask k) const;
  int index(const Statement& elementary) const { return index(elementary.a | elementary.b, elementary.c); }
  // The indices of a statement's elementary parts. Throws
  // std::invalid_argument if it is not a statement over the ground set.
  std::vector<int> parts(const Statement& s) const;
  // By elementary index, 1 for each part of one of the statements (the
  // premises' parts, say), 0 for the others.
  std::vector<char> part_marks(std::span<const Statement> statements) const;

 private:
  int n_;
  std::vector<Statement> elementary_;
  std::vector<int> pair_number_;  // a * n + b -> number of the pair
  std::vector<int> index_;        // pair number * 2^n + K -> index
};

}  // namespace imset::ci
