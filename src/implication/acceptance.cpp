#include "implication/acceptance.h"

#include <algorithm>

namespace imset::implication {

std::optional<Refutation> Acceptance::model(trust::Values m, const std::vector<int>& report,
                                            const Question& question) const {
  std::optional<Refutation> filtered = filter_model(std::move(m), report, question);
  if (!filtered) return std::nullopt;
  Proposal candidate = std::move(*filtered);
  if (!trusted(candidate, question)) return std::nullopt;
  return std::get<Refutation>(std::move(candidate));
}

std::optional<Refutation> Acceptance::filter_model(trust::Values m, const std::vector<int>& report,
                                                   const Question& question) const {
  // Cheaply, before the checker reads every product: zero on the premise
  // rows, positive on some row asked. Models are mostly small enough for
  // machine integers.
  const std::optional<std::vector<std::int64_t>> values = trust::machine_values(m);
  const auto sign = [&](int e) {
    const ci::Statement& u = ground_.elementary(e);
    if (!values) return sgn(trust::product(m, u));
    const std::int64_t p = ci::imset_product(*values, u);
    return p > 0 ? 1 : p < 0 ? -1 : 0;
  };
  for (int e = 0; e < ground_.elementary_count(); ++e) {
    if (question.premise[static_cast<std::size_t>(e)] && sign(e) != 0) return std::nullopt;
  }
  std::vector<int> positive;
  for (int e : report) {
    if (sign(e) > 0) positive.push_back(e);
  }
  if (positive.empty()) return std::nullopt;
  return Refutation{std::move(m), std::move(positive)};
}

std::optional<Refutation> Acceptance::model_from_integers(const std::vector<lp::Integer>& scaled,
                                                          const std::vector<int>& report,
                                                          const Question& question) const {
  // Any positive multiple of a model is one: the smallest is kept.
  lp::Integer divisor = 0;
  for (const lp::Integer& v : scaled) mpz_gcd(divisor.get_mpz_t(), divisor.get_mpz_t(), v.get_mpz_t());
  if (divisor == 0) return std::nullopt;
  trust::Values m(static_cast<std::size_t>(ground_.subset_count()));
  for (std::size_t j = 1; j <= columns_.count(); ++j) m[columns_.subset_of[j]] = scaled[j - 1] / divisor;
  return model(std::move(m), report, question);
}

std::optional<std::vector<lp::Integer>> Acceptance::reduced_cost_terms(const std::vector<lp::Integer>& scaled) const {
  // On standardised functions δ_S (the value at S) is a sum of elementary
  // imsets along a chain s1 < ... < sk of S:
  //   m(S) = Σ_{i<j} <m, u(s_i, s_j | s_1..s_{i−1})>,
  // so each −d_S δ_S, d_S <= 0, is a sum of nonnegative elementary terms.
  const auto rows = static_cast<std::size_t>(ground_.elementary_count());
  std::vector<lp::Integer> extra(rows);
  for (std::size_t j = 1; j <= columns_.count(); ++j) {
    const lp::Integer& d = scaled[rows + j - 1];
    if (d == 0) continue;
    if (d > 0) return std::nullopt;
    const ci::Mask set = columns_.subset_of[j];
    for (ci::Mask later = set; later != 0; later &= later - 1) {
      const ci::Mask sj = later & (0U - later);
      ci::Mask before = 0;
      for (ci::Mask earlier = set & (sj - 1); earlier != 0; earlier &= earlier - 1) {
        const ci::Mask si = earlier & (0U - earlier);
        extra[static_cast<std::size_t>(ground_.index(si | sj, before))] -= d;
        before |= si;
      }
    }
  }
  return extra;
}

std::optional<trust::JointCertificate> Acceptance::certificate_from_integers(const std::vector<lp::Integer>& scaled,
                                                                             const std::vector<int>& asked,
                                                                             const Question& question) const {
  // On the columns, objective = Σ_e λ_e u_e + Σ_S d_S δ_S, with d_S <= 0
  // the reduced cost of a column at its bound 0 (0 for a basic one).
  const std::optional<std::vector<lp::Integer>> extra = reduced_cost_terms(scaled);
  if (!extra) return std::nullopt;
  const int rows = ground_.elementary_count();
  const lp::Integer& one = scaled.back();
  std::vector<char> is_asked(static_cast<std::size_t>(rows), 0);
  for (int e : asked) is_asked[static_cast<std::size_t>(e)] = 1;
  // The signs are filtered here; the identity itself is the checker's.
  trust::JointCertificate certificate;
  for (int e = 0; e < rows; ++e) {
    const auto i = static_cast<std::size_t>(e);
    const ci::Statement& u = ground_.elementary(e);
    if (question.premise[i]) {
      lp::Integer y = scaled[i] - (*extra)[i];
      if (y != 0) certificate.y.push_back(trust::Term{u, std::move(y)});
    } else if (is_asked[i]) {
      lp::Integer k = one - scaled[i] + (*extra)[i];
      if (k < 1) return std::nullopt;
      certificate.targets.push_back(trust::Term{u, std::move(k)});
    } else {
      lp::Integer z = (*extra)[i] - scaled[i];
      if (z == 0) continue;
      if (z < 0) return std::nullopt;
      certificate.z.push_back(trust::Term{u, std::move(z)});
    }
  }
  Proposal candidate = std::move(certificate);
  if (!trusted(candidate, question)) return std::nullopt;
  return std::get<trust::JointCertificate>(std::move(candidate));
}

bool Acceptance::trusted(Proposal& candidate, const Question& question) const {
  if (tamper_) tamper_(candidate);
  const int n = ground_.n();
  if (const auto* refutation = std::get_if<Refutation>(&candidate)) {
    std::vector<ci::Statement> fails;
    fails.reserve(refutation->positive.size());
    for (int e : refutation->positive) fails.push_back(ground_.elementary(e));
    return !fails.empty() && trust::check_model(n, refutation->model, question.premises, fails);
  }
  return trust::check_joint_certificate(n, std::get<trust::JointCertificate>(candidate), question.premises);
}

}  // namespace imset::implication
