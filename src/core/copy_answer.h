// An information inequality that is not Shannon-type answered with copies
// of variables (lp/copy_lemma.h): proved for every distribution with the
// steps written, or a polymatroid over the extended set that meets every
// copy constraint and breaks it ("not proved with these copies").
#pragma once

#include "core/inequality_answer.h"

namespace imset::core {

// The steps as the LP engine takes them: n original variables, then the
// copies in order.
trust::CopyQuestion copy_question(const std::vector<language::CopyStep>& steps, int n);

// Answers each direction (two for an `equality`) the Shannon-type answer left unproved with the
// steps in findings.copies; findings has the Shannon-type answer. Sets `proved`, the directions' proofs with their copy
// terms, and the counterexample over the extended set when a direction fails.
bool prove_with_copies(bool equality, const lp::Deadline& deadline, bool minimise, InequalityFindings& findings,
                       Error& refusal);

// The same for the steps written after "with".
bool answer_with_copies(const language::Inequality& inequality, int n, const lp::Deadline& deadline, bool minimise,
                        InequalityFindings& findings, Error& refusal);

// After the Shannon-type answer, with no steps written: searches copy
// steps up to `depth` (lp/copy_search.h) for the first direction left
// unproved, then answers with the steps found, or with the last
// counterexample of the search.
bool search_for_copies(const language::Inequality& inequality, int n, int depth, const lp::Deadline& deadline,
                       bool minimise, InequalityFindings& findings, Error& refusal);

}  // namespace imset::core
