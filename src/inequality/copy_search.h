// Copy steps found automatically: copy strings of single variables (each
// step copies one variable of its pool over a nonempty set Z), breadth
// first up to a depth, until one proves the inequality with the copy lemma
// (copy_lemma.h). Deterministic: steps in the order of (Z, copied variable)
// as masks, strings in that order level by level. Three prunings, each
// sound (no string passed over can prove what a string tried cannot):
//   - symmetry: a renaming of the original variables that maps the form
//     and every constraint to themselves maps a copy string to one that
//     proves as much; only the least string of each such orbit is tried;
//   - closure: under the question's constraints, a step over Z with a
//     variable of Z's closure (the variables Z determines, H(x|Z) = 0
//     proved Shannon-type) outside Z, or copying one, gives nothing that
//     the step over the closure does not;
//   - the counterexample in hand: the polymatroid that refuted a string,
//     extended to the new copy (the copy glued to the pool along Z, the
//     least of h(A ∪ Z') + h(gZ') − h(Z') over Z' ⊆ Z), when it passes
//     check_copy_counterexample for the longer string, refutes that string
//     without an LP.
#pragma once

#include <optional>
#include <span>

#include "inequality/copy_lemma.h"

namespace imset::inequality {

struct CopySearchFigures {
  int depth = 0;               // the most steps searched
  long strings = 0;            // copy strings decided by an LP
  long by_symmetry = 0;        // passed over: not the least of their orbit
  long by_closure = 0;         // passed over: an over set not closed, or a copy of what Z determines
  long by_counterexample = 0;  // refuted by an extended counterexample, without an LP
  long lps = 0;                // every LP solved, the closure's included
};

struct CopySearchResult {
  enum class End { found, none, out_of_time, failed };
  End end = End::none;
  trust::CopyQuestion question;  // found: the steps that prove it
  CopyOutcome outcome;           // found: the proof; none: the last counterexample, over question's extended set
  CopySearchFigures figures;
};

// Searches copy strings up to `depth` steps for form >= 0 (form and given
// over n variables); `shannon` is the polymatroid that showed it is not
// Shannon-type (over n variables), the first counterexample in hand.
CopySearchResult search_copies(int n, const trust::Form& form, std::span<const trust::Given> given,
                               const trust::Values& shannon, int depth, const lp::Deadline& deadline);

// h over the pool of `pool` variables extended by a copy of the variable g
// over z, glued along z (see above); not checked.
trust::Values glued_copy(const trust::Values& h, int pool, ci::Mask z, ci::Mask g);

}  // namespace imset::inequality
