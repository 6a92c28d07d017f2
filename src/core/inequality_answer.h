// A linear information inequality answered: Shannon-type with a proof for
// each direction asked (an equality asks two), or not, with a polymatroid
// that breaks it. Both are checked exactly (lp/check.h) before they are
// handed out.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "inequality/copy_lemma.h"
#include "inequality/copy_search.h"
#include "inequality/symmetry.h"
#include "language/inequality.h"
#include "lp/deadline.h"
#include "status/error.h"
#include "trust/check.h"
#include "trust/forms.h"

namespace imset::core {

// The most variables an inequality is answered over: 2^N rows and
// C(N,2)·2^(N−2) + N columns in its LP, far fewer over the orbits of a
// symmetry.
inline constexpr int max_inequality_variables = 16;

// What a search for copy steps did.
using CopySearchFigures = inequality::CopySearchFigures;

struct InequalityFindings {
  struct Direction {
    int sign = 1;  // the proof is of sign·E >= 0
    trust::ShannonProof proof;
    std::size_t forms_before_minimising = 0;
    std::vector<std::pair<trust::CopyTerm, lp::Integer>> copy;  // its copy terms (copy_answer.h)
    std::vector<inequality::OrbitSum> orbit_sums;               // a symmetric proof as written: the orbits' sums
  };
  bool shannon = false;
  bool proved = false;                          // Shannon-type, or proved with the copies
  trust::CopyQuestion copies;                   // the copy steps written or found; none: steps empty
  bool copy_search = false;                     // the steps were searched for (copy_search.h)
  CopySearchFigures search;                     // what the search did
  std::vector<Direction> certificates;          // one per direction proved, E >= 0 first
  std::optional<trust::Values> counterexample;  // with copies not proving it: over the extended set
  std::vector<inequality::Renaming> symmetry;   // generators of the renamings the LP was reduced by
  trust::Form asked;                            // E, over the 2^N subsets
  std::vector<trust::Given> given;              // the constraints' forms
  long lps = 0;
  double solve_seconds = 0;
  double minimise_seconds = 0;
};

// The terms a direction's proof prints: its elementary forms (or its
// orbits' sums) and its constraints.
std::size_t printed_terms(const InequalityFindings::Direction& direction);

// The form of an expression over n variables: Σ coefficient·term, each
// H(X|Y) = h(XY) − h(Y) and I(X;Y|Z) = h(XZ) + h(YZ) − h(XYZ) − h(Z).
trust::Form form_of(const language::Expression& expression, int n);

struct Tally;
// Counts one inequality's answer in the closing count.
void count_inequality(Tally& tally, const InequalityFindings& findings);

// Answers the inequality over n variables; false with the reason otherwise
// (bad_input: too many variables, or a symmetric group the question does
// not have; out_of_time; internal: no answer passed its check). Groups the
// inequality asserts (or, when it asserts none, `symmetric`) are checked
// and then assumed; a refusal names variables in `names` (digits without).
bool answer_inequality(const language::Inequality& inequality, int n, const lp::Deadline& deadline, bool minimise,
                       InequalityFindings& findings, Error& refusal, std::span<const ci::Mask> symmetric = {},
                       const ci::Variables* names = nullptr);

}  // namespace imset::core
