/*
 * Turns a parsed information inequality into forms over the 2^n subsets and answers it with the
 * Shannon-type LP. answer_inequality checks the variable limit, builds the asked and given forms,
 * verifies any symmetry by exchanges, then decides each direction in turn. A refuted direction
 * leaves a counterexample, and copy steps are tried only when some direction is not Shannon-type.
 * printed_terms and count_inequality read the findings afterwards.
 */
#include "core/inequality_answer.h"

#include <bit>

#include "core/copy_answer.h"
#include "core/findings.h"
#include "inequality/shannon.h"

namespace imset::core {

// One entry per subset mask, so the form has 2^n rationals; e.g. H(X|Z) with x=0b01, z=0b10 adds c
// at 0b11 and subtracts it at 0b10.
trust::Form form_of(const language::Expression& expression, int n) {
  trust::Form form(std::size_t{1} << n);
  for (const language::InformationTerm& t : expression) {
    const mpq_class c(lp::from_int64(t.coefficient.numerator), lp::from_int64(t.coefficient.denominator));
    if (t.mutual()) {
      form[t.x | t.z] += c;
      form[t.y | t.z] += c;
      form[t.x | t.y | t.z] -= c;
    } else {
      form[t.x | t.z] += c;
    }
    // Both kinds of term subtract h(Z); with an empty Z this lands on form[0], the empty set's
    // entry.
    form[t.z] -= c;
  }
  // Values built from separate numerator and denominator are brought to lowest terms with a
  // positive denominator.
  for (mpq_class& c : form) c.canonicalize();
  return form;
}

std::size_t printed_terms(const InequalityFindings::Direction& direction) {
  const std::size_t forms =
      direction.orbit_sums.empty() ? direction.proof.elementary.size() : direction.orbit_sums.size();
  return forms + direction.proof.given.size();
}

void count_inequality(Tally& tally, const InequalityFindings& findings) {
  ++tally.queries;
  ++tally.inequalities;
  tally.shannon += findings.shannon ? 1 : 0;
  // Counts only inequalities that failed the Shannon test and were then proved with copies.
  tally.with_copies += !findings.shannon && findings.proved ? 1 : 0;
  tally.lps += findings.lps;
}

namespace {

Error out_of_time() {
  Error refusal = input_error("no answer within the time limit");
  refusal.kind = Error::Kind::out_of_time;
  return refusal;
}

trust::Form negated(const trust::Form& form) {
  trust::Form out(form.size());
  for (std::size_t s = 0; s < form.size(); ++s) out[s] = -form[s];
  return out;
}

// The renamings within the groups, each checked to map the question to
// itself; false with the first exchange that does not.
bool declared_symmetry(int n, const InequalityFindings& findings, std::span<const ci::Mask> groups,
                       const ci::Variables& names, std::vector<inequality::Renaming>& generators, Error& refusal) {
  const inequality::Question question = inequality::question_of(n, findings.asked, findings.given);
  for (const ci::Mask group : groups) {
    // Exchanging the group's least variable with each other member generates every renaming of the
    // group, so these checks suffice; e.g. group 0b1011 checks 0↔1 and 0↔3. A group with no
    // members runs no checks.
    const int first = std::countr_zero(group);
    for (int v = first + 1; v < n; ++v) {
      if ((group >> v & 1U) == 0) continue;
      inequality::Renaming exchange(static_cast<std::size_t>(n));
      for (int w = 0; w < n; ++w) exchange[static_cast<std::size_t>(w)] = w == first ? v : w == v ? first : w;
      if (!inequality::preserves(question, exchange)) {
        refusal.message = "the question is not symmetric under exchanging ";
        refusal.message += names.name(first) + " and " + names.name(v);
        return false;
      }
    }
  }
  generators = inequality::group_generators(n, groups);
  return true;
}

}  // namespace

bool answer_inequality(const language::Inequality& inequality, int n, const lp::Deadline& deadline, bool minimise,
                       InequalityFindings& findings, Error& refusal, std::span<const ci::Mask> symmetric,
                       const ci::Variables* names) {
  if (n > max_inequality_variables) {
    refusal =
        input_error("an information inequality is answered over at most " + std::to_string(max_inequality_variables) +
                    " variables, this one is over " + std::to_string(n));
    return false;
  }
  findings = {};
  findings.asked = form_of(inequality.asked.form, n);
  for (const language::OrientedForm& g : inequality.given) {
    findings.given.push_back({form_of(g.form, n), g.equality});
  }
  inequality::ShannonSettings settings;
  settings.minimise = minimise;
  // Groups written in the inequality replace `symmetric`; only when none are written are the
  // caller's groups used, and the refusal then names the option.
  const std::span<const ci::Mask> groups = inequality.symmetric.empty() ? symmetric : inequality.symmetric;
  const ci::Variables digits = ci::Variables::digits(n);
  if (!declared_symmetry(n, findings, groups, names != nullptr ? *names : digits, settings.declared, refusal)) {
    if (inequality.symmetric.empty()) refusal.message += " (--symmetric)";
    refusal = input_error(refusal.message, inequality.symmetric_column);
    return false;
  }
  findings.shannon = true;
  // E >= 0 is decided first; only an equality goes on to -E >= 0, so certificates keep that order.
  for (const int sign : {1, -1}) {
    if (sign < 0 && !inequality.asked.equality) break;
    const trust::Form form = sign > 0 ? findings.asked : negated(findings.asked);
    inequality::ShannonOutcome outcome = inequality::decide_shannon(n, form, findings.given, deadline, settings);
    if (!outcome.symmetry.empty()) findings.symmetry = outcome.symmetry;
    findings.lps += outcome.lps;
    findings.solve_seconds += outcome.solve_seconds;
    findings.minimise_seconds += outcome.minimise_seconds;
    switch (outcome.verdict) {
      case inequality::ShannonOutcome::Verdict::proved:
        findings.certificates.push_back(
            {sign, std::move(outcome.proof), outcome.forms_before_minimising, {}, std::move(outcome.orbit_sums)});
        break;
      case inequality::ShannonOutcome::Verdict::refuted:
        findings.shannon = false;
        // Only the first counterexample is kept: for an equality that fails both ways, the one
        // breaking E >= 0.
        if (!findings.counterexample) findings.counterexample = std::move(outcome.counterexample);
        break;
      case inequality::ShannonOutcome::Verdict::undecided:
        // An undecided direction refuses the whole answer, even when the other direction was
        // already proved.
        if (lp::past(deadline)) {
          refusal = out_of_time();
        } else {
          refusal = internal_error("no proof or counterexample passed its exact check");
        }
        return false;
    }
  }
  findings.proved = findings.shannon;
  // Copies are tried only when some direction failed and steps were written; the findings already
  // hold the Shannon-type results they build on.
  if (findings.shannon || inequality.copies.empty()) return true;
  return answer_with_copies(inequality, n, deadline, minimise, findings, refusal);
}

}  // namespace imset::core
