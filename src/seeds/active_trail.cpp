#include "seeds/active_trail.h"

#include <bit>
#include <deque>

namespace imset::seeds {
namespace {

ci::Mask bit(int i) { return ci::Mask{1} << i; }

struct Graph {
  const std::vector<ci::Mask>& parents;
  std::vector<ci::Mask> children;
  ci::Mask k;
  ci::Mask ancestors_of_k;  // K and every ancestor of a variable in K

  Graph(const std::vector<ci::Mask>& parents_of, ci::Mask given)
      : parents(parents_of), children(parents_of.size(), 0), k(given), ancestors_of_k(given) {
    for (std::size_t v = 0; v < parents.size(); ++v) {
      for (ci::Mask p = parents[v]; p != 0; p &= p - 1)
        children[static_cast<std::size_t>(std::countr_zero(p))] |= bit(static_cast<int>(v));
    }
    for (auto v = static_cast<int>(parents.size()) - 1; v >= 0; --v) {
      if ((ancestors_of_k & bit(v)) != 0) ancestors_of_k |= parents[static_cast<std::size_t>(v)];
    }
  }
};

// A walk's state: a variable, and whether it was reached going up an
// edge (from a child) or down one (from a parent).
struct State {
  int variable;
  bool down;
  int index() const { return 2 * variable + (down ? 1 : 0); }
};

// Adds a directed path from the collider c down to K (through ancestors
// of K only, so one exists) to `used`.
void add_path_into_k(const Graph& graph, int c, std::vector<ci::Mask>& used) {
  std::vector<int> from(graph.parents.size(), -1);
  std::deque<int> queue{c};
  from[static_cast<std::size_t>(c)] = c;
  while (!queue.empty()) {
    const int v = queue.front();
    queue.pop_front();
    if ((graph.k & bit(v)) != 0) {
      for (int at = v; at != c; at = from[static_cast<std::size_t>(at)]) {
        used[static_cast<std::size_t>(at)] |= bit(from[static_cast<std::size_t>(at)]);
      }
      return;
    }
    for (ci::Mask ch = graph.children[static_cast<std::size_t>(v)] & graph.ancestors_of_k; ch != 0; ch &= ch - 1) {
      const int w = std::countr_zero(ch);
      if (from[static_cast<std::size_t>(w)] >= 0) continue;
      from[static_cast<std::size_t>(w)] = v;
      queue.push_back(w);
    }
  }
}

// The edges of the walk ending at `end`, read back through `from`.
std::vector<ci::Mask> walk_edges(const Graph& graph, const std::vector<int>& from, State end) {
  std::vector<ci::Mask> used(graph.parents.size(), 0);
  for (State at = end; from[static_cast<std::size_t>(at.index())] >= 0;) {
    const int previous = from[static_cast<std::size_t>(at.index())];
    const State before{previous / 2, previous % 2 == 1};
    if (at.down) {
      used[static_cast<std::size_t>(at.variable)] |= bit(before.variable);
    } else {
      used[static_cast<std::size_t>(before.variable)] |= bit(at.variable);
      // Down into `before`, then up out of it: a collider.
      if (before.down && (graph.k & bit(before.variable)) == 0) add_path_into_k(graph, before.variable, used);
    }
    at = before;
  }
  return used;
}

}  // namespace

std::optional<std::vector<ci::Mask>> active_edges(const std::vector<ci::Mask>& parents, const ci::Statement& target) {
  const Graph graph(parents, target.c);
  const int a = std::countr_zero(target.a);
  const int b = std::countr_zero(target.b);
  // -2: not reached; -1: the start.
  std::vector<int> from(2 * parents.size(), -2);
  std::deque<State> queue{State{a, false}};
  from[static_cast<std::size_t>(State{a, false}.index())] = -1;
  while (!queue.empty()) {
    const State at = queue.front();
    queue.pop_front();
    if (at.variable == b) return walk_edges(graph, from, at);
    const bool in_k = (graph.k & bit(at.variable)) != 0;
    // Up to a parent: on from a child through a variable not in K, or
    // through a collider that is an ancestor of K.
    const bool up = at.down ? (graph.ancestors_of_k & bit(at.variable)) != 0 : !in_k;
    const ci::Mask next_up = up ? parents[static_cast<std::size_t>(at.variable)] : 0;
    const ci::Mask next_down = in_k ? 0 : graph.children[static_cast<std::size_t>(at.variable)];
    for (int way = 0; way < 2; ++way) {
      for (ci::Mask m = way == 0 ? next_up : next_down; m != 0; m &= m - 1) {
        const State next{std::countr_zero(m), way == 1};
        if (from[static_cast<std::size_t>(next.index())] != -2) continue;
        from[static_cast<std::size_t>(next.index())] = at.index();
        queue.push_back(next);
      }
    }
  }
  return std::nullopt;
}

}  // namespace imset::seeds
