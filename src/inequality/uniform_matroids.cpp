/*
 * Searches the uniform matroid rank functions min(|S ∩ t|, k) for a counterexample. For each
 * nonempty t and each k from 1 to |t|, the form and the constraints are evaluated in doubles, only
 * on the subsets they name. Only a candidate that looks negative and feasible is filled in on
 * every subset and passed to the exact check, which decides.
 */
#include "inequality/uniform_matroids.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

namespace imset::inequality {
namespace {

// A form's nonzero coefficients, in doubles for a first look.
using Sparse = std::vector<std::pair<ci::Mask, double>>;

Sparse sparse(const trust::Form& form) {
  Sparse out;
  for (std::size_t s = 0; s < form.size(); ++s) {
    if (form[s] != 0) out.emplace_back(static_cast<ci::Mask>(s), form[s].get_d());
  }
  return out;
}

// Σ c·min(|s ∩ t|, k) over the named subsets. Example: coefficient 2 on s = 0b011 with t = 0b110
// and k = 1 adds 2·min(1, 1) = 2.
double value(const Sparse& form, ci::Mask t, int k) {
  double sum = 0;
  for (const auto& [s, c] : form) sum += c * std::min(std::popcount(s & t), k);
  return sum;
}

// Whether the constraints look met, in doubles (the check decides).
bool constraints_met(const std::vector<std::pair<Sparse, bool>>& given, ci::Mask t, int k) {
  return std::all_of(given.begin(), given.end(), [&](const auto& g) {
    const double v = value(g.first, t, k);
    // The 1e-9 margin absorbs rounding: an equality counts as met when near zero, an inequality
    // when not clearly negative.
    return g.second ? std::abs(v) < 1e-9 : v > -1e-9;
  });
}

}  // namespace

std::optional<trust::Values> uniform_matroid_counterexample(int n, const trust::Form& form,
                                                            std::span<const trust::Given> given) {
  const Sparse asked = sparse(form);
  std::vector<std::pair<Sparse, bool>> constraints;
  for (const trust::Given& g : given) constraints.emplace_back(sparse(g.form), g.equality);
  const ci::Mask subsets = ci::Mask{1} << n;
  for (ci::Mask t = 1; t < subsets; ++t) {
    for (int k = 1; k <= std::popcount(t); ++k) {
      // A form not clearly negative at this (t, k) cannot be a counterexample, so the full h is
      // built only otherwise.
      if (value(asked, t, k) > -1e-9 || !constraints_met(constraints, t, k)) continue;
      trust::Values h(subsets);
      for (ci::Mask s = 0; s < subsets; ++s) h[s] = std::min(std::popcount(s & t), k);
      if (trust::check_counterexample(n, h, form, given)) return h;
    }
  }
  return std::nullopt;
}

}  // namespace imset::inequality
