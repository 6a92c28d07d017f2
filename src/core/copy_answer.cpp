/*
 * Decides an information inequality with copied variables, one or both directions at a time.
 * answer_with_copies takes the copies the question states, and search_for_copies looks for them
 * starting from an earlier counterexample. Both end in prove_with_copies, which fills findings
 * with certificates, a counterexample or a refusal. Undecided runs become an internal error before
 * the deadline and an out-of-time refusal after it.
 */
#include "core/copy_answer.h"

#include <algorithm>
#include <string>

namespace imset::core {
namespace {

// Sign -1 negates each coefficient, giving the reverse direction of an equality.
trust::Form signed_form(const trust::Form& form, int sign) {
  trust::Form out(form.size());
  for (std::size_t s = 0; s < form.size(); ++s) out[s] = sign * form[s];
  return out;
}

bool proved_already(const InequalityFindings& findings, int sign) {
  return std::any_of(findings.certificates.begin(), findings.certificates.end(),
                     [&](const InequalityFindings::Direction& d) { return d.sign == sign; });
}

// Running out of answers before the deadline points to the checks, not the input.
Error no_answer(const lp::Deadline& deadline) {
  if (!lp::past(deadline)) return internal_error("no proof or counterexample with copies passed its exact check");
  Error refusal = input_error("no answer within the time limit");
  refusal.kind = Error::Kind::out_of_time;
  return refusal;
}

}  // namespace

trust::CopyQuestion copy_question(const std::vector<language::CopyStep>& steps, int n) {
  trust::CopyQuestion question{n, {}};
  for (const language::CopyStep& s : steps) question.steps.push_back({s.groups, s.over});
  return question;
}

bool prove_with_copies(bool equality, const lp::Deadline& deadline, bool minimise, InequalityFindings& findings,
                       Error& refusal) {
  std::optional<trust::Values> counterexample;
  // Sign 1 is the asked direction; -1 is tried only for an equality. Directions already certified
  // are skipped.
  for (const int sign : {1, -1}) {
    if ((sign < 0 && !equality) || proved_already(findings, sign)) continue;
    inequality::CopyOutcome outcome = inequality::decide_with_copies(findings.copies, signed_form(findings.asked, sign),
                                                                     findings.given, deadline, minimise);
    findings.lps += outcome.lps;
    // One undecided direction ends the whole answer with a refusal.
    if (outcome.verdict == inequality::ShannonOutcome::Verdict::undecided) {
      refusal = no_answer(deadline);
      return false;
    }
    if (outcome.verdict == inequality::ShannonOutcome::Verdict::refuted) {
      // Only the first counterexample is kept, but the loop goes on so the other direction still
      // gets its certificate.
      if (!counterexample) counterexample = std::move(outcome.counterexample);
      continue;
    }
    InequalityFindings::Direction d{
        sign, std::move(outcome.proof.shannon), outcome.forms_before_minimising, std::move(outcome.proof.copy), {}};
    findings.certificates.push_back(std::move(d));
  }
  // Puts the +1 direction's certificate before the -1 one.
  std::sort(findings.certificates.begin(), findings.certificates.end(),
            [](const auto& a, const auto& b) { return a.sign > b.sign; });
  // Proved only when no direction was refuted.
  findings.proved = !counterexample;
  findings.counterexample = std::move(counterexample);
  return true;
}

bool answer_with_copies(const language::Inequality& inequality, int n, const lp::Deadline& deadline, bool minimise,
                        InequalityFindings& findings, Error& refusal) {
  findings.copies = copy_question(inequality.copies, n);
  if (const int m = findings.copies.extended(); m > max_inequality_variables) {
    refusal =
        input_error("an information inequality is answered over at most " + std::to_string(max_inequality_variables) +
                    " variables, copies included; this one has " + std::to_string(m));
    return false;
  }
  return prove_with_copies(inequality.asked.equality, deadline, minimise, findings, refusal);
}

bool search_for_copies(const language::Inequality& inequality, int n, int depth, const lp::Deadline& deadline,
                       bool minimise, InequalityFindings& findings, Error& refusal) {
  findings.copy_search = true;
  findings.copies = {n, {}};
  findings.search.depth = depth;
  // With a proof, or with no counterexample to search from, nothing is searched and the copies
  // stay empty.
  if (findings.proved || !findings.counterexample) return true;
  // Each step adds one variable: n = 5 with depth 3 needs 8.
  if (n + depth > max_inequality_variables) {
    refusal = input_error("a copy search adds a variable a step: at most " + std::to_string(max_inequality_variables) +
                          " variables in all, here " + std::to_string(n) + " and " + std::to_string(depth) + " steps");
    return false;
  }
  // Searches for the direction that lacks a certificate, the reverse when the asked one is proved.
  const int sign = proved_already(findings, 1) ? -1 : 1;
  const inequality::CopySearchResult found = inequality::search_copies(
      n, signed_form(findings.asked, sign), findings.given, *findings.counterexample, depth, deadline);
  findings.search = found.figures;
  findings.lps += found.figures.lps;
  findings.copies = found.question;
  switch (found.end) {
    case inequality::CopySearchResult::End::found:
      // Found copies are checked again in full, both directions, by prove_with_copies.
      return prove_with_copies(inequality.asked.equality, deadline, minimise, findings, refusal);
    case inequality::CopySearchResult::End::none:
      // No copies found: the search's counterexample replaces the earlier one.
      findings.counterexample = found.outcome.counterexample;
      return true;
    case inequality::CopySearchResult::End::out_of_time:
    case inequality::CopySearchResult::End::failed:
      break;
  }
  refusal = no_answer(deadline);
  return false;
}

}  // namespace imset::core
