// How the implication engine reads an LP's optimum at each reading of the
// toolkit's ladder (lp/exact_reading.h): the floating solution, the final
// basis solved in rationals, the rational simplex's solution. Each
// proposes a model and a certificate, in the order its optimum makes
// likelier, and returns the first that is accepted (acceptance.h).
#pragma once

#include <optional>
#include <vector>

#include "ci/ground_set.h"
#include "implication/acceptance.h"
#include "implication/columns.h"
#include "implication/lp_rows.h"
#include "implication/question.h"
#include "lp/exact_reading.h"
#include "lp/glpk_problem.h"

namespace imset::implication {

// An optimum to read, and what it was asked.
struct Optimum {
  lp::GlpkProblem& problem;
  const LpRows& rows;  // what its rows are
  const ci::GroundSet& ground;
  const Columns& columns;
  const Acceptance& acceptance;
  const std::vector<int>& maximised;  // the rows in the objective
  const std::vector<int>& report;     // a model's positive rows are looked for among these
  const Question& question;
};

// A checked model or certificate from the optimum as `reading` reads it,
// or none.
std::optional<Proposal> read_optimum(lp::Reading reading, const Optimum& optimum);

}  // namespace imset::implication
