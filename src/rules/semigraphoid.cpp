/*
 * Closes a set of elementary conditional independence statements over n variables under the
 * semigraphoid rules, keeping for each derived statement the two it came from, its sibling and its
 * place in the derivation order, from which proof rebuilds the rule uses. Statements are numbered
 * by pair times 2^(n−2) plus the conditioning set squeezed to n − 2 bits. close must run before
 * holds or proof.
 */
#include "rules/semigraphoid.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "ci/ground_set.h"

namespace imset::rules {
namespace {

ci::Mask bit(int i) { return ci::Mask{1} << i; }
ci::Mask below(int i) { return bit(i) - 1; }

// K without the bits a < b, closed up: the rank of K among the subsets of
// the other N − 2 variables.
ci::Mask squeeze(ci::Mask k, int a, int b) {
  // For a = 1, b = 3 and K = {0, 2, 4} = 0b10101: the bit below a stays 1, the bit between a and b
  // moves down one to 2, the bit above b moves down two to 4, so the rank is 7.
  return (k & below(a)) | ((k >> (a + 1)) & below(b - a - 1)) << a | (k >> (b + 1)) << (b - 1);
}

// The inverse of squeeze.
ci::Mask expand(ci::Mask s, int a, int b) {
  // Rank 7 with a = 1, b = 3 gives back 0b10101.
  return (s & below(a)) | ((s >> a) & below(b - a - 1)) << (a + 1) | (s >> (b - 1)) << (b + 1);
}

}  // namespace

SemigraphoidClosure::SemigraphoidClosure(int n) : n_(n) {
  if (n < ci::min_variables || n > max_variables) {
    throw std::invalid_argument("the semigraphoid closure is built for 2 to " + std::to_string(max_variables) +
                                " variables, not " + std::to_string(n));
  }
  const auto width = static_cast<std::size_t>(n);
  pair_of_.assign(width * width, 0);
  for (int a = 0; a < n; ++a) {
    for (int b = a + 1; b < n; ++b) {
      pair_of_[static_cast<std::size_t>(a) * width + static_cast<std::size_t>(b)] =
          static_cast<std::uint32_t>(pair_a_.size());
      pair_a_.push_back(static_cast<std::uint8_t>(a));
      pair_b_.push_back(static_cast<std::uint8_t>(b));
    }
  }
  // n(n − 1)/2 pairs, each with 2^(n−2) conditioning sets: 10 × 8 = 80 statements for n = 5.
  const std::size_t count = pair_a_.size() << (n - 2);
  order_.assign(count, 0);
  first_.assign(count, no_statement);
  second_.assign(count, no_statement);
  sibling_.assign(count, no_statement);
}

std::uint32_t SemigraphoidClosure::index_of(int a, int b, ci::Mask k) const {
  if (a > b) std::swap(a, b);
  const std::size_t pair = static_cast<std::size_t>(a) * static_cast<std::size_t>(n_) + static_cast<std::size_t>(b);
  return pair_of_[pair] << (n_ - 2) | squeeze(k, a, b);
}

ci::Statement SemigraphoidClosure::elementary(std::size_t e) const {
  const std::size_t pair = e >> (n_ - 2);
  const int a = pair_a_[pair];
  const int b = pair_b_[pair];
  const auto rank = static_cast<ci::Mask>(e & below(n_ - 2));
  return {bit(a), bit(b), expand(rank, a, b)};
}

std::size_t SemigraphoidClosure::index(const ci::Statement& elementary) const {
  // Throws for a statement that is not elementary or not over the n variables.
  if (!elementary.elementary() || !ci::valid_over(n_, elementary)) {
    throw std::invalid_argument("not an elementary statement over n");
  }
  return index_of(std::countr_zero(elementary.a), std::countr_zero(elementary.b), elementary.c);
}

bool SemigraphoidClosure::holds(const ci::Statement& s) const {
  bool all = true;
  // Holds when each elementary part was derived; the pair mask's lowest and highest bits give the
  // part's two variables.
  ci::for_each_part(s, [&](ci::Mask pair, ci::Mask k) {
    all = all && derived(index_of(std::countr_zero(pair), 31 - std::countl_zero(pair), k));
  });
  return all;
}

void SemigraphoidClosure::mark(std::uint32_t e, std::uint32_t first, std::uint32_t second, std::uint32_t sibling) {
  // Numbers derivations from 1, leaving 0 for the entries close resets; each caller marks only a
  // statement not yet derived, so each is pushed once.
  order_[e] = static_cast<std::uint32_t>(++derived_count_);
  first_[e] = first;
  second_[e] = second;
  sibling_[e] = sibling;
  worklist_.push_back(e);
  touched_.push_back(e);
}

void SemigraphoidClosure::apply(int i, int j, int k, ci::Mask l) {
  // From (i,j|L) and (i,k|jL) the rules give (i,jk|L) by contraction, then (i,k|L) by
  // decomposition and (i,j|kL) by weak union; each derived one names the other as its sibling.
  const std::uint32_t first = index_of(i, j, l);
  const std::uint32_t second = index_of(i, k, l | bit(j));
  const std::uint32_t ik = index_of(i, k, l);
  const std::uint32_t ij_k = index_of(i, j, l | bit(k));
  if (!derived(ik)) mark(ik, first, second, ij_k);
  if (!derived(ij_k)) mark(ij_k, first, second, ik);
}

// e = (x,y|M) completes (i,o|M) ∧ (i,k|oM) for k outside xyM, and
// (i,j|L) ∧ (i,o|jL) for j in M, L = M − j, with i either of x, y.
void SemigraphoidClosure::visit(std::uint32_t e) {
  const ci::Statement s = elementary(e);
  const int x = std::countr_zero(s.a);
  const int y = std::countr_zero(s.b);
  const ci::Mask m = s.c;
  const ci::Mask outside = ((bit(n_) - 1) & ~(m | s.a | s.b));
  // e may be either premise: the first loop takes it as (i,o|M) beside a derived (i,k|oM), the
  // second as (i,o|jL) beside a derived (i,j|L); both i = x and i = y are tried.
  for (const auto& [i, o] : {std::pair{x, y}, std::pair{y, x}}) {
    for (ci::Mask rest = outside; rest != 0; rest &= rest - 1) {
      const int k = std::countr_zero(rest);
      if (derived(index_of(i, k, m | bit(o)))) apply(i, o, k, m);
    }
    for (ci::Mask rest = m; rest != 0; rest &= rest - 1) {
      const int j = std::countr_zero(rest);
      if (derived(index_of(i, j, m & ~bit(j)))) apply(i, j, o, m & ~bit(j));
    }
  }
}

void SemigraphoidClosure::close(std::span<const ci::Statement> premises) {
  // Clearing only the touched entries spares resetting every array on each close.
  for (const std::uint32_t e : touched_) {
    order_[e] = 0;
    first_[e] = second_[e] = sibling_[e] = no_statement;
  }
  touched_.clear();
  worklist_.clear();
  derived_count_ = 0;
  for (const ci::Statement& p : premises) {
    if (!ci::valid_over(n_, p)) throw std::invalid_argument("a premise is not a statement over n");
    ci::for_each_part(p, [&](ci::Mask pair, ci::Mask k) {
      const std::uint32_t e = index_of(std::countr_zero(pair), 31 - std::countl_zero(pair), k);
      if (!derived(e)) mark(e, no_statement, no_statement, no_statement);
    });
  }
  // A pair of premises is found by whichever of the two is visited after the other was derived.
  while (!worklist_.empty()) {
    const std::uint32_t e = worklist_.back();
    worklist_.pop_back();
    visit(e);
  }
}

std::vector<RuleUse> SemigraphoidClosure::proof(const ci::Statement& target) const {
  const std::size_t t = index(target);
  if (!derived(t)) throw std::invalid_argument("a proof asked for a statement not derived");
  std::vector<std::uint32_t> used;
  std::unordered_set<std::uint32_t> seen;
  std::vector<std::uint32_t> stack{static_cast<std::uint32_t>(t)};
  while (!stack.empty()) {
    const std::uint32_t e = stack.back();
    stack.pop_back();
    // Premises, whose first_ is no_statement, and statements already taken add no use.
    if (first_[e] == no_statement || !seen.insert(e).second) continue;
    used.push_back(e);
    stack.push_back(first_[e]);
    stack.push_back(second_[e]);
  }
  // Sorting by order_ puts each use after the uses that derived its two inputs.
  std::sort(used.begin(), used.end(), [&](std::uint32_t p, std::uint32_t q) { return order_[p] < order_[q]; });
  std::vector<RuleUse> uses;
  uses.reserve(used.size());
  for (const std::uint32_t e : used) {
    uses.push_back({elementary(e), elementary(sibling_[e]), elementary(first_[e]), elementary(second_[e])});
  }
  return uses;
}

}  // namespace imset::rules
