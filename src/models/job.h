// One count (or list) of models: which closure, how many variables,
// whether up to renaming, and its split into shards.
//
// The count walks to the canonical models only (the least of each orbit
// under renaming, TowardsCanonical) and counts each once up to renaming,
// or n!/(the renamings fixing it) times for every model: it visits about
// one model in n! of those there are. Models holding given statements are
// not closed under renaming; they are walked to one by one.
//
// The second way, every model walked to: up to renaming the count is
// Burnside's, the orbits the average over the n! renamings of the models
// each one fixes, and renamings of one cycle type fix equally many. So the count has one *term* per class of
// renamings, its class size times the models its representative fixes,
// and the sum is divided by n!. The identity's term is the plain count.
//
// A term's walk is split in *shards*: the closed sets reached by the
// first `prefix` blocks alone (the top of the tree), each with the part
// of its subtree reached through the later blocks. Every closed set is in
// exactly one shard, the one of its first `prefix` blocks' closure. A
// shard whose root has few statements holds many sets (the one of the
// empty prefix a quarter of all, over five variables), so it is split
// again: its root alone, and each child's subtree a shard of its own,
// until the roots have `split_below(n)` statements more than the job's.
// The shards are the same for the same job on every machine.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <variant>
#include <vector>

#include "models/closures.h"
#include "models/enumeration.h"
#include "models/renamings.h"

namespace imset::models {

struct JobSettings {
  int n = 4;
  Rules rules = Rules::structural;
  bool up_to_renaming = false;
  StatementSet containing;  // only the models holding these
  int max_size = 80;        // only the models of at most this many statements
  // Walk to the canonical models only, when nothing is to be contained;
  // false walks to every model (and sums Burnside's terms up to renaming).
  bool canonical_walk = true;
};

// Models by their number of statements: counts[k] have k statements.
using Counts = std::vector<std::uint64_t>;

struct Term {
  std::uint64_t weight;  // the class's size; 1 without renaming
  std::size_t renaming;  // its representative
  Blocks blocks;
  std::size_t prefix = 0;  // the shards split the walk over the blocks before this
};

struct Shard {
  std::uint32_t term;
  std::uint32_t from;  // the root and its subtree through the blocks from here on
  StatementSet root;
};

// How many shards a term is split into at least, when it has as many
// closed sets: at five variables enough to spread over hundreds of cores.
std::size_t shard_target(int n);
// Shards whose root has fewer statements than this more than the job's
// root are split into their root and their children's subtrees.
int split_below(int n);

class Job {
 public:
  // `rays` is needed for structural models; up to renaming `containing`
  // must be empty (std::invalid_argument otherwise).
  Job(const JobSettings& settings, const rays::RayIndex* rays);

  const JobSettings& settings() const { return settings_; }
  // Whether this job walks to the canonical models only.
  bool canonical_walk() const { return canonical_walk_; }
  int statement_count() const { return statement_count_; }
  // What the terms' sum is divided by: n! up to renaming, else 1.
  std::uint64_t divisor() const { return divisor_; }
  const std::vector<Term>& terms() const { return terms_; }
  std::size_t shard_count() const { return shards_.size(); }
  const Shard& shard(std::size_t i) const { return shards_[i]; }
  // The closure of a set under the job's rules.
  StatementSet close(const StatementSet& set) const;

  // A shard's models by size, times its term's weight.
  Counts run_shard(std::size_t i) const;
  // The same, stopped at the deadline if it is not done by then (for
  // benchmarks that sample shards): false, and the models visited so far.
  bool run_shard_until(std::size_t i, std::chrono::steady_clock::time_point deadline, Counts& counts) const;
  // Every model holding `containing`, up to max_size, in walk order; up to
  // renaming, the least of each orbit.
  void for_each_model(const std::function<void(const StatementSet&)>& visit) const;
  // One unbiased sample of the count (Knuth's estimate of a tree's size
  // from one random path, for each term), to be averaged.
  double sample(std::mt19937_64& random) const;

 private:
  void plan_shards(std::size_t t);
  // Adds the shard (root, from) of term t, split while its root is small.
  template <typename Closer, typename Prune>
  void add_shard(const Closer& closer, const Prune& prune, std::size_t t, const StatementSet& root, std::size_t from);
  TowardsCanonical towards_canonical() const;
  // Calls body(closer, prune) with the job's closer and its walk's pruning.
  template <typename Body>
  void with_walk(Body body) const;
  // What a model visited in a term adds to its count, given its
  // symmetries (0 for one the canonical walk passes by).
  std::uint64_t weight_of(std::size_t symmetries, const Term& term) const;

  JobSettings settings_;
  int statement_count_;
  std::uint64_t divisor_ = 1;
  bool canonical_walk_ = false;
  std::variant<SemigraphoidCloser, StructuralCloser> closer_;
  Renamings renamings_;
  StatementSet root_;
  std::vector<Term> terms_;
  std::vector<Shard> shards_;
};

// Weighted counts summed over shards, divided by the divisor: the models
// by size. Throws std::logic_error if a sum does not divide (a fault).
Counts finish_counts(const Counts& weighted, std::uint64_t divisor);
// a += b, sizes padded.
void add_counts(Counts& a, const Counts& b);

}  // namespace imset::models
