// ClpProblem where CLP was not found when building (the web module): never
// solves, so that its callers take GLPK's road alone.
#include <limits>

#include "lp/clp_problem.h"

namespace imset::lp {

// The members keep the interface of the real ones, state or not.
// NOLINTBEGIN(readability-convert-member-functions-to-static)

struct ClpProblem::Parts {};

bool ClpProblem::available() { return false; }

double ClpProblem::infinity() { return std::numeric_limits<double>::infinity(); }

ClpProblem::ClpProblem(const ClpLp&) {}

ClpProblem::~ClpProblem() = default;

SimplexEnd ClpProblem::solve(const Deadline&) { return SimplexEnd::other; }

bool ClpProblem::column_basic(int) const { return false; }

bool ClpProblem::row_basic(int) const { return false; }

// NOLINTEND(readability-convert-member-functions-to-static)

}  // namespace imset::lp
