// One query answered by the engine that suits it, into engine-neutral
// Findings: the shipped rays up to five variables, linear programming past
// them (or when asked), certificates from the LP engine for either. Every
// answer is checked before it is handed out. imset-query and the Python
// module both answer this way.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ci/variables.h"
#include "core/findings.h"
#include "core/lp_answer.h"
#include "language/query.h"
#include "rays/answer.h"
#include "rays/ray_index.h"
#include "rules/semigraphoid.h"
#include "status/error.h"

namespace imset::core {

enum class EngineChoice { automatic, rays, lp };

struct AnswerSettings {
  EngineChoice engine = EngineChoice::automatic;
  Rules rules = Rules::structural;
  bool implied = false;         // every implied statement
  bool implied_beyond = false;  // and the maximal ones beyond the given
  bool witness_holds = false;   // the maximal statements that hold in the witness
  bool model = false;           // the witness's values
  bool certify = false;         // certificates for the forced and implied statements
  double time_limit = 0;        // seconds for one query; 0 for none
  bool minimise_proofs = true;  // an inequality's proofs with few elementary forms
  int copy_search = 0;          // copy steps searched for an inequality not Shannon-type (copy_search.h)
  std::string symmetric;        // groups of interchangeable variables an inequality is asked to assume
};

struct InequalityFindings;

// Why a query got no answer, as said of the query asked at line `line` of
// `source`: a fault of the program asks to be reported.
std::string refusal_text(const Error& refusal, const std::string& source, std::uint32_t line);

// The rays, loaded when first needed; nullptr with the message otherwise.
using RaySource = std::function<const rays::RayIndex*(Error& error)>;

class Responder {
 public:
  Responder(AnswerSettings settings, RaySource rays);

  // Whether this query goes to the rays.
  bool uses_rays(int n) const;
  void set_time_limit(double seconds) { settings_.time_limit = seconds; }
  // Told before each step of the LP engine's questions (empty: none).
  void report_progress(const implication::Progress& progress) { lp_.report_progress(progress); }
  // The findings of one query asked in `variables`; false with the reason
  // it got none (bad_input: it cannot be answered as asked; out_of_time;
  // internal: an answer failed its check).
  bool answer(const language::Query& query, const ci::Variables& variables, Findings& findings, Error& refusal);
  // Whether the query's "+" statements imply its one "-" statement: the
  // closure alone, without a witness, where the rays answer.
  bool implies(const language::Query& query, const ci::Variables& variables, bool& implied, Error& refusal);
  // The answer to an information inequality asked in `variables`: a
  // checked proof for each direction it asks, or a checked polymatroid
  // that breaks it.
  bool prove(const language::Inequality& inequality, const ci::Variables& variables, InequalityFindings& findings,
             Error& refusal);

 private:
  // The rays indexed and an Answerer over them, when first needed.
  bool index_rays(Error& refusal);
  bool from_rays(const language::Query& query, const ci::Variables& variables, Findings& findings, Error& refusal);
  bool from_lp(const language::Query& query, const ci::Variables& variables, Findings& findings, Error& refusal);
  bool from_rules(const language::Query& query, const ci::Variables& variables, Findings& findings, Error& refusal);
  lp::Deadline deadline() const;
  Error timed_out(const language::Query& query, const ci::Variables& variables,
                  const std::vector<std::size_t>& undecided) const;

  AnswerSettings settings_;
  RaySource rays_;
  const rays::RayIndex* index_ = nullptr;
  std::unique_ptr<rays::Answerer> answerer_;
  rays::Answer answer_;
  std::unique_ptr<rules::SemigraphoidClosure> semigraphoid_;  // for the last N asked by the rules
  LpAnswerer lp_;
  LpAnswer lp_answer_;
};

}  // namespace imset::core
