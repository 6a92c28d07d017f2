// Copy steps as the trust base sees them (the copy lemma): the sets each
// step copies and is over, a copy term (a symmetry or an independence the
// steps allow), its form, and a proof with copies. The engine that finds
// proofs with copies is src/inequality's (copy_lemma.h); copy_check.h
// checks them.
#pragma once

#include <utility>
#include <vector>

#include "ci/statement.h"
#include "trust/forms.h"

namespace imset::trust {

struct CopyStepSets {
  std::vector<ci::Mask> groups;  // G_1..G_k, masks over the extended set
  ci::Mask over = 0;             // Z
};

// The steps over n original variables; step s's copies are the variables
// after its pool, one per group, in order.
struct CopyQuestion {
  int n = 0;
  std::vector<CopyStepSets> steps;
  int extended() const;
  ci::Mask pool(std::size_t step) const;    // the variables before the step
  ci::Mask copies(std::size_t step) const;  // the step's new variables
};

// h(a) − h(b) = 0 (a symmetry), or I(a;b|c) = 0 (an independence).
struct CopyTerm {
  enum class Kind { symmetry, independence };
  Kind kind = Kind::symmetry;
  ci::Mask a = 0;
  ci::Mask b = 0;
  ci::Mask c = 0;
  bool operator==(const CopyTerm&) const = default;
};

// The term's form on the subsets of {0..n-1}.
Form copy_term_form(const CopyTerm& term, int n);

// The form over n variables as one over m >= n: every mask kept.
Form lifted(const Form& form, int m);

// The identity over the extended set: `shannon` names the question's own
// constraints by position, `copy` the copy terms with their multipliers.
struct CopyProof {
  ShannonProof shannon;
  std::vector<std::pair<CopyTerm, lp::Integer>> copy;
};

}  // namespace imset::trust
