// Close-by-One: every closed set of a closure operator visited once, by a
// depth-first walk in which a closed set B, reached by adding attribute y,
// has the children C = closure(B ∪ block j) for the blocks j > y not in B
// whose closure adds no block before j (C and B agree on the blocks before
// j). Nothing is stored but the path: memory is flat in the number of sets.
//
// The attributes are *blocks* of statements, in order: single statements
// for every model, or the cycles of a renaming's statements for the models
// it fixes (a fixed model is a union of cycles, and the closure of one is
// fixed again, as both closures commute with renaming).
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "models/statement_set.h"
#include "models/towards_canonical.h"

namespace imset::models {

struct Blocks {
  std::vector<StatementSet> block;
  // before[j]: the union of the blocks before j, for j up to size().
  std::vector<StatementSet> before;

  explicit Blocks(std::vector<StatementSet> blocks) : block(std::move(blocks)) {
    StatementSet so_far;
    for (const StatementSet& b : block) {
      before.push_back(so_far);
      so_far = so_far | b;
    }
    before.push_back(so_far);
  }
  std::size_t size() const { return block.size(); }
};

// One walk; `Closer` is SemigraphoidCloser or StructuralCloser, `Prune`
// is EverySet or TowardsCanonical, and `Visit` is called with each closed
// set and its symmetries (1 for every set, or with TowardsCanonical the
// renamings fixing it, 0 if it is not canonical). Sets of more than
// `max_size` statements are not visited, nor what lies beyond them
// (children only grow).
//
// With Fast Close-by-One's pruning: a closure that fails the test at B,
// D = closure(B ∪ block j) adding a block before j that B lacks, is handed
// down, and below B block j is not tried again while D still adds a block
// before j that the set lacks (the closure there holds D).
template <typename Closer, typename Visit, typename Prune = EverySet>
class CloseByOne {
 public:
  CloseByOne(const Closer& closer, const Blocks& blocks, int max_size, Visit& visit)
      : CloseByOne(closer, blocks, max_size, visit, Prune(blocks.size() + 2)) {}
  CloseByOne(const Closer& closer, const Blocks& blocks, int max_size, Visit& visit, Prune prune)
      : closer_(closer),
        prune_(std::move(prune)),
        blocks_(blocks),
        max_size_(max_size),
        visit_(visit),
        frames_(blocks.size() + 2),
        failed_(blocks.size() + 2, std::vector<StatementSet>(blocks.size())),
        children_(blocks.size() + 2) {}

  // The closed set `root` and its subtree through the blocks from `from`
  // on, but only blocks before `until` (the rest of the tree is other
  // walks').
  void walk(const StatementSet& root, std::size_t from, std::size_t until) {
    if (!enter(root, from)) return;
    until_ = until;
    std::fill(failed_[0].begin(), failed_[0].end(), StatementSet{});
    explore(root, from, 0);
  }

  // Makes `root`, reached with blocks from `from` on to add, the walk's
  // top; false if no set below it is to be visited.
  bool enter(const StatementSet& root, std::size_t from) {
    if (!prune_.enter(root & blocks_.before[from], from)) return false;
    closer_.frame_of(root, frames_[0]);
    return true;
  }
  std::size_t root_symmetries(const StatementSet& root) const { return prune_.symmetries_if_canonical(0, root); }

  // Calls child(C, j) for each child of `set` through blocks from `from`
  // to `until` (without going further); `set` must have been entered.
  template <typename Child>
  void children(const StatementSet& set, std::size_t from, std::size_t until, Child child) {
    for (std::size_t j = from; j < until; ++j) {
      const StatementSet& block = blocks_.block[j];
      if (block.is_subset_of(set) || !prune_.open_child(0, (set & blocks_.before[j]) | block, j + 1)) continue;
      const StatementSet closed = closer_.extend(frames_[0], set, block);
      if (passes(set, closed, j)) child(closed, j);
    }
  }

  typename Closer::Frame& root_frame() { return frames_[0]; }

 private:
  bool passes(const StatementSet& set, const StatementSet& closed, std::size_t j) const {
    const StatementSet& before = blocks_.before[j];
    return (closed & before) == (set & before) && closed.size() <= max_size_;
  }

  void explore(const StatementSet& set, std::size_t from, std::size_t depth) {
    visit_(set, prune_.symmetries_if_canonical(depth, set));
    const std::vector<StatementSet>& inherited = failed_[depth];
    std::vector<StatementSet>& failed = failed_[depth + 1];
    auto& children = children_[depth];
    children.clear();
    for (std::size_t j = from; j < until_; ++j) {
      failed[j] = inherited[j];
      const StatementSet& block = blocks_.block[j];
      const StatementSet& before = blocks_.before[j];
      if (block.is_subset_of(set) || !(inherited[j] & before).is_subset_of(set)) continue;
      if (!prune_.open_child(depth, (set & before) | block, j + 1)) continue;
      const StatementSet closed = closer_.extend(frames_[depth], set, block);
      if (passes(set, closed, j)) {
        children.emplace_back(closed, j);
      } else if (!((closed & before) == (set & before))) {
        failed[j] = closed;
      }
    }
    for (const auto& [child, j] : children) {
      prune_.enter_child(depth, j + 1);
      closer_.descend(frames_[depth], child, frames_[depth + 1]);
      explore(child, j + 1, depth + 1);
    }
  }

  const Closer& closer_;
  Prune prune_;
  const Blocks& blocks_;
  int max_size_;
  Visit& visit_;
  std::vector<typename Closer::Frame> frames_;
  // failed_[d][j]: the closure through block j that failed nearest above
  // depth d, or nothing.
  std::vector<std::vector<StatementSet>> failed_;
  std::vector<std::vector<std::pair<StatementSet, std::size_t>>> children_;
  std::size_t until_ = 0;
};

}  // namespace imset::models
