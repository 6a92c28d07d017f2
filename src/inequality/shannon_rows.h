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

// The splits the question suggests: I(X;Y|Z) names Z, XZ, YZ and XYZ (Z
// may be empty), and the chain rule splits it into the forms
// I(x;y|Z X_<x Y_<y). For every two named A and B whose union is named and
// whose intersection P is named or empty, the split of I(A∖P;B∖P|P).
// (Where another term cancels one of the four, no split is suggested:
// wider guesses made the LP larger and its proofs longer than the wider
// family of proof_rows, which is tried next.) Each form once; none past
// 1,024 named subsets.
std::vector<trust::ElementaryForm> chain_rule_forms(int n, const trust::Form& form,
                                                    std::span<const trust::Given> given);

// The chain rule along the variables' order, for a question in entropies
// (Han's, Shearer's): H(S) = Σ_{v ∈ S} H(v | S ∩ before v), and
// conditioning on more lowers an entropy, H(v|T) − H(v|U) = I(v; U∖T | T)
// for T ⊆ U. For each v, the splits of I(v; U∖T | T) for T ⊂ U among the
// sets S ∩ before v of named S ∋ v, U also the rest but v; and H(v|rest).
std::vector<trust::ElementaryForm> ordered_chain_forms(int n, const trust::Form& form,
                                                       std::span<const trust::Given> given);

// R for an LP over some forms alone: the subsets they touch, and the
// whole set.
std::vector<ci::Mask> rows_of(int n, const std::vector<trust::ElementaryForm>& forms);

// R: every subset between two subsets the question or a constraint names
// (S with A ⊆ S ⊆ B: a chain rule between them stays inside), a chain from
// each of those up to the whole set that adds the variables none of them
// names first, and the whole set less one variable (for the forms
// H(i|rest)); nonempty masks, ascending.
std::vector<ci::Mask> proof_rows(int n, const trust::Form& form, std::span<const trust::Given> given);

}  // namespace imset::inequality
