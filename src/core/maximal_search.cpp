/*
 * Finds the maximal statements that hold by a depth-first search. Each elementary statement marked
 * in `zero` seeds the stack. Each popped statement is tried with one variable outside both sides
 * added to either side, and any enlargement whose parts all hold is pushed unless it was seen
 * before. A statement that no step enlarges is kept, and the kept ones are sorted with
 * written_before at the end.
 */
#include "core/maximal_search.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "language/statement.h"

namespace imset::core {
namespace {

std::uint64_t key(const ci::Statement& s) {
  return std::uint64_t{s.a} | std::uint64_t{s.b} << 16U | std::uint64_t{s.c} << 32U;
}

}  // namespace

bool all_parts_zero(const ci::GroundSet& ground, const std::vector<char>& zero, const ci::Statement& s) {
  bool all = true;
  ci::for_each_part(
      s, [&](ci::Mask pair, ci::Mask k) { all = all && zero[static_cast<std::size_t>(ground.index(pair, k))] != 0; });
  return all;
}

MaximalSearch search_maximal_statements(const ci::GroundSet& ground, const std::vector<char>& zero, std::size_t most) {
  MaximalSearch out;
  std::unordered_set<std::uint64_t> seen;
  std::vector<ci::Statement> stack;
  const auto visit = [&](const ci::Statement& s) {
    if (seen.insert(key(s)).second) stack.push_back(s);
  };
  for (int e = 0; e < ground.elementary_count(); ++e) {
    if (zero[static_cast<std::size_t>(e)] != 0) visit(ground.elementary(e));
  }
  while (!stack.empty()) {
    // The limit is checked before each pop, so the seen count may pass `most` by what the last
    // expansion pushed; what was kept so far is still sorted and returned.
    if (seen.size() > most) {
      out.complete = false;
      break;
    }
    const ci::Statement s = stack.back();
    stack.pop_back();
    bool maximal = true;
    // One step larger: a variable outside both sides added to one of
    // them, moved there from the condition if it was in it.
    for (ci::Mask rest = ground.all() & ~s.a & ~s.b; rest != 0; rest &= rest - 1) {
      // x is the lowest set bit of rest, and rest &= rest − 1 then clears it: rest 0b0110 gives x
      // 0b0010, then x 0b0100.
      const ci::Mask x = rest & (0U - rest);
      for (const ci::Statement& larger :
           {ci::make_statement(s.a | x, s.b, s.c & ~x), ci::make_statement(s.a, s.b | x, s.c & ~x)}) {
        if (!all_parts_zero(ground, zero, larger)) continue;
        maximal = false;
        visit(larger);
      }
    }
    if (maximal) out.maximal.push_back(s);
  }
  std::sort(out.maximal.begin(), out.maximal.end(), language::written_before);
  return out;
}

}  // namespace imset::core
