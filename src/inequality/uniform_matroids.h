// Counterexamples tried before any LP: the rank functions of uniform
// matroids, h(S) = min(|S ∩ T|, k) for a set T of variables and 1 <= k <=
// |T| (a nondecreasing concave function of a modular one, so a
// polymatroid). Many inequalities that are not Shannon-type fail on one of
// them, and trying them all costs far less than one LP: the form is
// evaluated only on the subsets it names.
#pragma once

#include <optional>
#include <span>

#include "trust/check.h"

namespace imset::inequality {

// The first such h that meets every constraint and makes `form` negative,
// checked by check_counterexample; none if no uniform matroid does.
std::optional<trust::Values> uniform_matroid_counterexample(int n, const trust::Form& form,
                                                            std::span<const trust::Given> given);

}  // namespace imset::inequality
