// Printing an answer with copies of variables (copy_answer.h): the text
// says "holds for every distribution: proved with N copy steps" or "not
// proved with these copies", the proof names each copy term in brackets
// ([H(ar) - H(ac)] for a symmetry, [I(r;cd|ab)] for an independence), and
// the counterexample is over the extended set. JSON adds "proved",
// "copies" and each certificate's "copy" terms, with "variables" extended.
#pragma once

#include <nlohmann/json.hpp>

#include "writers/inequality_report.h"

namespace imset::writers {

// Whether the answer is written as one with copies: steps written or searched.
inline bool with_copies(const core::InequalityFindings& findings) {
  return !findings.copies.steps.empty() || findings.copy_search;
}

// The extended set's names: the originals, then the copies, named as
// written, or when found by the search the next digits (undeclared
// variables) or the first free letters from r on (one-character names),
// else the group's names and "_copy" ("cancer_copy").
ci::Variables copy_variables(const language::Inequality& inequality, const ci::Variables& variables,
                             const core::InequalityFindings& findings);

// "copy r of c over ab": step s in the extended names.
std::string copy_step_text(const trust::CopyQuestion& question, std::size_t s, const ci::Variables& names);

// "[H(ar) - H(ac)]" or "[I(r;cd|ab)]" without the brackets.
std::string copy_term_text(const trust::CopyTerm& term, const ci::Variables& names);

void print_text_with_copies(Output& out, const language::QueryInputs& inputs, const language::SourcedQuery& query,
                            const core::InequalityFindings& findings, ProofDetails details);

nlohmann::ordered_json json_with_copies(const std::string& source, std::uint32_t line,
                                        const language::Inequality& inequality, const ci::Variables& variables,
                                        const core::InequalityFindings& findings, ProofDetails details);

}  // namespace imset::writers
