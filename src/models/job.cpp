/*
 * Builds a job (its closer, its root as the closure of the contained statements, its terms and its
 * shards), then runs shards, lists models or samples the count. Shards are planned by rerunning
 * the walk over ever longer prefixes of blocks until the top holds enough sets, and splitting each
 * top set while its root is small. Every walk takes its closer and pruning from with_walk, and
 * each visited model adds weight_of its symmetries to the count for its size.
 */
#include "models/job.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace imset::models {
namespace {

std::variant<SemigraphoidCloser, StructuralCloser> make_closer(const JobSettings& settings,
                                                               const rays::RayIndex* rays) {
  // Semigraphoid closure needs no rays; structural closure is built from the distinct ray zero
  // sets over n variables.
  if (settings.rules == Rules::semigraphoid) return SemigraphoidCloser(settings.n);
  if (rays == nullptr) throw std::invalid_argument("structural models need the rays");
  return StructuralCloser(settings.n, ray_zero_sets(*rays, settings.n));
}

std::vector<StatementSet> single_statements(int count) {
  std::vector<StatementSet> singles;
  singles.reserve(static_cast<std::size_t>(count));
  // Block e is statement e alone, so the blocks keep the statements' order.
  for (int e = 0; e < count; ++e) singles.push_back(StatementSet::of(e));
  return singles;
}

// Calls body with the job's closer, whichever kind it is.
template <typename Body>
void with_closer(const std::variant<SemigraphoidCloser, StructuralCloser>& closer, Body body) {
  // std::visit instantiates the body for each closer type, so the walk templates see the concrete
  // closer and its Frame.
  std::visit([&](const auto& c) { body(c); }, closer);
}

// Knuth's estimate of a term's count from one random path down its tree,
// with the child taken with probability in proportion to the square root
// of 2^(the blocks after its own that it lacks), a bound on its subtree's
// size: the tree is lopsided (the first blocks' subtrees hold most sets),
// and the closer the chances follow the sizes the smaller the variance
// (the square root did best over four variables: the bound itself overweights
// the first children, uniform chances underweight them, and both leave
// intervals that miss the count). Unbiased for any chances: each node
// counts its weight (weight_of its symmetries) / (the chance of the path
// to it).
template <typename Closer, typename Prune, typename Weight>
double path_estimate(const Closer& closer, const Prune& prune, const Term& term, std::mt19937_64& random,
                     const StatementSet& root, int max_size, const Weight& weight_of) {
  auto none = [](const StatementSet&, std::size_t) {};
  // A walk whose visit does nothing: only enter, children and root_symmetries are used, one node
  // at a time.
  CloseByOne walk(closer, term.blocks, max_size, none, prune);
  StatementSet node = root;
  std::size_t from = 0;
  double inverse_chance = 1;
  double size = 0;
  std::vector<std::pair<StatementSet, std::size_t>> children;
  std::vector<double> weights;
  for (;;) {
    // When pruning rules out everything below the node, the path ends and adds nothing more.
    if (!walk.enter(node, from)) return size;
    // The node counts its weight times the inverse chance of the path to it; the root's chance is
    // 1.
    size += inverse_chance * static_cast<double>(weight_of(walk.root_symmetries(node)));
    children.clear();
    walk.children(node, from, term.blocks.size(),
                  [&](const StatementSet& c, std::size_t j) { children.emplace_back(c, j); });
    if (children.empty()) return size;
    weights.clear();
    for (const auto& [child, j] : children) {
      int lacking = 0;
      // Counts the blocks after the child's own block that the child does not yet hold.
      for (std::size_t k = j + 1; k < term.blocks.size(); ++k)
        lacking += term.blocks.block[k].is_subset_of(child) ? 0 : 1;
      // Scaled by 2^(-blocks / 2) so that no weight overflows.
      weights.push_back(std::exp2(0.5 * (lacking - static_cast<double>(term.blocks.size()))));
    }
    // discrete_distribution normalises the weights, so the common scale factor cancels.
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    const std::size_t i = pick(random);
    double sum = 0;
    for (const double w : weights) sum += w;
    // Multiplies by 1/p of the pick: with weights 1 and 3, taking the second multiplies by 4/3,
    // the first by 4.
    inverse_chance *= sum / weights[i];
    node = children[i].first;
    // As in the full walk, the child goes on from the block after the one that made it.
    from = children[i].second + 1;
  }
}

}  // namespace

// At 0 the size test in add_shard always holds, so below four variables shards are never split.
int split_below(int n) { return n < 4 ? 0 : n == 4 ? 2 : 3; }

std::size_t shard_target(int n) {
  switch (n) {
    case 2:
      return 1;
    case 3:
      return 8;
    case 4:
      return 64;
    default:
      return 10000;
  }
}

Job::Job(const JobSettings& settings, const rays::RayIndex* rays)
    : settings_(settings), closer_(make_closer(settings, rays)), renamings_(settings.n) {
  statement_count_ = renamings_.statement_count();
  if (settings.up_to_renaming && !settings.containing.empty()) {
    throw std::invalid_argument("models holding given statements are not counted up to renaming");
  }
  // With nothing contained this is the closure of the empty set, the least model.
  root_ = close(settings.containing);
  canonical_walk_ = settings.canonical_walk && settings.containing.empty();
  // One term of single statements; the canonical walk accounts for renaming through weight_of, so
  // the divisor stays 1.
  if (!settings.up_to_renaming || canonical_walk_) {
    terms_.push_back({1, 0, Blocks(single_statements(statement_count_))});
  } else {
    // Burnside's sum: one term per class of renamings, weighted by the class size; renaming 0's
    // class walks single statements, every other class the cycles of its representative.
    for (const RenamingClass& c : renaming_classes(renamings_)) {
      Blocks blocks = c.representative == 0 ? Blocks(single_statements(statement_count_))
                                            : Blocks(statement_cycles(renamings_, c.representative));
      terms_.push_back({c.size, c.representative, std::move(blocks)});
    }
    divisor_ = renamings_.size();
  }
  // Planned once all terms exist, because each shard records the index of its term.
  for (std::size_t t = 0; t < terms_.size(); ++t) plan_shards(t);
}

TowardsCanonical Job::towards_canonical() const {
  // Sized like the walk's frames, blocks plus two, since the canonical walk uses single-statement
  // blocks.
  return TowardsCanonical(renamings_, static_cast<std::size_t>(statement_count_) + 2);
}

template <typename Body>
void Job::with_walk(Body body) const {
  with_closer(closer_, [&](const auto& closer) {
    // A fresh pruning per call, so each walk keeps its own state.
    if (canonical_walk_) {
      body(closer, towards_canonical());
    } else {
      body(closer, EverySet(0));
    }
  });
}

std::uint64_t Job::weight_of(std::size_t symmetries, const Term& term) const {
  // Without the canonical walk every visited model counts its term's weight.
  if (!canonical_walk_) return term.weight;
  if (symmetries == 0) return 0;
  // A canonical model stands for its orbit, renamings / symmetries models: with 24 renamings and 2
  // fixing it, 12.
  return settings_.up_to_renaming ? 1 : renamings_.size() / symmetries;
}

StatementSet Job::close(const StatementSet& set) const {
  return std::visit([&](const auto& c) { return c.close(set); }, closer_);
}

void Job::plan_shards(std::size_t t) {
  Term& term = terms_[t];
  const std::size_t target = shard_target(settings_.n);
  std::vector<StatementSet> top;
  with_walk([&](const auto& closer, const auto& prune) {
    auto keep = [&](const StatementSet& s, std::size_t) { top.push_back(s); };
    // Without the size limit: the shards are the same for every limit.
    CloseByOne walk(closer, term.blocks, statement_count_, keep, prune);
    // Prefix 0 reaches only the root, and each longer prefix reruns the walk to a deeper top,
    // until the top has target sets or every block is in the prefix.
    for (std::size_t prefix = 0;; ++prefix) {
      top.clear();
      walk.walk(root_, 0, prefix);
      if (top.size() >= target || prefix == term.blocks.size()) {
        term.prefix = prefix;
        break;
      }
    }
    // Each top set's subtree is continued by the blocks from the prefix on.
    for (const StatementSet& s : top) add_shard(closer, prune, t, s, term.prefix);
  });
}

template <typename Closer, typename Prune>
void Job::add_shard(const Closer& closer, const Prune& prune, std::size_t t, const StatementSet& root,
                    std::size_t from) {
  const Term& term = terms_[t];
  const auto end = static_cast<std::uint32_t>(term.blocks.size());
  // The shard stays whole once its root is split_below statements above the job's root (3 at five
  // variables), or when no blocks are left.
  if (root.size() >= root_.size() + split_below(settings_.n) || from >= end) {
    shards_.push_back({static_cast<std::uint32_t>(t), static_cast<std::uint32_t>(from), root});
    return;
  }
  // A shard starting at the last block tries no block, so it holds the root alone.
  shards_.push_back({static_cast<std::uint32_t>(t), end, root});  // the root alone
  std::vector<std::pair<StatementSet, std::size_t>> children;
  auto none = [](const StatementSet&, std::size_t) {};
  CloseByOne walk(closer, term.blocks, statement_count_, none, prune);
  if (!walk.enter(root, from)) return;
  walk.children(root, from, end, [&](const StatementSet& c, std::size_t j) { children.emplace_back(c, j); });
  // Each child goes on from the block after its own, so the root shard and the child shards
  // together cover the subtree once.
  for (const auto& [child, j] : children) add_shard(closer, prune, t, child, j + 1);
}

Counts Job::run_shard(std::size_t i) const {
  Counts counts;
  (void)run_shard_until(i, std::chrono::steady_clock::time_point::max(), counts);
  return counts;
}

bool Job::run_shard_until(std::size_t i, std::chrono::steady_clock::time_point deadline, Counts& counts) const {
  const Shard& s = shards_.at(i);
  const Term& term = terms_[s.term];
  // One slot per possible size, from 0 to every statement.
  counts.assign(static_cast<std::size_t>(statement_count_) + 1, 0);
  // The subtree only grows, so a root above the limit leaves every count at zero.
  if (s.root.size() > settings_.max_size) return true;
  // Thrown from inside the visit callback to unwind the recursive walk at once.
  struct OutOfTime {};
  const bool timed = deadline != std::chrono::steady_clock::time_point::max();
  std::uint64_t visited = 0;
  try {
    with_walk([&](const auto& closer, const auto& prune) {
      auto count = [&](const StatementSet& model, std::size_t symmetries) {
        counts[static_cast<std::size_t>(model.size())] += weight_of(symmetries, term);
        // The clock is read only every 1024 visits.
        if (timed && (++visited & 0x3FFU) == 0 && std::chrono::steady_clock::now() > deadline) throw OutOfTime{};
      };
      CloseByOne walk(closer, term.blocks, settings_.max_size, count, prune);
      walk.walk(s.root, s.from, term.blocks.size());
    });
  } catch (const OutOfTime&) {
    return false;
  }
  return true;
}

void Job::for_each_model(const std::function<void(const StatementSet&)>& visit) const {
  if (root_.size() > settings_.max_size) return;
  const Term& term = terms_[0];
  // Every model is listed one by one, so the canonical walk serves only
  // up to renaming; there the symmetries say which models are canonical.
  const bool orbits = settings_.up_to_renaming;
  with_closer(closer_, [&](const auto& closer) {
    if (orbits && canonical_walk_) {
      auto each = [&](const StatementSet& model, std::size_t symmetries) {
        // The canonical walk gives 0 symmetries to the models it passes by, so only orbit
        // representatives are listed.
        if (symmetries != 0) visit(model);
      };
      CloseByOne walk(closer, term.blocks, settings_.max_size, each, towards_canonical());
      walk.walk(root_, 0, term.blocks.size());
    } else {
      auto each = [&](const StatementSet& model, std::size_t) {
        // Here every model is walked, so up to renaming each one is tested for being canonical.
        if (!orbits || renamings_.canonical(model)) visit(model);
      };
      CloseByOne walk(closer, term.blocks, settings_.max_size, each);
      walk.walk(root_, 0, term.blocks.size());
    }
  });
}

double Job::sample(std::mt19937_64& random) const {
  double total = 0;
  if (root_.size() > settings_.max_size) return 0;
  for (const Term& term : terms_) {
    with_walk([&](const auto& closer, const auto& prune) {
      auto weight = [&](std::size_t symmetries) { return weight_of(symmetries, term); };
      // One random path per term, summed and divided by the divisor like the exact counts.
      total += path_estimate(closer, prune, term, random, root_, settings_.max_size, weight);
    });
  }
  return total / static_cast<double>(divisor_);
}

Counts finish_counts(const Counts& weighted, std::uint64_t divisor) {
  Counts counts(weighted.size(), 0);
  for (std::size_t k = 0; k < weighted.size(); ++k) {
    // Each size's weighted sum must divide exactly; a remainder throws rather than rounding.
    if (weighted[k] % divisor != 0) {
      throw std::logic_error("the weighted count of size " + std::to_string(k) + " is not a multiple of " +
                             std::to_string(divisor));
    }
    counts[k] = weighted[k] / divisor;
  }
  return counts;
}

void add_counts(Counts& a, const Counts& b) {
  // The shorter a is padded with zeros; any tail of a beyond b is left as it is.
  if (a.size() < b.size()) a.resize(b.size(), 0);
  for (std::size_t k = 0; k < b.size(); ++k) a[k] += b[k];
}

}  // namespace imset::models
