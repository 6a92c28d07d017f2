/*
 * Rebuilds each copy step's sets from the question and uses them to accept copy terms in a proof
 * and to test a counterexample. step_sets numbers the copies as CopyQuestion::copies does, one new
 * bit per group right after the pool. A proof is checked by appending each allowed copy term as an
 * equality over the extended set and passing everything to check_shannon_proof. A counterexample
 * must meet every step's symmetries and its full independence before check_counterexample runs on
 * the lifted form.
 */
#include "trust/copy_check.h"

#include <algorithm>
#include <bit>

namespace imset::trust {
namespace {

// One step's sets from the definitions: its pool P, its copies Y (one bit
// per group, in order, right after P), and the group each copy stands for.
struct StepSets {
  ci::Mask pool = 0;
  ci::Mask z = 0;
  std::vector<ci::Mask> groups;
  std::vector<ci::Mask> copy;  // copy[j]: the bit of y_j
  ci::Mask copies() const {
    ci::Mask all = 0;
    for (const ci::Mask y : copy) all |= y;
    return all;
  }
  ci::Mask grouped() const {
    ci::Mask all = 0;
    for (const ci::Mask g : groups) all |= g;
    return all;
  }
};

std::vector<StepSets> step_sets(const CopyQuestion& question) {
  std::vector<StepSets> out;
  int size = question.n;
  for (const CopyStepSets& step : question.steps) {
    // The pool is every variable numbered before this step, including the copies from earlier
    // steps.
    StepSets s{(ci::Mask{1} << size) - 1, step.over, step.groups, {}};
    // size grows with each copy, so the next step's pool takes in these copies.
    for (std::size_t j = 0; j < step.groups.size(); ++j) s.copy.push_back(ci::Mask{1} << size++);
    out.push_back(std::move(s));
  }
  return out;
}

// Whether a holds each group whole or not at all.
bool whole_groups(const StepSets& s, ci::Mask a) {
  // With the group 0b0011, a = 0b0111 or a = 0b0100 passes, but a = 0b0001 fails.
  return std::all_of(s.groups.begin(), s.groups.end(), [&](ci::Mask g) { return (a & g) == 0 || (a & g) == g; });
}

// a with every group and its copy traded: y_j where a holds G_j, G_j where
// it holds y_j, Z as it is.
ci::Mask traded(const StepSets& s, ci::Mask a) {
  // For example, take group 0b0011, copy 0b0100 and Z 0b1000. Then a = 0b1011 maps to 0b1100, and
  // 0b1100 maps back to 0b1011.
  ci::Mask b = a & s.z;
  for (std::size_t j = 0; j < s.groups.size(); ++j) {
    if ((a & s.groups[j]) == s.groups[j]) b |= s.copy[j];
    if ((a & s.copy[j]) != 0) b |= s.groups[j];
  }
  return b;
}

bool symmetry_of(const StepSets& s, ci::Mask a, ci::Mask b) {
  const ci::Mask domain = s.z | s.grouped() | s.copies();
  // Both sides must lie within Z, the groups and the copies. The identity h(a) = h(a) is refused.
  if ((a & ~domain) != 0 || (b & ~domain) != 0 || a == b) return false;
  return whole_groups(s, a) && traded(s, a) == b;
}

bool independence_of(const StepSets& s, ci::Mask a, ci::Mask b, ci::Mask c) {
  // c must be exactly Z. a must be a nonempty set of this step's copies, and b a nonempty set of
  // the pool outside Z.
  return c == s.z && a != 0 && (a & ~s.copies()) == 0 && b != 0 && (b & ~(s.pool & ~s.z)) == 0;
}

mpq_class value_at(const Values& h, const Form& f) {
  mpq_class sum = 0;
  for (std::size_t s = 0; s < f.size(); ++s) {
    if (f[s] != 0) sum += f[s] * h[s];
  }
  return sum;
}

// Whether h meets step s's every symmetry and its independence.
bool meets_step(const StepSets& s, const Values& h, int m) {
  const ci::Mask domain = s.z | s.grouped() | s.copies();
  // This walks every subset of the domain down to the empty set. Each subset with whole groups
  // must have the same value as its traded image.
  for (ci::Mask a = domain;; a = (a - 1) & domain) {
    if (whole_groups(s, a) && h[a] != h[traded(s, a)]) return false;
    if (a == 0) break;
  }
  // The full independence I(Y; P∖Z | Z) must vanish at h. Its parts, which allowed_copy_term
  // accepts, follow from it.
  const CopyTerm whole{CopyTerm::Kind::independence, s.copies(), s.pool & ~s.z, s.z};
  return value_at(h, copy_term_form(whole, m)) == 0;
}

}  // namespace

bool valid_copy_question(const CopyQuestion& question) {
  // The extended set may have at most 20 variables, matching the limit in check_shannon_proof.
  if (question.n < 1 || question.extended() > 20) return false;
  for (const StepSets& s : step_sets(question)) {
    if ((s.z & ~s.pool) != 0) return false;
    ci::Mask seen = s.z;
    for (const ci::Mask g : s.groups) {
      // Each group must be nonempty, lie inside the pool, and stay apart from Z and from the
      // earlier groups.
      if (g == 0 || (g & ~s.pool) != 0 || (g & seen) != 0) return false;
      seen |= g;
    }
  }
  return true;
}

bool allowed_copy_term(const CopyQuestion& question, const CopyTerm& term) {
  if (!valid_copy_question(question)) return false;
  const std::vector<StepSets> steps = step_sets(question);
  return std::any_of(steps.begin(), steps.end(), [&](const StepSets& s) {
    // A symmetry term carries no c, so c must be zero.
    return term.kind == CopyTerm::Kind::symmetry ? term.c == 0 && symmetry_of(s, term.a, term.b)
                                                 : independence_of(s, term.a, term.b, term.c);
  });
}

bool check_copy_proof(const CopyQuestion& question, const Form& form, std::span<const Given> given,
                      const CopyProof& proof) {
  if (!valid_copy_question(question) || form.size() != (std::size_t{1} << question.n)) return false;
  const int m = question.extended();
  std::vector<Given> all;
  for (const Given& g : given) {
    // Every given constraint must be over the n original variables before it is lifted.
    if (g.form.size() != form.size()) return false;
    all.push_back({lifted(g.form, m), g.equality});
  }
  // The copy terms become extra given equalities, indexed after the lifted constraints.
  ShannonProof extended{proof.shannon.scale, proof.shannon.elementary, proof.shannon.given};
  for (std::size_t c = 0; c < proof.copy.size(); ++c) {
    const auto& [term, nu] = proof.copy[c];
    if (!allowed_copy_term(question, term)) return false;
    // Each copy term may appear only once, so an earlier equal term rejects this one.
    for (std::size_t d = 0; d < c; ++d) {
      if (proof.copy[d].first == term) return false;
    }
    // all.size() is the index the copy term's form is about to take.
    extended.given.emplace_back(all.size(), nu);
    all.push_back({copy_term_form(term, m), true});
  }
  // The proof's own given indices must name the question's constraints. Indices from given.size()
  // onward belong to the copy terms appended here.
  return std::all_of(proof.shannon.given.begin(), proof.shannon.given.end(),
                     [&](const auto& g) { return g.first < given.size(); }) &&
         check_shannon_proof(m, lifted(form, m), all, extended);
}

bool check_copy_counterexample(const CopyQuestion& question, const Values& h, const Form& form,
                               std::span<const Given> given) {
  if (!valid_copy_question(question) || form.size() != (std::size_t{1} << question.n)) return false;
  const int m = question.extended();
  // h must cover the extended set, 2^m values.
  if (h.size() != (std::size_t{1} << m)) return false;
  for (const StepSets& s : step_sets(question)) {
    if (!meets_step(s, h, m)) return false;
  }
  std::vector<Given> lifted_given;
  for (const Given& g : given) {
    if (g.form.size() != form.size()) return false;
    lifted_given.push_back({lifted(g.form, m), g.equality});
  }
  return check_counterexample(m, h, lifted(form, m), lifted_given);
}

}  // namespace imset::trust
