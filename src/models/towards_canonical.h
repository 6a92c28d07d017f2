// Walking to the canonical models only: the least of each orbit under
// renaming (StatementSet's order, where the lesser set holds the first
// statement two sets differ in).
//
// Below a closed set reached through statement j every set has the same
// statements before j + 1, its *prefix*. When a renaming maps the prefix
// to a set smaller there already, every set below is larger than its image:
// none is canonical, and the walk leaves the subtree before closing it. A
// canonical set's path is never left, so each orbit is visited once.
//
// A renaming that makes the prefix larger, at a statement whose image and
// the images before it are decided by the prefix alone, makes every set
// below larger too: it can neither outrun nor fix any of them. Each depth
// keeps only the renamings still *open*, so deep in the walk a few of the
// n! are tried.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "models/renamings.h"
#include "models/statement_set.h"

namespace imset::models {

// Every closed set is walked to, each counting once (the walk calls
// these as it calls TowardsCanonical's).
struct EverySet {
  explicit EverySet(std::size_t /*depths*/) {}
  static bool enter(const StatementSet& /*prefix*/, std::size_t /*end*/) { return true; }
  static bool open_child(std::size_t /*depth*/, const StatementSet& /*prefix*/, std::size_t /*end*/) { return true; }
  static void enter_child(std::size_t /*depth*/, std::size_t /*end*/) {}
  static std::size_t symmetries_if_canonical(std::size_t /*depth*/, const StatementSet& /*set*/) { return 1; }
};

class TowardsCanonical {
 public:
  // For walks of at most `depths` levels over single statements.
  TowardsCanonical(const Renamings& renamings, std::size_t depths);

  // The walk's root (depth 0) with its prefix, the statements before
  // `end`: keeps the renamings still open; false if one outruns the prefix.
  bool enter(const StatementSet& prefix, std::size_t end);
  // The same for a child of the node at `depth`, reached through
  // statement end - 1, before it is closed: its renamings are kept until
  // enter_child makes it the node at depth + 1.
  bool open_child(std::size_t depth, const StatementSet& prefix, std::size_t end);
  void enter_child(std::size_t depth, std::size_t end) { current_[depth + 1] = &children_open_[depth][end - 1]; }
  // 0 if `set`, a set at `depth`, is not canonical, else the renamings
  // fixing it (the identity too).
  std::size_t symmetries_if_canonical(std::size_t depth, const StatementSet& set) const;

 private:
  enum class Verdict { outruns, larger_for_good, open };
  // A set as one byte per statement, 0 or 1: the comparisons below look
  // statements up in no particular order.
  using Held = std::array<std::uint8_t, 128>;
  static void spread(const StatementSet& set, Held& held);
  Verdict compare(std::size_t renaming, const Held& prefix, std::size_t end) const;
  // The renamings of `from` still open for the prefix; false if one outruns it.
  bool filter(const std::vector<std::uint8_t>& from, const StatementSet& prefix, std::size_t end,
              std::vector<std::uint8_t>& open) const;

  const Renamings* renamings_;
  std::size_t count_;
  // Per renaming and statement k, the greatest of the statements mapped to
  // 0..k: the image up to k is decided by the statements below that + 1.
  std::vector<std::uint8_t> greatest_preimage_;
  // Renamings by index (n! ≤ 120): all but the identity; those open at
  // the root; per depth and statement, those open at the child through the
  // statement; and per depth, the node's.
  std::vector<std::uint8_t> all_;
  std::vector<std::uint8_t> root_open_;
  std::vector<std::vector<std::vector<std::uint8_t>>> children_open_;
  std::vector<const std::vector<std::uint8_t>*> current_;
};

}  // namespace imset::models
