/*
 * Rewrites the equality constraints as a reduced basis by Gauss–Jordan elimination over rational
 * forms, then uses that basis to reduce forms and read certificates back. eliminate adds each
 * equality in turn: it clears the row at the earlier pivots, takes its largest nonzero subset as a
 * new pivot, scales the row to 1 there and clears that pivot from the earlier rows. Each row
 * carries the combination of constraints it is. reduced subtracts these rows from a form, and
 * integral_proof scales a rational certificate to the least integers.
 */
#include "inequality/elimination.h"

#include <algorithm>
#include <tuple>

#include "lp/exact_reading.h"
#include "lp/rational.h"

namespace imset::inequality {
namespace {

// The equalities as dense rows over the nonempty subsets, with the
// combination of constraints each row is.
struct Row {
  trust::Form form;
  std::vector<mpq_class> combination;
};

// The largest subset where the row is nonzero; 0 when it is zero there.
ci::Mask pivot_of_row(const trust::Form& f) {
  // s stops above 0, so the empty set's entry is never a pivot, and a row nonzero only there
  // counts as zero.
  for (std::size_t s = f.size() - 1; s > 0; --s) {
    if (f[s] != 0) return static_cast<ci::Mask>(s);
  }
  return 0;
}

void subtract(Row& from, const Row& pivot_row, const mpq_class& c) {
  for (std::size_t s = 0; s < from.form.size(); ++s) {
    // Only the pivot row's nonzero entries are touched, but the combination is updated in full, so
    // each row stays equal to its combination of constraints.
    if (pivot_row.form[s] != 0) from.form[s] -= c * pivot_row.form[s];
  }
  for (std::size_t k = 0; k < from.combination.size(); ++k) from.combination[k] -= c * pivot_row.combination[k];
}

}  // namespace

Elimination eliminate(int n, std::span<const trust::Given> given) {
  Elimination out;
  out.n = n;
  out.pivot_of.assign(std::size_t{1} << n, -1);
  std::vector<Row> rows;
  for (std::size_t k = 0; k < given.size(); ++k) {
    if (!given[k].equality) continue;
    Row row{given[k].form, std::vector<mpq_class>(given.size(), 0)};
    row.combination[k] = 1;
    // Each earlier row is 1 at its own pivot and 0 at the others, so subtracting c of it clears
    // this pivot and leaves the other pivots as they are.
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const mpq_class c = row.form[out.pivots[i]];
      if (c != 0) subtract(row, rows[i], c);
    }
    // After that loop the row is 0 at every earlier pivot, so any p found here is a new one.
    const ci::Mask p = pivot_of_row(row.form);
    if (p == 0) continue;  // in the span of those before
    const mpq_class lead = row.form[p];
    for (mpq_class& v : row.form) v /= lead;
    for (mpq_class& v : row.combination) v /= lead;
    // Clearing the new pivot from the earlier rows keeps every row at 0 on the other rows' pivots,
    // which reduced and values_from rely on.
    for (Row& earlier : rows) {
      const mpq_class c = earlier.form[p];
      if (c != 0) subtract(earlier, row, c);
    }
    out.pivot_of[p] = static_cast<int>(rows.size());
    out.pivots.push_back(p);
    rows.push_back(std::move(row));
  }
  for (Row& row : rows) {
    std::vector<std::pair<ci::Mask, mpq_class>> off;
    // Only entries off every pivot and off the empty set are kept: the row's own pivot is 1 and
    // the other pivots 0, so they need no storing.
    for (std::size_t s = 1; s < row.form.size(); ++s) {
      if (row.form[s] != 0 && out.pivot_of[s] < 0) off.emplace_back(static_cast<ci::Mask>(s), row.form[s]);
    }
    out.basis.push_back(std::move(off));
    out.combination.push_back(std::move(row.combination));
  }
  return out;
}

trust::Form reduced(const Elimination& elimination, const trust::Form& f, std::vector<mpq_class>& multipliers) {
  trust::Form out = f;
  out[0] = 0;
  for (std::size_t i = 0; i < elimination.pivots.size(); ++i) {
    // Reading f rather than out gives the same value, because basis entries lie off the pivots and
    // no subtraction changes another pivot's entry.
    const mpq_class& c = f[elimination.pivots[i]];
    if (c == 0) continue;
    out[elimination.pivots[i]] = 0;
    for (const auto& [s, b] : elimination.basis[i]) out[s] -= c * b;
    for (std::size_t k = 0; k < multipliers.size(); ++k) multipliers[k] += c * elimination.combination[i][k];
  }
  return out;
}

std::optional<trust::ShannonProof> integral_proof(const mpq_class& k,
                                                  const std::vector<std::pair<trust::ElementaryForm, mpq_class>>& z,
                                                  const std::vector<mpq_class>& mu) {
  std::vector<mpq_class> all{k};
  for (const auto& [e, v] : z) all.push_back(v);
  all.insert(all.end(), mu.begin(), mu.end());
  // Example: k = 2/3 and z = 4/3 give d = 3 and the integers 2 and 4; their gcd is 2, so the proof
  // has k = 1 and z = 2.
  const lp::Integer d = lp::common_denominator(all);
  // The gcd starts at 0 so the first value sets it, and it stays 0 only when every value is 0.
  lp::Integer divisor = 0;
  std::vector<lp::Integer> whole;
  for (const mpq_class& v : all) {
    whole.push_back(lp::scaled_to(d, v));
    mpz_gcd(divisor.get_mpz_t(), divisor.get_mpz_t(), whole.back().get_mpz_t());
  }
  if (whole[0] <= 0 || divisor == 0) return std::nullopt;
  for (lp::Integer& v : whole) v /= divisor;
  trust::ShannonProof proof{whole[0], {}, {}};
  for (std::size_t q = 0; q < z.size(); ++q) {
    if (whole[1 + q] != 0) proof.elementary.emplace_back(z[q].first, whole[1 + q]);
  }
  for (std::size_t k = 0; k < mu.size(); ++k) {
    if (whole[1 + z.size() + k] != 0) proof.given.emplace_back(k, whole[1 + z.size() + k]);
  }
  // Sorted by (j, i, k), so the order does not depend on the order of the LP's columns.
  std::sort(proof.elementary.begin(), proof.elementary.end(), [](const auto& p, const auto& q) {
    return std::tie(p.first.j, p.first.i, p.first.k) < std::tie(q.first.j, q.first.i, q.first.k);
  });
  return proof;
}

bool take_either_sign(int n, trust::Values h, const trust::Form& form, std::span<const trust::Given> given,
                      ShannonOutcome& out) {
  for (const int sign : {1, -1}) {
    // h is a copy negated in place on the second pass, so −h is tried only after h fails the
    // check.
    if (sign < 0) {
      for (lp::Integer& v : h) v = -v;
    }
    if (trust::check_counterexample(n, h, form, given)) {
      out.verdict = ShannonOutcome::Verdict::refuted;
      out.counterexample = std::move(h);
      return true;
    }
  }
  return false;
}

std::optional<trust::ShannonProof> identity_proof(int n, const trust::Form& form, std::span<const trust::Given> given,
                                                  const Elimination& elimination) {
  std::vector<mpq_class> mu(given.size(), 0);
  const trust::Form rest = reduced(elimination, form, mu);
  // Any entry left means the form is outside the equalities' span; with none left the form is Σ
  // μ·g, a proof with k = 1 and no elementary forms.
  if (std::any_of(rest.begin(), rest.end(), [](const mpq_class& v) { return v != 0; })) return std::nullopt;
  std::optional<trust::ShannonProof> proof = integral_proof(1, {}, mu);
  if (!proof || !trust::check_shannon_proof(n, form, given, *proof)) return std::nullopt;
  return proof;
}

}  // namespace imset::inequality
