// Printing an information inequality's answer: a few lines of text, or
// one JSON object. The proof is the identity k·[asked] = Σ z·form + Σ
// μ·[given], where [L >= R] and [L = R] stand for L − R, [L <= R] for
// R − L, and a statement or Markov chain for its I( ) term(s).
#pragma once

#include <nlohmann/json.hpp>

#include "core/inequality_answer.h"
#include "language/query_sources.h"
#include "text/output.h"

namespace imset::writers {

struct ProofDetails {
  bool latex = false;  // the proofs as LaTeX align blocks too
};

void print_text_inequality(Output& out, const language::QueryInputs& inputs, const language::SourcedQuery& query,
                           const core::InequalityFindings& findings, ProofDetails details);

nlohmann::ordered_json json_inequality(const std::string& source, std::uint32_t line,
                                       const language::Inequality& inequality, const ci::Variables& variables,
                                       const core::InequalityFindings& findings, ProofDetails details);

// One direction's proof as JSON: sign, scale, its elementary forms in
// `names` and its constraints by position.
nlohmann::ordered_json json_certificate(const core::InequalityFindings::Direction& d, const ci::Variables& names);

// A counterexample as JSON: {"entropy": its value on every subset}.
nlohmann::ordered_json json_counterexample(const trust::Values& entropy);

// "[I(0;1) <= H(0)] = H(0|1)": one direction's proof in the query's names.
std::string proof_text(const language::Inequality& inequality, const core::InequalityFindings::Direction& direction,
                       const ci::Variables& variables);

// The same identity as a LaTeX align block.
std::string proof_latex(const language::Inequality& inequality, const core::InequalityFindings::Direction& direction,
                        const ci::Variables& variables);

}  // namespace imset::writers
