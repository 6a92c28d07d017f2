/*
 * Answers a query from the semigraphoid closure of its premises. Each "-" statement whose parts
 * the closure all holds is forced, and the query is realisable when none is. When asked, derived
 * statements are listed and certified through rule_certificate, and each certificate is checked
 * before it is kept. Certificates are made per elementary part, at most once each, tracked in
 * `proved`.
 */
#include "core/rules_answer.h"

#include <algorithm>

#include "ci/ground_set.h"
#include "core/maximal.h"
#include "core/rule_proofs.h"
#include "language/statement.h"

namespace imset::core {
namespace {

// Which statements the closure has, by the ground's elementary index (the
// closure numbers them the same way).
std::vector<char> derived_marks(const rules::SemigraphoidClosure& closure) {
  std::vector<char> marks(closure.elementary_count());
  for (std::size_t e = 0; e < marks.size(); ++e) marks[e] = closure.derived(e) ? 1 : 0;
  return marks;
}

bool add_certificate(const rules::SemigraphoidClosure& closure, const language::Query& query,
                     const ci::Statement& target, Findings& findings, Error& refusal) {
  trust::Certificate certificate = rule_certificate(closure, target);
  // A certificate that fails its check against the premises is refused as an internal error, since
  // the closure derived its target.
  if (!trust::check_certificate(closure.n(), certificate, query.premises, target)) {
    refusal = internal_error("a semigraphoid proof fails its check");
    return false;
  }
  findings.certificates.push_back(std::move(certificate));
  return true;
}

}  // namespace

bool answer_by_rules(rules::SemigraphoidClosure& closure, const language::Query& query, const RulesRequest& request,
                     Findings& findings, Error& refusal) {
  closure.close(query.premises);
  findings.rules = Rules::semigraphoid;
  for (std::size_t i = 0; i < query.fails.size(); ++i) {
    if (closure.holds(query.fails[i])) findings.forced.push_back(i);
  }
  findings.semigraphoid = findings.forced.empty();
  const bool listed = closure.n() <= max_listed_variables;
  if (findings.semigraphoid && request.witness_holds && !query.fails.empty()) {
    list_witness_holds(ci::GroundSet(closure.n()), derived_marks(closure), findings);
  }
  std::vector<char> proved(closure.elementary_count(), 0);
  for (const std::size_t i : findings.forced) {
    bool fine = true;
    ci::for_each_part(query.fails[i], [&](ci::Mask pair, ci::Mask k) {
      // The pair mask is split into its lowest bit and the remaining bit, the two sides of the
      // elementary part: pair 0b0101 gives 0b0001 and 0b0100.
      const ci::Statement part = ci::make_statement(pair & (0U - pair), pair & (pair - 1), k);
      const std::size_t e = closure.index(part);
      // Parts already certified are skipped, and after the first failure the remaining parts do
      // nothing, so refusal keeps the first error.
      if (!request.certify || proved[e] != 0 || !fine) return;
      proved[e] = 1;
      fine = add_certificate(closure, query, part, findings, refusal);
    });
    if (!fine) return false;
  }
  if (!request.implied) return true;
  for (std::size_t e = 0; e < closure.elementary_count(); ++e) {
    if (!closure.derived(e)) continue;
    findings.implied.push_back(closure.elementary(e));
    // Given statements need no certificate, and those already certified as forced parts are not
    // certified again.
    if (request.certify && !closure.given(e) && proved[e] == 0 &&
        !add_certificate(closure, query, closure.elementary(e), findings, refusal)) {
      return false;
    }
  }
  std::sort(findings.implied.begin(), findings.implied.end(), language::written_before);
  // maximal_beyond walks all 4^N statements, so it is skipped above max_listed_variables.
  if (request.implied_beyond && listed) {
    const ci::GroundSet ground(closure.n());
    findings.implied_beyond = maximal_beyond(ground, derived_marks(closure), ground.part_marks(query.premises));
  }
  return true;
}

}  // namespace imset::core
