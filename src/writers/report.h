// Printing the answers: a few lines of text per query and a closing count,
// or one JSON object per query per line. Statements are written in the
// names the query was asked in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "ci/variables.h"
#include "core/findings.h"
#include "language/query_sources.h"
#include "text/output.h"
#include "trust/check.h"

namespace imset::writers {

struct TextDetails {
  bool implied = false;  // the statements implied beyond the given ones
  bool values = false;   // the witness's values
  bool certify = false;  // the certificates
};

void print_text_answer(Output& out, const language::QueryInputs& inputs, const language::SourcedQuery& query,
                       const core::Findings& findings, TextDetails details);
void print_text_tally(Output& out, const core::Tally& tally);

struct JsonDetails {
  bool certify = false;  // the certificates
  bool beyond = false;   // the maximal implied statements beyond the premises
};

// The JSON object of a query from `source`, `line` (imset-query --json
// prints it as one line, json_line).
nlohmann::ordered_json json_answer(const std::string& source, std::uint32_t line, const language::Query& query,
                                   const ci::Variables& variables, const core::Findings& findings, JsonDetails details);

// The names certificates and proofs are written in: the digits up to ten
// variables, so that they read the same whatever the query called them.
ci::Variables proof_names(const ci::Variables& variables);

// A JSON value as one line of text (bytes that are not UTF-8 replaced).
std::string json_line(const nlohmann::ordered_json& value);

// "NAME:LINE" of a query, or "-e N".
void write_source(Output& out, const language::QueryInputs& inputs, const language::SourcedQuery& query);

// The subsets of at least `smallest` variables in the order values are
// shown: by size, then lexicographically ({0,1}, {0,2}, ..., {0,1,2}, ...).
std::vector<ci::Mask> shown_subsets(int n, int smallest);

// A number as JSON has it when it fits 64 bits, its decimal text otherwise.
nlohmann::ordered_json json_integer(const lp::Integer& value);

// "u(0,1) + u(0,2|1) = u(0,1|2) + u(0,2)": a certificate as an identity.
std::string certificate_text(const trust::Certificate& certificate, const ci::Variables& variables);

}  // namespace imset::writers
