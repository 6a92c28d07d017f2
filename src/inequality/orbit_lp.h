// The Shannon LP (shannon.h) over the orbits of a symmetry of the
// question: one row per orbit of nonempty subsets (the equation at its
// least subset: every subset of an orbit gives the same one when the
// solution is symmetric), one column per orbit of elementary forms (the
// sum of its forms, each with the same multiplier) and per orbit of
// constraints. Averaging over the group makes any proof or counterexample
// symmetric, so this LP answers the whole question; its answer is
// expanded to every form and every subset and checked whole by the trust
// base like any other.
#pragma once

#include <span>

#include "inequality/orbits.h"
#include "inequality/shannon.h"

namespace imset::inequality {

// The answer over the orbits, or undecided when the LP did not reach its
// optimum in time or no reading passed its check.
ShannonOutcome decide_over_orbits(int n, const trust::Form& form, std::span<const trust::Given> given,
                                  const Question& question, std::span<const Renaming> generators, const Orbits& orbits,
                                  const lp::Deadline& deadline);

}  // namespace imset::inequality
