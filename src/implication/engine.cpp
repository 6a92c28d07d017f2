/*
 * Decides implication for one ground set by trying, for each question, cheap sources of refutation
 * before any LP: the seed stages, then (when structured seeds are on) linear draws along the
 * premises' graph and models lifted from smaller engines on marginals. Only then is the LP over
 * all N built and solved. Every candidate, seeded or read from an optimum, goes through Acceptance
 * before it is returned. A step is a Refutation, a JointCertificate or Undecided, and Stats sums
 * what happened over the engine's life. Marginal engines, one per marginal size, are kept and
 * reused across questions.
 */
#include "implication/engine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "implication/acceptance.h"
#include "implication/columns.h"
#include "implication/implication_lp.h"
#include "implication/race.h"
#include "implication/readings.h"
#include "implication/searches.h"
#include "lp/exact_reading.h"
#include "lp/glpk_problem.h"
#include "seeds/convex.h"
#include "seeds/linear.h"
#include "seeds/marginal.h"

namespace imset::implication {
namespace {

// The counters Stats keeps for one reading of an optimum.
struct ReadingCounters {
  // Pointers to members of Stats, so one increment in read_optimum can reach whichever counter the
  // reading and the kind of answer select.
  long Stats::*models;
  long Stats::*certificates;
};

// Indexed by static_cast<std::size_t>(lp::Reading), so the entries must stay in the order of that
// enum's values: floating, basis, then the rational simplex.
constexpr std::array<ReadingCounters, 3> reading_counters{{
    {&Stats::models_float, &Stats::certificates_float},
    {&Stats::models_basis, &Stats::certificates_basis},
    {&Stats::models_exact, &Stats::certificates_exact},
}};

}  // namespace

// Members are initialised in declaration order, and ground_ is declared before columns_ and
// acceptance_, which are built from it. The LP itself is not built here.
Engine::Engine(int n)
    : ground_(n),
      columns_(std::make_unique<Columns>(ground_)),
      acceptance_(std::make_unique<Acceptance>(ground_, *columns_)),
      generated_rows_(n >= generated_rows_from),
      structured_seeds_(n >= structured_seeds_from) {}

Engine::~Engine() = default;

// Reads generated_rows_ now, so use_generated_rows only has an effect if it is called before the
// first LP is built.
void Engine::build_problem() { lp_ = std::make_unique<ImplicationLp>(ground_, *columns_, generated_rows_); }

void Engine::tamper_with_candidates(std::function<void(Proposal&)> tamper) {
  acceptance_->tamper_with_candidates(std::move(tamper));
}

std::optional<Refutation> Engine::accepted(trust::Values model, ModelSource source, const Question& question) {
  // The report is every row asked, so the model's positive rows are looked for among all of them,
  // not only the one that prompted the seed.
  std::optional<Refutation> refutation = acceptance_->model(std::move(model), question.asked, question);
  if (!refutation) return std::nullopt;
  refutation->source = source;
  // Those of the LP are counted by the reading that took them.
  if (source == ModelSource::seeds) ++stats_.models_seeded;
  if (source == ModelSource::linear) ++stats_.models_linear;
  if (source == ModelSource::marginal) ++stats_.models_marginal;
  return refutation;
}

Step Engine::next_step(Question& question) {
  // seeds_tried advances even when a stage yields no model, so each stage is tried at most once
  // per question across calls.
  while (question.seeds_tried < question.seed_stages) {
    std::optional<trust::Values> seeded = seeds::seed_model(ground_, question.premise, question.seeds_tried++);
    if (!seeded) continue;
    if (std::optional<Refutation> refutation = accepted(std::move(*seeded), ModelSource::seeds, question)) {
      return std::move(*refutation);
    }
  }
  if (structured_seeds_) {
    if (std::optional<Refutation> refutation = linear_refutation(question)) return std::move(*refutation);
    if (std::optional<Refutation> refutation = marginal_refutation(question)) return std::move(*refutation);
  }
  // Closure and structural set premises only on an LP that already exists, so an LP built here
  // must get the question's premises before its first solve.
  if (!lp_) {
    build_problem();
    lp_->set_premises(question.premises, question.premise);
  }
  Step step = solve(question.single ? std::vector<int>{question.asked.front()} : question.asked, question);
  ++question.lps;
  return step;
}

std::optional<Refutation> Engine::linear_refutation(Question& question) {
  // The graph and the 64-draw sum are tried once per question. Later calls go straight to per-row
  // trail draws, and they stop at once if the premises are no graph's input list.
  if (!question.linear_tried) {
    question.linear_tried = true;
    question.graph = seeds::input_list_parents(ground_.n(), question.premises);
    if (!question.graph) return std::nullopt;
    // Each draw refutes what its sources let it: at 16 variables 64 draws
    // refute over half of what the other seeds leave, in about a second.
    constexpr int draws = 64;
    trust::Values sum = seeds::linear_seed_model(ground_.n(), *question.graph, draws, 1);
    if (auto refutation = accepted(std::move(sum), ModelSource::linear, question)) return refutation;
  }
  if (!question.graph) return std::nullopt;
  return trail_refutation(question);
}

std::optional<Refutation> Engine::trail_refutation(Question& question) {
  // Draws made for rows asked, a few summed before one check: each is
  // Markov to the graph, so their sum is zero on the premises too.
  constexpr int batch = 16;
  // resize keeps the marks already made, so each asked row is drawn for at most once per question.
  question.trail_done.resize(static_cast<std::size_t>(ground_.elementary_count()), 0);
  std::optional<trust::Values> sum;
  int summed = 0;
  for (int e : question.asked) {
    if (lp::past(question.deadline)) break;
    char& done = question.trail_done[static_cast<std::size_t>(e)];
    if (done != 0) continue;
    // Marked before drawing, so a row whose draw yields nothing is not retried.
    done = 1;
    std::optional<trust::Values> drawn =
        seeds::path_model(*question.graph, ground_.elementary(e), static_cast<unsigned>(e));
    if (!drawn) continue;
    if (!sum) {
      sum = std::move(drawn);
    } else {
      // The sum is element by element. Each draw is zero on the premises, so their sum is too, and
      // one check covers up to 16 draws. The rest wait for later calls.
      for (std::size_t s = 0; s < sum->size(); ++s) (*sum)[s] += (*drawn)[s];
    }
    if (++summed == batch) break;
  }
  if (!sum) return std::nullopt;
  return accepted(std::move(*sum), ModelSource::linear, question);
}

std::vector<std::pair<ci::Mask, int>> Engine::marginals_to_try(Question& question) const {
  question.marginal_done.resize(static_cast<std::size_t>(ground_.elementary_count()), 0);
  std::vector<std::pair<ci::Mask, int>> untried;  // (V, a row asked whose marginal it is)
  for (int e : question.asked) {
    if (question.marginal_done[static_cast<std::size_t>(e)] != 0) continue;
    const ci::Mask v = seeds::marginal_set(question.premises, ground_.elementary(e));
    const auto& tried = question.marginals_tried;
    // A marginal equal to all N would only repeat the question itself. Such a row is marked done,
    // as is one whose marginal has already been tried.
    if (v == ground_.all() || std::find(tried.begin(), tried.end(), v) != tried.end()) {
      question.marginal_done[static_cast<std::size_t>(e)] = 1;
    } else {
      untried.emplace_back(v, e);
    }
  }
  // The smallest first: their LPs are the cheapest, and the models they
  // lift often refute rows whose own marginal is large.
  std::stable_sort(untried.begin(), untried.end(),
                   [](const auto& x, const auto& y) { return std::popcount(x.first) < std::popcount(y.first); });
  return untried;
}

std::optional<Refutation> Engine::marginal_refutation(Question& question) {
  for (const auto& [v, e] : marginals_to_try(question)) {
    if (lp::past(question.deadline)) return std::nullopt;
    // The list can hold one V for several rows. The first of them tries it, and the check below
    // skips the others.
    question.marginal_done[static_cast<std::size_t>(e)] = 1;
    const auto& tried = question.marginals_tried;
    if (std::find(tried.begin(), tried.end(), v) != tried.end()) continue;
    question.marginals_tried.push_back(v);
    const auto size = static_cast<std::size_t>(std::popcount(v));
    if (marginal_engines_.size() <= size) marginal_engines_.resize(size + 1);
    // One engine per marginal size, created on first use and kept, so its LP is reused. Its own
    // constructor decides whether it uses structured seeds. Since V is never all N, the recursion
    // is over fewer variables each time.
    if (!marginal_engines_[size]) marginal_engines_[size] = std::make_unique<Engine>(static_cast<int>(size));
    Engine& marginal = *marginal_engines_[size];
    const std::vector<ci::Statement> premises = seeds::premises_on_marginal(question.premises, v);
    const Structural answer =
        marginal.implies(premises, seeds::on_marginal(ground_.elementary(e), v), question.deadline);
    question.lps += answer.lps;
    stats_.marginal_lps += answer.lps;
    stats_.most_rows = std::max(stats_.most_rows, marginal.stats().most_rows);
    // Only a refutation with a witness is lifted. An implied or undecided marginal answer just
    // moves on to the next marginal.
    if (answer.verdict != Verdict::not_implied || !answer.witness) continue;
    if (auto refutation = accepted(seeds::lifted(*answer.witness, v, ground_.n()), ModelSource::marginal, question)) {
      return refutation;
    }
  }
  return std::nullopt;
}

Step Engine::solve(const std::vector<int>& rows, const Question& question) {
  const auto start = lp::Clock::now();
  const Maximised run =
      lp_->maximise(rows, dual_ ? lp::SimplexMethod::dual : lp::SimplexMethod::primal, question.deadline);
  // The run counts as an LP, with its time, unless a single simplex run stopped for lack of time.
  if (!run.no_time || run.simplex_runs > 1) {
    ++stats_.lps;
    stats_.simplex_seconds += lp::seconds_since(start);
  }
  stats_.rows_generated += run.rows_added;
  stats_.most_rows = std::max(stats_.most_rows, static_cast<long>(lp_->rows().count()));
  Step step = Undecided{};
  if (run.optimal) step = read_optimum(rows, question);
  if (std::holds_alternative<Undecided>(step)) ++stats_.unanswered_lps;
  // The asked rows go back from [0,1] to >= 0, so the next question's objective rows start
  // unbounded above. The premise rows stay fixed.
  lp_->release(rows);
  return step;
}

Step Engine::read_optimum(const std::vector<int>& rows, const Question& question) {
  const auto start = lp::Clock::now();
  const Optimum optimum{lp_->problem(), lp_->rows(), ground_, *columns_, *acceptance_, rows, question.asked, question};
  Step step = Undecided{};
  // Returns true to stop the ladder. A skipped reading behaves like a failed one, and a skipped
  // floating reading is counted in floating_failed.
  const auto read = [&](lp::Reading reading) {
    const bool skipped =
        (reading == lp::Reading::floating && skip_floating_) || (reading == lp::Reading::basis && skip_basis_);
    if (reading == lp::Reading::basis && !skipped) ++stats_.basis_solves;
    std::optional<Proposal> answer = skipped ? std::nullopt : implication::read_optimum(reading, optimum);
    if (!answer) {
      if (reading == lp::Reading::floating) ++stats_.floating_failed;
      return false;
    }
    const ReadingCounters& counters = reading_counters[static_cast<std::size_t>(reading)];
    // Selects models or certificates by the answer's kind, then increments that counter through
    // its member pointer.
    ++(stats_.*(std::holds_alternative<Refutation>(*answer) ? counters.models : counters.certificates));
    step = std::visit([](auto& found) -> Step { return std::move(found); }, *answer);
    return true;
  };
  // Tries the readings in order until read returns true, and yields the reading that answered, or
  // nothing if none did.
  const std::optional<lp::Reading> answered = lp::read_exactly(lp_->problem(), read);
  // The ladder runs the rational simplex whenever the first two give nothing.
  if (!answered || *answered == lp::Reading::rational_simplex) ++stats_.exact_runs;
  stats_.certify_seconds += lp::seconds_since(start);
  return step;
}

Closure Engine::closure(std::span<const ci::Statement> premises, lp::Deadline deadline,
                        std::span<const char> proved_before) {
  Question question{premises, ground_.part_marks(premises), {}, deadline};
  // An existing LP is given the new premises and the standard basis. Without one, next_step builds
  // it with these premises when it first needs it.
  if (lp_) lp_->set_premises(question.premises, question.premise);
  // Both seed stages: the closure asks about every statement, and the
  // second refutes most of what the up-sets leave for far less than an LP.
  question.seed_stages = 2;
  question.progress = &progress_;
  ClosureSearch search(ground_, question.premise, proved_before);
  // race keeps calling next_step on the question until the search has what it needs or the
  // deadline passes.
  race(search, question, [this](Question& q) { return next_step(q); });
  return search.finish(question.lps);
}

Structural Engine::structural(std::span<const ci::Statement> premises, std::span<const ci::Statement> failing,
                              lp::Deadline deadline, std::span<const trust::Certificate> proved_before) {
  Question question{premises, ground_.part_marks(premises), {}, deadline};
  if (lp_) lp_->set_premises(question.premises, question.premise);
  // Both seed stages before any LP, as for the closure: the second costs
  // 4^N steps, an LP at 12 variables minutes.
  question.seed_stages = 2;
  question.progress = &progress_;
  StructuralSearch search(ground_, failing, question.premise, proved_before);
  race(search, question, [this](Question& q) { return next_step(q); });
  return search.finish(question.lps, premises, failing);
}

void Engine::write_lp(std::span<const ci::Statement> premises, const ci::Statement& target, const char* path) {
  // Builds a separate LP with every elementary row, independent of lp_ and the generated-rows
  // setting.
  ImplicationLp::write_whole(ground_, *columns_, ground_.part_marks(premises), ground_.index(target), path);
}

}  // namespace imset::implication
