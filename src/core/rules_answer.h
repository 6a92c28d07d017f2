// Answers by the semigraphoid rules alone: the closure of the "+"
// statements' parts is the least semigraphoid that has them, so a "-"
// statement is forced when its parts are all in it, and otherwise the
// closure itself is a semigraphoid in which the query holds.
#pragma once

#include "core/findings.h"
#include "language/query.h"
#include "rules/semigraphoid.h"
#include "status/error.h"

namespace imset::core {

struct RulesRequest {
  bool implied = false;         // every derived statement
  bool implied_beyond = false;  // and the maximal ones beyond the given
  bool witness_holds = false;   // the maximal statements of the closure
  bool certify = false;         // a checked certificate for each forced part and derived statement
};

// Fills findings from `closure` (built for the query's N). False, with an
// internal error, only if a certificate fails its check.
bool answer_by_rules(rules::SemigraphoidClosure& closure, const language::Query& query, const RulesRequest& request,
                     Findings& findings, Error& refusal);

}  // namespace imset::core
