// The ways an LP's optimum becomes a checked answer, tried in order by the
// engine until one gives an answer that passes its checks:
//   1. the floating solution read as fractions;
//   2. the vertex of the final basis solved again in rationals;
//   3. GLPK's rational simplex from that basis (its solution is read back
//      through doubles, so it answers when the basis was not optimal but
//      the optimum's fractions are simple).
// Each proposes a model and a certificate, in the order its optimum makes
// likelier, and returns the first that is accepted (acceptance.h).
#pragma once

#include <optional>
#include <vector>

#include "ci/ground_set.h"
#include "lp/acceptance.h"
#include "lp/columns.h"
#include "lp/glpk_problem.h"
#include "lp/lp_rows.h"
#include "lp/question.h"

namespace imset::lp {

// An optimum to read, and what it was asked.
struct Optimum {
  GlpkProblem& problem;
  const LpRows& rows;  // what its rows are
  const ci::GroundSet& ground;
  const Columns& columns;
  const Acceptance& acceptance;
  const std::vector<int>& maximised;  // the rows in the objective
  const std::vector<int>& report;     // a model's positive rows are looked for among these
  const Question& question;
};

std::optional<Proposal> read_floating(const Optimum& optimum);
std::optional<Proposal> read_basis(const Optimum& optimum);
std::optional<Proposal> read_rational_simplex(const Optimum& optimum);

}  // namespace imset::lp
