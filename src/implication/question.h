// One question to the engine while it is being answered (its premises,
// the rows it asks about now, its deadline and what it has tried), and
// the answers one step of it can give.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "ci/statement.h"
#include "lp/deadline.h"
#include "trust/check.h"

namespace imset::implication {

// Where a model came from: the convex seeds, the linear equations along
// the premises' graph, a marginal's question, the LP over all N.
enum class ModelSource : unsigned char { seeds, linear, marginal, lp };

// A checked model: zero on the premises, positive on `positive` (rows
// among those asked).
struct Refutation {
  trust::Values model;
  std::vector<int> positive;
  ModelSource source = ModelSource::lp;
};

// No reading gave an answer that passed its check, or time ran out.
struct Undecided {};

// A checked answer that may leave the engine.
using Proposal = std::variant<Refutation, trust::JointCertificate>;
using Step = std::variant<Refutation, trust::JointCertificate, Undecided>;

// Told before each step of a question: how many of the rows it began
// with are decided, of how many (the rows asked, premises aside). A front
// end shows it while a long question goes on.
using Progress = std::function<void(std::size_t decided, std::size_t asked)>;

struct Question {
  std::span<const ci::Statement> premises;  // as given: what the checker reads
  std::vector<char> premise;                // by elementary index: a part of a premise
  std::vector<int> asked;                   // the rows still open, none a premise
  lp::Deadline deadline;
  // The convex seed stages to try before any LP (seeds.h), and how many
  // have been.
  int seed_stages = 1;
  int seeds_tried = 0;
  // The models of linear_seeds.h: whether tried, the graph the premises
  // are the input list of (none if they are not), and by elementary index
  // the rows a draw has been made for.
  bool linear_tried = false;
  std::optional<std::vector<ci::Mask>> graph{};
  std::vector<char> trail_done{};
  // The marginals (marginal.h) tried, and by elementary index the rows
  // whose marginal has been.
  std::vector<ci::Mask> marginals_tried{};
  std::vector<char> marginal_done{};
  // After a joint LP fails its checks, one row at a time: its optimum is
  // an extreme ray, with smaller denominators.
  bool single = false;
  long lps = 0;
  const Progress* progress = nullptr;  // none when null or empty
};

}  // namespace imset::implication
