/*
 * Keeps the LP's rows numbered from 1, as GLPK numbers them, with row_of_ giving each elementary
 * index its row or 0. An elementary imset gets one row however often it is added, while any other
 * statement gets a fresh row holding its chain parts.
 */
#include "implication/lp_rows.h"

namespace imset::implication {

int LpRows::add_elementary(int e) {
  if (row_of(e) != 0) return row_of(e);
  rows_.push_back(Row{ground_.elementary(e), {e}});
  row_of_[static_cast<std::size_t>(e)] = count();
  return count();
}

int LpRows::add_statement(const ci::Statement& s) {
  if (s.elementary()) return add_elementary(ground_.index(s));
  rows_.push_back(Row{s, chain_parts(ground_, s)});
  return count();
}

void LpRows::clear() {
  for (const Row& r : rows_) {
    if (r.parts.size() == 1) row_of_[static_cast<std::size_t>(r.parts.front())] = 0;
  }
  rows_.clear();
}

std::vector<int> LpRows::chain_parts(const ci::GroundSet& ground, const ci::Statement& s) {
  std::vector<int> parts;
  ci::Mask a_before = 0;
  // Each loop drops the lowest set bit with as &= as - 1, and as & (0U - as) isolates that bit.
  // With A = {x} and B = {y,z} the parts are u(x,y|C), then u(x,z|C y).
  for (ci::Mask as = s.a; as != 0; as &= as - 1) {
    const ci::Mask a = as & (0U - as);
    ci::Mask b_before = 0;
    for (ci::Mask bs = s.b; bs != 0; bs &= bs - 1) {
      const ci::Mask b = bs & (0U - bs);
      parts.push_back(ground.index(a | b, s.c | a_before | b_before));
      b_before |= b;
    }
    a_before |= a;
  }
  return parts;
}

}  // namespace imset::implication
