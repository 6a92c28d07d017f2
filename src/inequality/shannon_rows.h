// Where a proof is looked for first: a proof is an identity on every
// subset, but one that uses only elementary forms within a set of subsets
// R (and a question and constraints zero outside it) is an identity on R
// alone. An LP over R's rows is far smaller than the whole one; when it
// proves the inequality, the proof stands as it is.
#pragma once

#include <span>
#include <vector>

#include "trust/check.h"

namespace imset::inequality {

// R: every subset between two subsets the question or a constraint names
// (S with A ⊆ S ⊆ B: a chain rule between them stays inside), a chain from
// each of those up to the whole set that adds the variables none of them
// names first, and the whole set less one variable (for the forms
// H(i|rest)); nonempty masks, ascending.
std::vector<ci::Mask> proof_rows(int n, const trust::Form& form, std::span<const trust::Given> given);

}  // namespace imset::inequality
