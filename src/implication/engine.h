// Implication among conditional-independence statements over N variables,
// decided by linear programming over the cone of standardised supermodular
// set functions m (m(∅) = m({i}) = 0, <m,u> >= 0 for every elementary
// imset u). Premises H imply an elementary t when every such m with
// <m,u_h> = 0 on H has <m,u_t> = 0.
//
// One LP per N: a column per subset of two or more elements (m >= 0 there,
// as for every standardised supermodular function), a row per elementary
// imset (its value <m,u_e>), generated as needed past seven variables
// (implication_lp.h). A question fixes the premise rows to 0 and maximises
// the sum of the rows asked about, each bounded by 1; GLPK's floating
// simplex solves it, each question from the standard basis and each LP
// within it warm-started from the one before. Before any LP, sums of
// convex functions of |S ∩ T| that vanish on the premises refute what they
// can (and from structured_seeds_from variables on, the structured seeds below). The
// floating solution only proposes: a positive optimum is turned into an
// integer model, a zero one into an integer certificate from the duals,
// and either is checked exactly (check.h) before it is believed. If neither
// checks (most often because the optimum's fractions are finer than a
// double can be read back), the vertex of GLPK's final basis is solved
// again in rationals and read exactly; if that fails its check too, GLPK's
// rational simplex is run from the same basis; if that fails as well the
// question is undecided.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "ci/ground_set.h"
#include "implication/question.h"
#include "lp/deadline.h"
#include "trust/check.h"

namespace imset::implication {

// From this many variables on, before the LP over all N: the models of
// linear equations along a graph the premises are the input list of
// (linear_seeds.h), then each statement asked about over its marginal
// (marginal.h). Below it the LP over all N is small, and the answers
// printed stay those it gives.
inline constexpr int structured_seeds_from = 8;

class ImplicationLp;
class Acceptance;
struct Columns;

enum class Verdict { implied, not_implied, undecided };

// How the answers were obtained, summed over an engine's life. Each LP
// that reaches an optimum is answered by the first of three readings whose
// answer passes its exact check: the floating solution read as fractions,
// the final basis solved in rationals, GLPK's rational simplex.
struct Stats {
  long lps = 0;            // floating simplex runs
  long models_seeded = 0;  // models summed from convex functions of |S ∩ T|, found before any LP
  long models_float = 0;   // models read from a floating optimum that checked
  long certificates_float = 0;
  long floating_failed = 0;  // optima whose floating proposals both failed their checks
  long basis_solves = 0;     // final bases solved in rationals, after that
  long models_basis = 0;
  long certificates_basis = 0;
  long exact_runs = 0;  // rational simplex runs, after the basis's answers failed their checks too
  long models_exact = 0;
  long certificates_exact = 0;
  long unanswered_lps = 0;   // LPs that gave no checked answer: stopped short, or every reading failed
  long models_linear = 0;    // models of linear equations along the premises' graph
  long models_marginal = 0;  // models lifted from a marginal's question
  long marginal_lps = 0;     // LPs run on marginals
  long rows_generated = 0;   // elementary rows added because an optimum broke them
  long most_rows = 0;        // the most rows an LP had, a marginal's included
  double simplex_seconds = 0;
  double certify_seconds = 0;  // reading proposals, solving bases, the rational simplex, the checks
};

// Every elementary statement's fate under some premises.
struct Closure {
  enum class Fate : unsigned char { premise, implied, refuted, undecided };
  std::vector<Fate> fate;             // by elementary index
  std::vector<int> source;            // model or proof index; -1 for premises and statements proved before
  std::vector<trust::Values> models;  // checked: zero on the premises
  std::vector<ModelSource> model_sources;
  std::vector<trust::JointCertificate> certificates;  // checked
  long lps = 0;
  bool timed_out = false;

  bool implied(int e) const { return fate[static_cast<std::size_t>(e)] <= Fate::implied; }
  // A checked certificate for a premise part or an implied statement;
  // throws std::logic_error for one proved before the LP (its proof is the
  // caller's).
  trust::Certificate certificate(const ci::GroundSet& ground, int e) const;
  // A checked model refuting statement e, or null.
  const trust::Values* witness(int e) const;
};

struct Structural {
  Verdict verdict = Verdict::undecided;  // implied: some failing statement is forced
  std::optional<trust::Values> witness;  // not_implied: a model, checked
  // implied: the forced statements (indices into the failing list), and a
  // certificate for each part of each.
  std::vector<std::size_t> forced;
  std::vector<std::vector<trust::Certificate>> certificates;
  std::vector<std::size_t> undecided;  // statements left when time ran out
  long lps = 0;
};

class Engine {
 public:
  // The engine for n variables, its LP built when first needed; throws
  // std::invalid_argument outside [min_variables, max_variables].
  explicit Engine(int n);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const ci::GroundSet& ground() const { return ground_; }
  const Stats& stats() const { return stats_; }
  // Solve with the dual simplex instead of the primal one.
  void use_dual_simplex(bool dual) { dual_ = dual; }
  // Every elementary row in the LP, or only those generated (the default
  // from generated_rows_from variables on); before the first LP.
  void use_generated_rows(bool generated) { generated_rows_ = generated; }
  // The structured seeds before the LP over all N (linear equations,
  // marginals), or none (the default from structured_seeds_from variables on).
  void use_structured_seeds(bool seeds) { structured_seeds_ = seeds; }
  // Pass over the floating proposals as if they had failed their checks,
  // so that every answer comes from the exact readings (to test them).
  void skip_floating_proposals(bool skip) { skip_floating_ = skip; }
  // Pass over the exact basis solve too: the rational simplex alone.
  void skip_basis_solve(bool skip) { skip_basis_ = skip; }
  // For tests of the trust base: `tamper` changes every candidate model
  // and certificate after the engine's own filters pass it and before the
  // exact checker of check.h decides on it (an empty function: none).
  void tamper_with_candidates(std::function<void(Proposal&)> tamper);
  // `progress` is told before each step of every question (empty: none).
  void report_progress(Progress progress) { progress_ = std::move(progress); }

  // Every elementary statement implied by the premises, each with a
  // certificate, and a model for every other one: witnesses race certificates.
  // `proved_before` marks, by elementary index, statements the caller has
  // proved implied already (by the semigraphoid rules): they are implied
  // and not asked about.
  Closure closure(std::span<const ci::Statement> premises, lp::Deadline deadline = std::nullopt,
                  std::span<const char> proved_before = {});
  // A model in which the premises hold and every failing statement fails,
  // or the failing statements the premises force. `proved_before`: checked
  // certificates of parts the caller has proved already, not asked about.
  Structural structural(std::span<const ci::Statement> premises, std::span<const ci::Statement> failing,
                        lp::Deadline deadline = std::nullopt, std::span<const trust::Certificate> proved_before = {});
  // Whether the premises imply the statement (every part of it).
  Structural implies(std::span<const ci::Statement> premises, const ci::Statement& target,
                     lp::Deadline deadline = std::nullopt) {
    return structural(premises, std::span<const ci::Statement>(&target, 1), deadline);
  }

  // Writes the LP of "maximise the target's product under the premises" in
  // CPLEX LP format (to time other solvers on the same problem).
  void write_lp(std::span<const ci::Statement> premises, const ci::Statement& target, const char* path);

 private:
  // The LP, built when the first question needs one (seeds need none).
  void build_problem();
  // A model found before the LP, checked (acceptance.h) against the rows
  // asked, marked and counted by where it came from.
  std::optional<Refutation> accepted(trust::Values model, ModelSource source, const Question& question);
  // The models of linear_seeds.h, once a question, when the premises are
  // a graph's input list.
  std::optional<Refutation> linear_refutation(Question& question);
  // After them, draws made for the rows asked one by one, along an active
  // trail of each (linear_seeds.h), summed a few at a time.
  std::optional<Refutation> trail_refutation(Question& question);
  // A model lifted from the question over the marginal of a row asked
  // (marginal.h) that refutes some of them, trying each marginal once.
  std::optional<Refutation> marginal_refutation(Question& question);
  // The marginals not tried yet, smallest first, each with a row asked it
  // is the marginal of; rows whose marginal is tried or is all N are
  // marked done.
  std::vector<std::pair<ci::Mask, int>> marginals_to_try(Question& question) const;
  // The next answer to question.asked: the seeded model of the next seed
  // stage not yet tried that refutes anything, else an LP over all of
  // the asked rows (or the first alone, when the question is single).
  Step next_step(Question& question);
  // Maximise Σ <m,u_e> over e in `rows` (none a premise), each at most 1;
  // a model's positive rows are looked for among question.asked.
  Step solve(const std::vector<int>& rows, const Question& question);
  // The first checked answer a reading (readings.h) takes from the optimum.
  Step read_optimum(const std::vector<int>& rows, const Question& question);

  ci::GroundSet ground_;
  Progress progress_;
  std::unique_ptr<Columns> columns_;
  std::unique_ptr<ImplicationLp> lp_;
  std::vector<std::unique_ptr<Engine>> marginal_engines_;  // by number of variables
  std::unique_ptr<Acceptance> acceptance_;
  Stats stats_;
  bool generated_rows_;
  bool structured_seeds_;
  bool dual_ = false;
  bool skip_floating_ = false;
  bool skip_basis_ = false;
};

}  // namespace imset::implication
