#include "lp/engine.h"

#include <array>

#include "lp/acceptance.h"
#include "lp/columns.h"
#include "lp/glpk_problem.h"
#include "lp/race.h"
#include "lp/routes.h"
#include "lp/searches.h"
#include "lp/seeds.h"

namespace imset::lp {
namespace {

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// One of the routes from an optimum to a checked answer, and the counters
// it keeps in Stats.
struct Route {
  bool skipped;
  long Stats::*tries;     // counted each time it is tried, if not null
  long Stats::*failures;  // counted each time it gives nothing (or is skipped), if not null
  long Stats::*models;
  long Stats::*certificates;
  std::optional<Proposal> (*read)(const Optimum&);
};

}  // namespace

Engine::Engine(int n)
    : ground_(n),
      columns_(std::make_unique<Columns>(ground_)),
      acceptance_(std::make_unique<Acceptance>(ground_, *columns_)) {}

Engine::~Engine() = default;

void Engine::build_problem(const std::vector<char>& premise) {
  problem_ = std::make_unique<GlpkProblem>();
  GlpkProblem& p = *problem_;
  const int rows = ground_.elementary_count();
  const auto columns = static_cast<int>(columns_->count());
  p.add_rows(rows);
  p.add_columns(columns);
  // A standardised supermodular m is nondecreasing (m(S ∪ i) − m(S) >=
  // m(i) − m(∅) = 0), so m >= 0 cuts nothing off; as bounds it spares the
  // simplex the pivots that bring free columns into the basis one by one
  // (a closure's LPs take three to four times fewer).
  for (int j = 1; j <= columns; ++j) p.set_column_at_least(j, 0.0);
  std::vector<int> ia{0};
  std::vector<int> ja{0};
  std::vector<double> ar{0.0};
  for (int e = 0; e < rows; ++e) {
    p.set_row_at_least(e + 1, 0.0);
    for (const ci::SignedSubset& t : ci::imset_terms(ground_.elementary(e))) {
      const int j = columns_->of_subset[t.subset];
      if (j == 0) continue;
      ia.push_back(e + 1);
      ja.push_back(j);
      ar.push_back(t.sign);
    }
  }
  p.load_matrix(ia, ja, ar);
  set_premises(premise);
}

void Engine::tamper_with_candidates(std::function<void(Proposal&)> tamper) {
  acceptance_->tamper_with_candidates(std::move(tamper));
}

std::vector<char> Engine::premise_rows(std::span<const ci::Statement> premises) const {
  std::vector<char> premise(static_cast<std::size_t>(ground_.elementary_count()), 0);
  for (const ci::Statement& s : premises) {
    for (int e : ground_.parts(s)) premise[static_cast<std::size_t>(e)] = 1;
  }
  return premise;
}

void Engine::set_premises(const std::vector<char>& premise) {
  if (!problem_) return;  // built with them when first needed
  for (int e = 0; e < ground_.elementary_count(); ++e) {
    if (premise[static_cast<std::size_t>(e)]) {
      problem_->set_row_fixed(e + 1, 0.0);
    } else {
      problem_->set_row_at_least(e + 1, 0.0);
    }
  }
  // Each question starts from the same basis, so that its answer (which
  // model, which certificate) does not depend on the questions before it;
  // within a question each LP starts from the last one's basis. m = 0 is
  // feasible: every row basic, every column nonbasic at 0.
  problem_->standard_basis();
}

void Engine::set_objective(const std::vector<int>& rows) {
  std::vector<double> objective(static_cast<std::size_t>(ground_.subset_count()), 0.0);
  for (int e : rows) ci::add_imset(objective, ground_.elementary(e), 1.0);
  for (std::size_t j = 1; j <= columns_->count(); ++j) {
    problem_->set_objective(static_cast<int>(j), objective[columns_->subset_of[j]]);
  }
}

Step Engine::next_step(Question& question) {
  while (question.seeds_tried < question.seed_stages) {
    std::optional<Values> seeded = seed_model(ground_, question.premise, question.seeds_tried++);
    if (!seeded) continue;
    if (std::optional<Refutation> refutation = acceptance_->model(std::move(*seeded), question.asked, question)) {
      ++stats_.models_seeded;
      return std::move(*refutation);
    }
  }
  if (ground_.n() > max_lp_variables) {
    ++stats_.lps_refused;
    return Undecided{};
  }
  if (!problem_) build_problem(question.premise);
  Step step = solve(question.single ? std::vector<int>{question.asked.front()} : question.asked, question);
  ++question.lps;
  return step;
}

Step Engine::solve(const std::vector<int>& rows, const Question& question) {
  for (int e : rows) problem_->set_row_between(e + 1, 0.0, 1.0);
  set_objective(rows);
  Step step = Undecided{};
  if (run_simplex(question.deadline)) step = read_optimum(rows, question);
  if (std::holds_alternative<Undecided>(step)) ++stats_.unanswered_lps;
  for (int e : rows) problem_->set_row_at_least(e + 1, 0.0);
  return step;
}

bool Engine::run_simplex(const Deadline& deadline) {
  const auto start = Clock::now();
  const SimplexEnd end = problem_->simplex(dual_ ? SimplexMethod::dual : SimplexMethod::primal, deadline);
  if (end == SimplexEnd::no_time) return false;
  ++stats_.lps;
  stats_.simplex_seconds += seconds_since(start);
  return end == SimplexEnd::optimal;
}

Step Engine::read_optimum(const std::vector<int>& rows, const Question& question) {
  const auto start = Clock::now();
  const std::array<Route, 3> routes{{
      {skip_floating_, nullptr, &Stats::floating_failed, &Stats::models_float, &Stats::certificates_float,
       read_floating},
      {skip_basis_, &Stats::basis_solves, nullptr, &Stats::models_basis, &Stats::certificates_basis, read_basis},
      {false, &Stats::exact_runs, nullptr, &Stats::models_exact, &Stats::certificates_exact, read_rational_simplex},
  }};
  const Optimum optimum{*problem_, ground_, *columns_, *acceptance_, rows, question.asked, question};
  Step step = Undecided{};
  for (const Route& route : routes) {
    std::optional<Proposal> answer;
    if (!route.skipped) {
      if (route.tries != nullptr) ++(stats_.*route.tries);
      answer = route.read(optimum);
    }
    if (answer) {
      ++(stats_.*(std::holds_alternative<Refutation>(*answer) ? route.models : route.certificates));
      step = std::visit([](auto& found) -> Step { return std::move(found); }, *answer);
      break;
    }
    if (route.failures != nullptr) ++(stats_.*route.failures);
  }
  stats_.certify_seconds += seconds_since(start);
  return step;
}

Closure Engine::closure(std::span<const ci::Statement> premises, Deadline deadline,
                        std::span<const char> proved_before) {
  Question question{premises, premise_rows(premises), {}, deadline};
  set_premises(question.premise);
  // Both seed stages: the closure asks about every statement, and the
  // second refutes most of what the up-sets leave for far less than an LP.
  question.seed_stages = 2;
  question.progress = &progress_;
  ClosureSearch search(ground_, question.premise, proved_before);
  race(search, question, [this](Question& q) { return next_step(q); });
  return search.finish(question.lps);
}

Structural Engine::structural(std::span<const ci::Statement> premises, std::span<const ci::Statement> failing,
                              Deadline deadline, std::span<const Certificate> proved_before) {
  Question question{premises, premise_rows(premises), {}, deadline};
  set_premises(question.premise);
  // Both seed stages before any LP, as for the closure: the second costs
  // 4^N steps, an LP at 12 variables minutes.
  question.seed_stages = 2;
  question.progress = &progress_;
  StructuralSearch search(ground_, failing, question.premise, proved_before);
  race(search, question, [this](Question& q) { return next_step(q); });
  return search.finish(question.lps, premises, failing);
}

void Engine::write_lp(std::span<const ci::Statement> premises, const ci::Statement& target, const char* path) {
  const std::vector<char> premise = premise_rows(premises);
  if (!problem_) build_problem(premise);
  set_premises(premise);
  const int t = ground_.index(target);
  problem_->set_row_between(t + 1, 0.0, 1.0);
  set_objective({t});
  problem_->write_cplex_lp(path);
  problem_->set_row_at_least(t + 1, 0.0);
}

}  // namespace imset::lp
