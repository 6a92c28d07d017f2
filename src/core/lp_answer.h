// Answers from the linear-programming engine: over any number of
// variables, and over five when asked for (--engine lp) or for
// certificates. Every model and certificate here has passed the engine's
// exact integer check.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "implication/engine.h"
#include "language/query.h"
#include "rules/semigraphoid.h"
#include "status/error.h"

namespace imset::core {

struct LpAnswer {
  implication::Verdict verdict = implication::Verdict::undecided;  // not_implied: a model exists
  std::vector<std::size_t> forced;                                 // "-" statements implied, by index
  std::vector<std::size_t> undecided;                              // "-" statements left when time ran out
  std::optional<trust::Values> model;                              // when a model exists: 2^N values by subset mask
  std::vector<ci::Statement> implied;                              // every elementary statement implied, when asked
  std::vector<trust::Certificate> certificates;                    // when asked: for the forced parts, then the implied
  bool timed_out = false;
  long lps = 0;
  long by_rules = 0;  // elementary statements the semigraphoid rules proved, which no LP was asked about
};

struct LpRequest {
  bool implied = false;  // find every implied statement
  bool certify = false;  // with a certificate for each
  lp::Deadline deadline;
  // Prove what the semigraphoid rules derive by them, and ask the LP only
  // about the rest.
  bool rules_first = false;
};

class LpAnswerer {
 public:
  // False, with an internal error, only if a rule certificate fails its
  // check (the LP engine's answers are checked within it).
  bool answer(const language::Query& query, int n, const LpRequest& request, LpAnswer& answer, Error& refusal);
  // Certificates that the "+" statements imply each of `targets`
  // (elementary statements), into answer.certificates: beside the rays,
  // which give none. False if one is not proved: answer.timed_out says
  // whether time ran out; otherwise the engine found it not implied.
  bool certify(const language::Query& query, int n, const std::vector<ci::Statement>& targets, lp::Deadline deadline,
               LpAnswer& answer);
  // Told before each step of every question the engines answer.
  void report_progress(const implication::Progress& progress);

 private:
  implication::Engine& engine(int n);
  // The closure of the premises by the semigraphoid rules, for n.
  const rules::SemigraphoidClosure& rules_closure(const language::Query& query, int n);
  bool answer_structural(const language::Query& query, implication::Engine& lp, const LpRequest& request,
                         LpAnswer& answer, Error& refusal);
  std::map<int, std::unique_ptr<implication::Engine>> engines_;  // built when first needed: one per N
  std::unique_ptr<rules::SemigraphoidClosure> rules_;            // for the last N
  implication::Progress progress_;
};

}  // namespace imset::core
