/*
 * Decides a form over a question extended with copies: each copy step adds swap-symmetry terms and
 * one independence term. These terms join the lifted given constraints as equalities, and the
 * Shannon decision runs over question.extended() variables. A verdict is kept only when the trust
 * checks accept its counterexample or proof. write_copy_lp writes the same program to a file.
 */
#include "inequality/copy_lemma.h"

#include "trust/copy_check.h"

namespace imset::inequality {
namespace {

// The step's swap: G_j ↔ y_j on S (S holds every group whole or not at all).
ci::Mask swapped(const trust::CopyStepSets& step, ci::Mask first_copy, ci::Mask s) {
  ci::Mask out = s & step.over;
  for (std::size_t j = 0; j < step.groups.size(); ++j) {
    // Copy j is a single bit, j places above the step's lowest copy bit.
    const ci::Mask y = first_copy << j;
    if ((s & step.groups[j]) != 0) out |= y;
    if ((s & y) != 0) out |= step.groups[j];
  }
  return out;
}

void add_symmetries(const trust::CopyQuestion& question, std::size_t s, std::vector<trust::CopyTerm>& out) {
  const trust::CopyStepSets& step = question.steps[s];
  // x & ~(x - 1) keeps the lowest set bit, e.g. copies 0b1100 gives 0b0100.
  const ci::Mask first_copy = question.copies(s) & ~(question.copies(s) - 1);
  const std::size_t k = step.groups.size();
  // Each group and its copy: 0 none, 1 the group, 2 the copy, 3 both; the
  // choices of all groups as one number in base 4, with every subset of Z.
  std::size_t choices = 1;
  // Four choices per group, so k = 2 gives 16 combinations.
  for (std::size_t j = 0; j < k; ++j) choices *= 4;
  // Walks every subset of step.over, starting at 0 and stopping after over itself, e.g. over 0b101
  // gives 0, 0b001, 0b100, 0b101.
  for (ci::Mask z = 0;; z = (z - step.over) & step.over) {
    for (std::size_t c = 0; c < choices; ++c) {
      ci::Mask set = z;
      std::size_t rest = c;
      // Digit j of c in base 4 picks group j (bit 1) and its copy (bit 2), e.g. c = 9 = 2·4 + 1
      // takes group 0 and copy 1.
      for (std::size_t j = 0; j < k; ++j, rest /= 4) {
        if ((rest & 1) != 0) set |= step.groups[j];
        if ((rest & 2) != 0) set |= first_copy << j;
      }
      const ci::Mask image = swapped(step, first_copy, set);
      // Each pair is recorded once, from its smaller mask; a set equal to its own image adds no
      // term.
      if (set < image) out.push_back({trust::CopyTerm::Kind::symmetry, set, image, 0});
    }
    if (z == step.over) break;
  }
}

}  // namespace

std::vector<trust::CopyTerm> copy_constraints(const trust::CopyQuestion& question) {
  std::vector<trust::CopyTerm> out;
  for (std::size_t s = 0; s < question.steps.size(); ++s) {
    add_symmetries(question, s, out);
    const ci::Mask z = question.steps[s].over;
    out.push_back({trust::CopyTerm::Kind::independence, question.copies(s), question.pool(s) & ~z, z});
  }
  return out;
}

namespace {

// The question's constraints lifted, then every copy term as an equality.
std::vector<trust::Given> extended_given(const trust::CopyQuestion& question, std::span<const trust::Given> given,
                                         const std::vector<trust::CopyTerm>& terms) {
  const int m = question.extended();
  std::vector<trust::Given> out;
  // Copy terms come after the given constraints, so an index of given.size() or more names
  // terms[index - given.size()].
  for (const trust::Given& g : given) out.push_back({trust::lifted(g.form, m), g.equality});
  for (const trust::CopyTerm& t : terms) out.push_back({trust::copy_term_form(t, m), true});
  return out;
}

}  // namespace

CopyOutcome decide_with_copies(const trust::CopyQuestion& question, const trust::Form& form,
                               std::span<const trust::Given> given, const lp::Deadline& deadline, bool minimise) {
  CopyOutcome out;
  const int m = question.extended();
  const std::vector<trust::CopyTerm> terms = copy_constraints(question);
  const std::vector<trust::Given> all = extended_given(question, given, terms);
  ShannonOutcome found = decide_shannon(m, trust::lifted(form, m), all, deadline, minimise);
  out.lps = found.lps;
  if (found.verdict == ShannonOutcome::Verdict::refuted) {
    // On a rejected check `out` is returned with its default verdict; only lps is filled.
    if (!trust::check_copy_counterexample(question, found.counterexample, form, given)) return out;
    out.verdict = found.verdict;
    out.counterexample = std::move(found.counterexample);
    return out;
  }
  if (found.verdict != ShannonOutcome::Verdict::proved) return out;
  // The proof keeps the scale and elementary multipliers; the given multipliers are split next
  // between the original constraints and the copy terms.
  trust::CopyProof proof{{found.proof.scale, std::move(found.proof.elementary), {}}, {}};
  for (const auto& [index, mu] : found.proof.given) {
    if (index < given.size()) {
      proof.shannon.given.emplace_back(index, mu);
    } else {
      proof.copy.emplace_back(terms[index - given.size()], mu);
    }
  }
  if (!trust::check_copy_proof(question, form, given, proof)) return out;
  out.verdict = found.verdict;
  out.proof = std::move(proof);
  out.forms_before_minimising = found.forms_before_minimising;
  return out;
}

void write_copy_lp(const trust::CopyQuestion& question, const trust::Form& form, std::span<const trust::Given> given,
                   const char* path) {
  const int m = question.extended();
  write_shannon_lp(m, trust::lifted(form, m), extended_given(question, given, copy_constraints(question)), path);
}

}  // namespace imset::inequality
