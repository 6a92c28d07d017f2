/*
 * Adds copy-lemma equalities to the Shannon LP over the extended variable set. copy_constraints
 * lists each step's swap symmetries, then its independence. extended_given lifts the question's
 * constraints and appends those terms as equalities. decide_with_copies solves the LP and splits
 * the proof's multipliers back into own constraints and copy terms by index. It reports a verdict
 * only after the matching exact check passes.
 */
#include "lp/copy_lemma.h"

#include "lp/copy_check.h"

namespace imset::lp {
namespace {

// The step's swap: G_j ↔ y_j on S (S holds every group whole or not at all).
ci::Mask swapped(const CopyStepSets& step, ci::Mask first_copy, ci::Mask s) {
  // The swap keeps Z's members fixed. A set holding G_j gains copy bit first_copy << j, and a set
  // holding that bit gains G_j.
  ci::Mask out = s & step.over;
  for (std::size_t j = 0; j < step.groups.size(); ++j) {
    const ci::Mask y = first_copy << j;
    if ((s & step.groups[j]) != 0) out |= y;
    if ((s & y) != 0) out |= step.groups[j];
  }
  return out;
}

void add_symmetries(const CopyQuestion& question, std::size_t s, std::vector<CopyTerm>& out) {
  const CopyStepSets& step = question.steps[s];
  // x & ~(x − 1) keeps the lowest set bit, which is the step's first copy; the rest follow one bit
  // apart. For example, copies 0b11000 give 0b01000.
  const ci::Mask first_copy = question.copies(s) & ~(question.copies(s) - 1);
  const std::size_t k = step.groups.size();
  // Each group and its copy: 0 none, 1 the group, 2 the copy, 3 both; the
  // choices of all groups as one number in base 4, with every subset of Z.
  std::size_t choices = 1;
  for (std::size_t j = 0; j < k; ++j) choices *= 4;
  // This walks every subset of Z in ascending order from the empty set: (z − over) & over is the
  // next submask, and the loop stops after Z itself.
  for (ci::Mask z = 0;; z = (z - step.over) & step.over) {
    for (std::size_t c = 0; c < choices; ++c) {
      ci::Mask set = z;
      std::size_t rest = c;
      for (std::size_t j = 0; j < k; ++j, rest /= 4) {
        if ((rest & 1) != 0) set |= step.groups[j];
        if ((rest & 2) != 0) set |= first_copy << j;
      }
      const ci::Mask image = swapped(step, first_copy, set);
      // Keeping only set < image records each pair {S, σ(S)} once. It drops sets the swap fixes,
      // such as subsets of Z alone.
      if (set < image) out.push_back({CopyTerm::Kind::symmetry, set, image, 0});
    }
    if (z == step.over) break;
  }
}

}  // namespace

int CopyQuestion::extended() const {
  int m = n;
  for (const CopyStepSets& s : steps) m += static_cast<int>(s.groups.size());
  return m;
}

ci::Mask CopyQuestion::pool(std::size_t step) const {
  int m = n;
  for (std::size_t s = 0; s < step; ++s) m += static_cast<int>(steps[s].groups.size());
  return (ci::Mask{1} << m) - 1;
}

ci::Mask CopyQuestion::copies(std::size_t step) const {
  const ci::Mask before = pool(step);
  // before + 1 is the pool's first free bit. Shifting by k, subtracting 1 and clearing the pool
  // leaves the k bits just above it. For example, pool 0b111 with k = 2 gives (8 << 2) − 1 =
  // 0b11111, then 0b11000.
  return (((before + 1) << steps[step].groups.size()) - 1) & ~before;
}

std::vector<CopyTerm> copy_constraints(const CopyQuestion& question) {
  std::vector<CopyTerm> out;
  for (std::size_t s = 0; s < question.steps.size(); ++s) {
    add_symmetries(question, s, out);
    const ci::Mask z = question.steps[s].over;
    // The step's independence follows its symmetries: I(copies; pool∖Z | Z) = 0.
    out.push_back({CopyTerm::Kind::independence, question.copies(s), question.pool(s) & ~z, z});
  }
  return out;
}

Form copy_term_form(const CopyTerm& term, int n) {
  Form form(std::size_t{1} << n);
  if (term.kind == CopyTerm::Kind::symmetry) {
    form[term.a] += 1;
    form[term.b] -= 1;
  } else {
    // I(a;b|c) is written as h(ac) + h(bc) − h(abc) − h(c).
    form[term.a | term.c] += 1;
    form[term.b | term.c] += 1;
    form[term.a | term.b | term.c] -= 1;
    form[term.c] -= 1;
  }
  return form;
}

Form lifted(const Form& form, int m) {
  Form out(std::size_t{1} << m);
  // With m >= n, masks below 2^n name the same subsets, so values copy in place and every new
  // subset starts at zero.
  std::copy(form.begin(), form.end(), out.begin());
  return out;
}

namespace {

// The question's constraints lifted, then every copy term as an equality.
std::vector<Given> extended_given(const CopyQuestion& question, std::span<const Given> given,
                                  const std::vector<CopyTerm>& terms) {
  const int m = question.extended();
  std::vector<Given> out;
  for (const Given& g : given) out.push_back({lifted(g.form, m), g.equality});
  for (const CopyTerm& t : terms) out.push_back({copy_term_form(t, m), true});
  return out;
}

}  // namespace

CopyOutcome decide_with_copies(const CopyQuestion& question, const Form& form, std::span<const Given> given,
                               const Deadline& deadline, bool minimise) {
  CopyOutcome out;
  const int m = question.extended();
  const std::vector<CopyTerm> terms = copy_constraints(question);
  const std::vector<Given> all = extended_given(question, given, terms);
  ShannonOutcome found = decide_shannon(m, lifted(form, m), all, deadline, minimise);
  out.lps = found.lps;
  if (found.verdict == ShannonOutcome::Verdict::refuted) {
    // The counterexample is over the extended set. If its check fails, the outcome stays
    // undecided.
    if (!check_copy_counterexample(question, found.counterexample, form, given)) return out;
    out.verdict = found.verdict;
    out.counterexample = std::move(found.counterexample);
    return out;
  }
  if (found.verdict != ShannonOutcome::Verdict::proved) return out;
  CopyProof proof{{found.proof.scale, std::move(found.proof.elementary), {}}, {}};
  // Indices below given.size() name the question's own constraints. The rest name copy terms, in
  // the order extended_given appended them.
  for (const auto& [index, mu] : found.proof.given) {
    if (index < given.size()) {
      proof.shannon.given.emplace_back(index, mu);
    } else {
      proof.copy.emplace_back(terms[index - given.size()], mu);
    }
  }
  if (!check_copy_proof(question, form, given, proof)) return out;
  out.verdict = found.verdict;
  out.proof = std::move(proof);
  out.forms_before_minimising = found.forms_before_minimising;
  return out;
}

void write_copy_lp(const CopyQuestion& question, const Form& form, std::span<const Given> given, const char* path) {
  const int m = question.extended();
  write_shannon_lp(m, lifted(form, m), extended_given(question, given, copy_constraints(question)), path);
}

}  // namespace imset::lp
