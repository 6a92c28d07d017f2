// Linear information inequalities over the polymatroids: entropy vectors
// h on the subsets of {0..n-1} (h(∅) = 0) whose elementary forms are all
// nonnegative,
//   I(i;j|K) = h(iK) + h(jK) − h(ijK) − h(K)   for i < j, K ⊆ N∖{i,j},
//   H(i|N∖i) = h(N) − h(N∖i).
// A linear form E is Shannon-type under constraints g (each g = 0 or
// g >= 0) when it is nonnegative on every polymatroid that meets them; by
// Farkas' lemma exactly when an identity
//   k·E = Σ_e z_e·e + Σ_i μ_i·g_i   (k >= 1, z_e >= 0, μ_i >= 0 for g_i >= 0)
// holds on every subset's coefficient. Otherwise some polymatroid meets the
// constraints with E(h) < 0.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "ci/variables.h"
#include "lp/integer.h"

namespace imset::trust {

// A linear form on set functions: the coefficient of h(S) at index mask(S).
using Form = std::vector<mpq_class>;

// A constraint: form = 0 when `equality`, form >= 0 otherwise.
struct Given {
  Form form;
  bool equality = true;
};

// I(i;j|K) when j is nonzero (i < j, single bits), else H(i|N∖i), K = N∖i.
struct ElementaryForm {
  ci::Mask i = 0;
  ci::Mask j = 0;
  ci::Mask k = 0;
  bool mutual() const { return j != 0; }
  bool operator==(const ElementaryForm&) const = default;
};

// f += c·form on the subsets.
void add_form(Form& f, const ElementaryForm& form, const mpq_class& c);

// The elementary forms over n variables: the I(i;j|K), pair by pair (i, j
// in lexicographic order, K ascending as a mask), then H(i|N∖i) by i.
std::vector<ElementaryForm> elementary_forms(int n);

// k·E = Σ z·form + Σ μ·given[index]: the identity that proves E >= 0.
struct ShannonProof {
  lp::Integer scale;
  std::vector<std::pair<ElementaryForm, lp::Integer>> elementary;
  std::vector<std::pair<std::size_t, lp::Integer>> given;
};

}  // namespace imset::trust
