/*
 * Routes each query to one engine and turns its result into Findings. answer picks the
 * semigraphoid rules when they are set, otherwise the rays when uses_rays holds and N is at most
 * ground_size, and otherwise linear programming. The ray index and its Answerer are built on first
 * use and kept, and the semigraphoid closure is rebuilt only when N changes. With certify, rays
 * answers are proved again by the LP engine, and a refusal there is reported as the engines
 * disagreeing. prove handles inequalities, with an optional copy search afterwards.
 */
#include "core/responder.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <stdexcept>

#include "core/copy_answer.h"
#include "core/inequality_answer.h"
#include "core/maximal.h"
#include "core/maximal_search.h"
#include "core/rules_answer.h"
#include "language/statement.h"
#include "language/symmetry_clause.h"
#include "tables/imsets.h"

namespace imset::core {
namespace {

// The witness as a function on all 2^n subsets of the first n elements,
// by mask, from the exact sum of rays' values.
trust::Values model_values(const std::array<std::int64_t, subset_count>& sum, int n) {
  // Entries start default-constructed; only masks that subset_index_of_mask maps to a nonnegative
  // index take a value from the exact sum.
  trust::Values values(std::size_t{1} << n);
  for (std::size_t mask = 0; mask < values.size(); ++mask) {
    const int k = subset_index_of_mask(static_cast<unsigned>(mask));
    if (k >= 0) values[mask] = lp::from_int64(sum[static_cast<std::size_t>(k)]);
  }
  return values;
}

}  // namespace

std::string refusal_text(const Error& refusal, const std::string& source, std::uint32_t line) {
  const std::string where = source + " line " + std::to_string(line);
  if (refusal.column > 0 && refusal.kind == Error::Kind::bad_input) {  // a fault at its place in the line
    return source + ":" + std::to_string(line) + ":" + std::to_string(refusal.column) + ": " + refusal.message;
  }
  // Only internal errors ask to be reported; every other kind, out_of_time included, is just
  // prefixed by its place.
  return refusal.kind == Error::Kind::internal
             ? "internal error: " + refusal.message + " for " + where + "; please report it"
             : where + ": " + refusal.message;
}

Responder::Responder(AnswerSettings settings, RaySource rays)
    : settings_(std::move(settings)), rays_(std::move(rays)) {}

bool Responder::uses_rays(int n) const {
  // An explicit rays choice answers yes for any n, so answer then refuses n above ground_size
  // instead of falling back to LP; automatic picks the rays only up to ground_size.
  return settings_.engine == EngineChoice::rays || (settings_.engine == EngineChoice::automatic && n <= ground_size);
}

lp::Deadline Responder::deadline() const {
  // A limit of zero or below means no deadline; otherwise the seconds, fractions included, are
  // added to now, so 2.5 gives now plus 2.5 s in the clock's own units.
  if (settings_.time_limit <= 0) return std::nullopt;
  return lp::Clock::now() +
         std::chrono::duration_cast<lp::Clock::duration>(std::chrono::duration<double>(settings_.time_limit));
}

Error Responder::timed_out(const language::Query& query, const ci::Variables& variables,
                           const std::vector<std::size_t>& undecided) const {
  std::ostringstream message;
  message << "no answer within the time limit of " << settings_.time_limit << " s";
  // Each undecided index names one of the query's "-" statements, written with a leading minus
  // after the semicolon.
  if (!undecided.empty()) {
    message << ';';
    for (const std::size_t i : undecided) message << " -" << ci::statement_text(query.fails[i], variables);
    message << " undecided";
  }
  // Built as an input error and then retagged, so refusal_text prints it with its place and not as
  // an internal fault.
  Error refusal = input_error(message.str());
  refusal.kind = Error::Kind::out_of_time;
  return refusal;
}

bool Responder::answer(const language::Query& query, const ci::Variables& variables, Findings& findings,
                       Error& refusal) {
  // Reset first, so nothing from an earlier query is left in the findings, whichever engine fills
  // them.
  findings = {};
  const int n = variables.size();
  // The rules setting wins over the engine choice: semigraphoid queries never reach the rays or
  // the LP engine from here.
  if (settings_.rules == Rules::semigraphoid) return from_rules(query, variables, findings, refusal);
  if (!uses_rays(n)) return from_lp(query, variables, findings, refusal);
  // Reached only when uses_rays said yes; with the rays chosen explicitly, that holds for any n,
  // so too many variables are refused here.
  if (n > ground_size) {
    refusal = input_error("the rays answer over at most five variables, this query has " + std::to_string(n) +
                          "; use --engine lp or auto");
    return false;
  }
  return from_rays(query, variables, findings, refusal);
}

bool Responder::index_rays(Error& refusal) {
  // After a failed load index_ stays null, so the next call tries the RaySource again.
  if (index_ == nullptr) {
    index_ = rays_(refusal);
    if (index_ == nullptr) return false;
    answerer_ = std::make_unique<rays::Answerer>(*index_);
  }
  return true;
}

bool Responder::implies(const language::Query& query, const ci::Variables& variables, bool& implied, Error& refusal) {
  // Any count other than one "-" statement is thrown as a misuse, not returned as a refusal.
  if (query.fails.size() != 1) throw std::invalid_argument("implies asks about one statement");
  // When the closure shortcut does not apply, the full answer is computed: the statement is
  // implied when the findings say the query could not be realised under the rules that produced
  // them.
  if (settings_.rules == Rules::semigraphoid || !uses_rays(variables.size()) || variables.size() > ground_size) {
    Findings findings;
    if (!answer(query, variables, findings, refusal)) return false;
    implied = findings.rules == Rules::semigraphoid ? !findings.semigraphoid : !findings.structural;
    return true;
  }
  if (!index_rays(refusal)) return false;
  // Implied when all its parts are in the closure: a "-" statement
  // imset-query calls forced.
  const language::QueryRows rows = language::query_rows(query);
  const RowSet& parts = rows.failing.front();
  implied = answerer_->implies(rows.premises, parts);
  return true;
}

bool Responder::from_rays(const language::Query& query, const ci::Variables& variables, Findings& findings,
                          Error& refusal) {
  if (!index_rays(refusal)) return false;
  const language::QueryRows rows = language::query_rows(query);
  // answer_ is a member reused across queries and filled in place.
  answerer_->answer(rows, settings_.implied, answer_);
  // Every rays answer is checked against the index before any of it is copied out; a failed check
  // is reported as internal.
  if (!rays::answer_realises(*index_, rows, answer_)) {
    refusal = internal_error("an answer does not realise its query");
    return false;
  }
  findings.structural = answer_.structural;
  findings.forced = answer_.forced;
  findings.index = index_;
  findings.witness_rays = answer_.witness;
  findings.ray = answer_.ray;
  if (answer_.structural) {
    // The witness's exact values, summed over its rays, give both its maximal holding statements
    // and the printed model.
    const auto sum = rays::sum_of(*index_, answer_.witness);
    if (settings_.witness_holds && !query.fails.empty()) {
      findings.witness_holds = maximal_statements(rays::exact_zero_rows(sum), variables.all());
    }
    if (settings_.model) findings.model = model_values(sum, variables.size());
  }
  if (settings_.implied) {
    // Implied rows are cut down to those over the query's own variables before they become
    // statements.
    const RowSet implied = answer_.implied & language::rows_within(variables.all());
    implied.for_each([&](int p) { findings.implied.push_back(language::row_statement(p)); });
    if (settings_.implied_beyond) findings.implied_beyond = maximal_beyond(implied, rows.premises, variables.all());
  }
  if (!settings_.certify) return true;
  // The rays give no certificates: the LP engine proves what they found.
  std::vector<ci::Statement> targets;
  RowSet forced_parts;
  for (const std::size_t i : answer_.forced) {
    forced_parts = forced_parts | language::part_rows(query.fails[i]);
    language::part_rows(query.fails[i]).for_each([&](int p) { targets.push_back(language::row_statement(p)); });
  }
  if (settings_.implied) {
    ((answer_.implied & language::rows_within(variables.all())) - rows.premises - forced_parts).for_each([&](int p) {
      targets.push_back(language::row_statement(p));
    });
  }
  // A false from certify is either a time-out or, since the rays already found these statements, a
  // disagreement between the engines.
  if (!lp_.certify(query, variables.size(), targets, deadline(), lp_answer_)) {
    refusal = lp_answer_.timed_out ? timed_out(query, variables, {}) : internal_error("the two engines disagree");
    return false;
  }
  findings.certificates = std::move(lp_answer_.certificates);
  findings.lps = lp_answer_.lps;
  return true;
}

bool Responder::from_rules(const language::Query& query, const ci::Variables& variables, Findings& findings,
                           Error& refusal) {
  // The closure is kept between queries and rebuilt only when the number of variables changes.
  if (!semigraphoid_ || semigraphoid_->n() != variables.size()) {
    semigraphoid_.reset();  // the old one's memory is given back before the new one takes its own
    semigraphoid_ = std::make_unique<rules::SemigraphoidClosure>(variables.size());
  }
  const RulesRequest request{settings_.implied, settings_.implied_beyond, settings_.witness_holds, settings_.certify};
  return answer_by_rules(*semigraphoid_, query, request, findings, refusal);
}

bool Responder::from_lp(const language::Query& query, const ci::Variables& variables, Findings& findings,
                        Error& refusal) {
  // With --certify the LP proves everything, as before the rules came
  // first: the certificates and LP counts printed keep their bytes.
  if (!lp_.answer(query, variables.size(), {settings_.implied, settings_.certify, deadline(), !settings_.certify},
                  lp_answer_, refusal)) {
    return false;
  }
  // A time-out comes back as a successful call; it is turned into a refusal that names the "-"
  // statements the LP left undecided.
  if (lp_answer_.timed_out) {
    refusal = timed_out(query, variables, lp_answer_.undecided);
    return false;
  }
  const ci::GroundSet ground(variables.size());
  // Above max_listed_variables the 4^N walk in maximal_beyond is skipped, so implied_beyond stays
  // empty there, while witness statements still come from list_witness_holds.
  const bool listed = variables.size() <= max_listed_variables;
  findings.structural = lp_answer_.verdict == implication::Verdict::not_implied;
  findings.forced = lp_answer_.forced;
  findings.lps = lp_answer_.lps;
  if (findings.structural && lp_answer_.model) {
    if (settings_.witness_holds && !query.fails.empty()) {
      std::vector<char> zero(static_cast<std::size_t>(ground.elementary_count()));
      for (int e = 0; e < ground.elementary_count(); ++e) {
        // An elementary statement holds in the model when its product with the model is exactly
        // zero; this gives one mark per elementary index.
        zero[static_cast<std::size_t>(e)] = trust::product(*lp_answer_.model, ground.elementary(e)) == 0 ? 1 : 0;
      }
      list_witness_holds(ground, zero, findings);
    }
    if (settings_.model) findings.model = std::move(lp_answer_.model);
  }
  if (settings_.implied) {
    findings.implied = lp_answer_.implied;
    std::sort(findings.implied.begin(), findings.implied.end(), language::written_before);
    if (settings_.implied_beyond && listed) {
      std::vector<char> zero(static_cast<std::size_t>(ground.elementary_count()));
      // Marks the implied statements by elementary index; maximal_beyond then keeps the maximal
      // ones that have a part which is not a premise part.
      for (const ci::Statement& s : findings.implied) zero[static_cast<std::size_t>(ground.index(s))] = 1;
      findings.implied_beyond = maximal_beyond(ground, zero, ground.part_marks(query.premises));
    }
  }
  findings.certificates = std::move(lp_answer_.certificates);
  return true;
}

bool Responder::prove(const language::Inequality& inequality, const ci::Variables& variables,
                      InequalityFindings& findings, Error& refusal) {
  const int n = language::variable_count(inequality, variables);
  std::vector<ci::Mask> groups;
  // The --symmetric groups apply only when the inequality names none of its own; a reading failure
  // gets the option's name in front.
  if (!settings_.symmetric.empty() && inequality.symmetric.empty() &&
      !language::read_symmetric_groups(settings_.symmetric, 0, settings_.symmetric.size(), variables, groups,
                                       refusal)) {
    refusal = input_error("--symmetric: " + refusal.message);
    return false;
  }
  // One deadline covers both the proof and any copy search, so the search gets only the time the
  // proof left.
  const lp::Deadline limit = deadline();
  if (!answer_inequality(inequality, n, limit, settings_.minimise_proofs, findings, refusal, groups, &variables)) {
    return false;
  }
  // The copy search runs only when it is asked for and the inequality brings no copies of its own.
  if (settings_.copy_search <= 0 || !inequality.copies.empty()) return true;
  return search_for_copies(inequality, n, settings_.copy_search, limit, settings_.minimise_proofs, findings, refusal);
}

}  // namespace imset::core
