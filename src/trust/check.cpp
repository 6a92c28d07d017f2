/*
 * Checks the engines' answers in exact arithmetic on set functions indexed by subset mask. A
 * certificate is checked by summing its targets' imsets into a vector, adding the z terms,
 * subtracting the premise y terms and testing that every entry is zero. A model is checked by
 * taking the sign of each elementary product. A Shannon proof is checked by the same cancellation
 * over rational forms, and a counterexample by evaluating forms at h. The sign overloads let one
 * template serve both machine and GMP values.
 */
#include "trust/check.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace imset::trust {
namespace {

using ci::add_imset;
using ci::valid_over;

bool valid_elementary(int n, const ci::Statement& s) { return valid_over(n, s) && s.elementary(); }

// The pair mask goes in the high 32 bits and K in the low 32. With n <= 20, as every caller
// requires, each (pair, K) gets its own key, and a statement matches whichever element was written
// first.
std::uint64_t key(ci::Mask pair, ci::Mask k) { return std::uint64_t{pair} << 32 | k; }

// The premises' elementary parts, sorted, to look y terms up in.
std::vector<std::uint64_t> premise_parts(std::span<const ci::Statement> premises) {
  std::vector<std::uint64_t> keys;
  for (const ci::Statement& p : premises) {
    ci::for_each_part(p, [&](ci::Mask pair, ci::Mask k) { keys.push_back(key(pair, k)); });
  }
  // The keys are sorted so that binary_search works. Duplicate parts from several premises do no
  // harm.
  std::sort(keys.begin(), keys.end());
  return keys;
}

// v holds the target side; whether adding Σ z_e·u(e) − Σ y_p·u(p) gives
// 0 on every subset, every z >= 0 and every y on a premise part.
bool identity_closes(int n, std::vector<lp::Integer>& v, std::span<const Term> z, std::span<const Term> y,
                     std::span<const ci::Statement> premises) {
  // Each z term must be elementary and nonnegative. Its imset is added to v, which the caller sees
  // changed.
  for (const Term& t : z) {
    if (!valid_elementary(n, t.part) || sgn(t.coefficient) < 0) return false;
    add_imset(v, t.part, t.coefficient);
  }
  const std::vector<std::uint64_t> parts = premise_parts(premises);
  // Each y term must be elementary and equal to some premise part, matched by pair mask and K. Its
  // imset is subtracted.
  for (const Term& t : y) {
    if (!valid_elementary(n, t.part) ||
        !std::binary_search(parts.begin(), parts.end(), key(t.part.a | t.part.b, t.part.c))) {
      return false;
    }
    add_imset(v, t.part, -t.coefficient);
  }
  // If every entry is zero, the target side plus Σz·u(e) minus Σy·u(p) is the zero vector on all
  // 2^n subsets.
  return std::all_of(v.begin(), v.end(), [](const lp::Integer& x) { return x == 0; });
}

}  // namespace

namespace {

int sign(std::int64_t value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }
int sign(const lp::Integer& value) { return sgn(value); }

// The conditions on the products, in whatever exact number type holds
// the values.
template <typename Number>
bool products_as_asked(int n, const std::vector<Number>& values, std::span<const ci::Statement> holds,
                       std::span<const ci::Statement> fails) {
  const auto product_sign = [&](ci::Mask pair, ci::Mask k) {
    // a is the lowest bit of the pair, and the remaining bit is b, so a < b. For example, pair
    // 0b1010 gives a = 0b0010 and b = 0b1000.
    const ci::Mask a = pair & (0U - pair);
    return sign(ci::imset_product(values, ci::Statement{a, pair & ~a, k}));
  };
  const ci::Mask all = (ci::Mask{1} << n) - 1;
  // Supermodularity requires every elementary product, for each pair with each K drawn from the
  // rest, to be nonnegative.
  for (int a = 0; a < n; ++a) {
    for (int b = a + 1; b < n; ++b) {
      const ci::Mask pair = (ci::Mask{1} << a) | (ci::Mask{1} << b);
      const ci::Mask rest = all & ~pair;
      // This walks every subset of rest in decreasing order. For rest 0b101 the order is 101, 100,
      // 001, 000. The break at k == 0 stops it before it wraps back to rest.
      for (ci::Mask k = rest;; k = (k - 1) & rest) {
        if (product_sign(pair, k) < 0) return false;
        if (k == 0) break;
      }
    }
  }
  for (const ci::Statement& s : holds) {
    if (!valid_over(n, s)) return false;
    bool zero = true;
    // A holds statement needs every one of its parts to have product zero.
    ci::for_each_part(s, [&](ci::Mask pair, ci::Mask k) { zero = zero && product_sign(pair, k) == 0; });
    if (!zero) return false;
  }
  for (const ci::Statement& s : fails) {
    if (!valid_over(n, s)) return false;
    bool positive = false;
    // A fails statement needs at least one part with a positive product.
    ci::for_each_part(s, [&](ci::Mask pair, ci::Mask k) { positive = positive || product_sign(pair, k) > 0; });
    if (!positive) return false;
  }
  return true;
}

}  // namespace

bool check_model(int n, const Values& values, std::span<const ci::Statement> holds,
                 std::span<const ci::Statement> fails) {
  // The function must be standardised: n from 2 to 20, exactly 2^n values, and zero on the empty
  // set and on every singleton.
  if (n < 2 || n > 20 || values.size() != std::size_t{1} << n) return false;
  if (values[0] != 0) return false;
  for (int i = 0; i < n; ++i) {
    if (values[std::size_t{1} << i] != 0) return false;
  }
  // The products are exact in machine integers when the values are small
  // enough; GMP is needed only past that.
  if (const std::optional<std::vector<std::int64_t>> machine = machine_values(values)) {
    return products_as_asked(n, *machine, holds, fails);
  }
  return products_as_asked(n, values, holds, fails);
}

bool check_certificate(int n, const Certificate& certificate, std::span<const ci::Statement> premises,
                       const ci::Statement& target) {
  // Both the target and the certificate's target must be elementary over n.
  if (n < 2 || n > 20 || !valid_elementary(n, target) || !valid_elementary(n, certificate.target)) return false;
  // The same statement, either side written first.
  if ((certificate.target.a | certificate.target.b) != (target.a | target.b) || certificate.target.c != target.c) {
    return false;
  }
  // With k = 0 the identity would say nothing about the target.
  if (certificate.k < 1) return false;
  // v starts at zero on all 2^n subsets and takes k·u(target). The check above makes target and
  // certificate.target the same statement.
  std::vector<lp::Integer> v(std::size_t{1} << n);
  add_imset(v, target, certificate.k);
  return identity_closes(n, v, certificate.z, certificate.y, premises);
}

bool check_joint_certificate(int n, const JointCertificate& certificate, std::span<const ci::Statement> premises) {
  // An empty target list proves nothing and is refused.
  if (n < 2 || n > 20 || certificate.targets.empty()) return false;
  std::vector<std::uint64_t> targets;
  std::vector<lp::Integer> v(std::size_t{1} << n);
  for (const Term& t : certificate.targets) {
    // Every target must be elementary with a coefficient of at least 1. Its key is kept for the
    // duplicate test.
    if (!valid_elementary(n, t.part) || t.coefficient < 1) return false;
    targets.push_back(key(t.part.a | t.part.b, t.part.c));
    add_imset(v, t.part, t.coefficient);
  }
  // A target named twice would lose one of its terms in for_target.
  std::sort(targets.begin(), targets.end());
  // After sorting, any repeated key sits next to its twin.
  if (std::adjacent_find(targets.begin(), targets.end()) != targets.end()) return false;
  return identity_closes(n, v, certificate.z, certificate.y, premises);
}

}  // namespace imset::trust

// Linear information inequalities.
namespace imset::trust {
namespace {

bool valid_form(int n, const ElementaryForm& f) {
  const ci::Mask all = (ci::Mask{1} << n) - 1;
  // H(i|K) is accepted only with i a single variable and K all the rest; for n = 3, i = 0b001
  // needs K = 0b110. I(i;j|K) needs single variables i < j, all masks inside the ground set, and K
  // apart from i and j.
  if (!f.mutual()) return std::has_single_bit(f.i) && (f.i & all) == f.i && f.k == (all & ~f.i);
  return std::has_single_bit(f.i) && std::has_single_bit(f.j) && f.i < f.j && ((f.i | f.j | f.k) & ~all) == 0 &&
         (f.k & (f.i | f.j)) == 0;
}

// v += c·f, from the definitions: I(i;j|K) = h(iK) + h(jK) − h(ijK) − h(K),
// H(i|K) = h(iK) − h(K).
void add_definition(std::vector<mpq_class>& v, const ElementaryForm& f, const mpq_class& c) {
  // The masks index v directly, so f must pass valid_form and v must have 2^n entries.
  v[f.i | f.k] += c;
  v[f.k] -= c;
  if (f.mutual()) {
    v[f.j | f.k] += c;
    v[f.i | f.j | f.k] -= c;
  }
}

// The same form's value at h, in integers.
lp::Integer value_at(const Values& h, const ElementaryForm& f) {
  lp::Integer value = h[f.i | f.k] - h[f.k];
  if (f.mutual()) value += h[f.j | f.k] - h[f.i | f.j | f.k];
  return value;
}

mpq_class value_at(const Values& h, const std::vector<mpq_class>& form) {
  mpq_class sum = 0;
  // Zero coefficients are skipped, which saves a rational multiply.
  for (std::size_t s = 0; s < form.size(); ++s) {
    if (form[s] != 0) sum += form[s] * h[s];
  }
  return sum;
}

// Whether every elementary form is nonnegative at h.
bool polymatroid(int n, const Values& h) {
  // These are exactly the forms valid_form accepts: n conditional entropies H(i|rest) and I(i;j|K)
  // for every pair and every K in the rest.
  const ci::Mask all = (ci::Mask{1} << n) - 1;
  for (int i = 0; i < n; ++i) {
    const ci::Mask bit = ci::Mask{1} << i;
    if (value_at(h, ElementaryForm{bit, 0, all & ~bit}) < 0) return false;
    for (int j = i + 1; j < n; ++j) {
      const ci::Mask pair = bit | (ci::Mask{1} << j);
      const ci::Mask rest = all & ~pair;
      for (ci::Mask k = rest;; k = (k - 1) & rest) {
        if (value_at(h, ElementaryForm{bit, ci::Mask{1} << j, k}) < 0) return false;
        if (k == 0) break;
      }
    }
  }
  return true;
}

}  // namespace

bool check_shannon_proof(int n, const std::vector<mpq_class>& form, std::span<const Given> given,
                         const ShannonProof& proof) {
  const std::size_t subsets = std::size_t{1} << n;
  // scale must be at least 1 and form must cover exactly the 2^n subsets.
  if (n < 1 || n > 20 || form.size() != subsets || proof.scale < 1) return false;
  std::vector<mpq_class> v(subsets);
  // v starts as scale·form. Each elementary and given multiple is subtracted from it, and the
  // proof holds when nothing is left.
  for (std::size_t s = 0; s < subsets; ++s) v[s] = form[s] * proof.scale;
  for (const auto& [f, z] : proof.elementary) {
    if (!valid_form(n, f) || z < 0) return false;
    add_definition(v, f, -mpq_class(z));
  }
  // named lets each given constraint be used at most once.
  std::vector<bool> named(given.size(), false);
  for (const auto& [index, mu] : proof.given) {
    if (index >= given.size() || named[index] || given[index].form.size() != subsets) return false;
    // An equality may take a multiplier of either sign. An inequality needs mu >= 0, or it would
    // flip the direction of its bound.
    if (!given[index].equality && mu < 0) return false;
    named[index] = true;
    for (std::size_t s = 0; s < subsets; ++s) v[s] -= given[index].form[s] * mu;
  }
  return std::all_of(v.begin(), v.end(), [](const mpq_class& x) { return x == 0; });
}

bool check_counterexample(int n, const Values& h, const std::vector<mpq_class>& form, std::span<const Given> given) {
  const std::size_t subsets = std::size_t{1} << n;
  // h must cover all 2^n subsets and be zero on the empty set.
  if (n < 1 || n > 20 || h.size() != subsets || form.size() != subsets || h[0] != 0) return false;
  if (!polymatroid(n, h)) return false;
  for (const Given& g : given) {
    if (g.form.size() != subsets) return false;
    const mpq_class value = value_at(h, g.form);
    // An equality must be exactly zero at h. An inequality must be nonnegative there.
    if (g.equality ? value != 0 : value < 0) return false;
  }
  return value_at(h, form) < 0;
}

}  // namespace imset::trust
