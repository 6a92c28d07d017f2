// Queries written as an imset-check vector file: each query one vector,
// "+" at the rows its "+" statements hold, "-" at the rows of its "-"
// statements, "x" elsewhere.
#pragma once

#include <string>

#include "language/query_sources.h"
#include "status/error.h"
#include "text/output.h"

namespace imset::language {

// Whether a query can be written as an imset-check vector; false with the
// reason otherwise: a vector asks each of its "-" rows to be nonzero, so a
// failing statement must be elementary and no "-" row may be asked to be
// zero.
bool writable_as_vector(const Query& query, const ci::Variables& variables, Error& fault);

// The queries as an imset-check vector file: "+", "-" or "x" at each of
// the 80 positions, then "END".
void print_vectors(Output& out, const QueryInputs& inputs);

}  // namespace imset::language
