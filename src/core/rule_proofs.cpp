#include "core/rule_proofs.h"

#include <map>

namespace imset::core {
namespace {

using Coefficients = std::map<std::size_t, lp::Integer>;  // by elementary index

std::vector<trust::Term> terms(const rules::SemigraphoidClosure& closure, const Coefficients& coefficients) {
  std::vector<trust::Term> list;
  for (const auto& [e, c] : coefficients) {
    if (c != 0) list.push_back({closure.elementary(e), c});
  }
  return list;
}

}  // namespace

trust::Certificate rule_certificate(const rules::SemigraphoidClosure& closure, const ci::Statement& target) {
  const std::vector<rules::RuleUse> uses = closure.proof(target);
  // u(t) = Σ uses·u(statement) − Σ z·u(e), the latest use undone first:
  // every use of a statement comes after the use that derived it.
  Coefficients uses_of;
  Coefficients z;
  uses_of[closure.index(target)] = 1;
  for (auto use = uses.rbegin(); use != uses.rend(); ++use) {
    const auto found = uses_of.find(closure.index(use->derived));
    if (found == uses_of.end()) continue;
    const lp::Integer m = found->second;
    uses_of.erase(found);
    uses_of[closure.index(use->first)] += m;
    uses_of[closure.index(use->second)] += m;
    z[closure.index(use->sibling)] += m;
  }
  // What is left are premise parts. A statement on both sides counts once,
  // on the side it is more of.
  for (auto& [e, c] : z) {
    const auto y = uses_of.find(e);
    if (y == uses_of.end()) continue;
    const lp::Integer common = c < y->second ? c : y->second;
    c -= common;
    y->second -= common;
  }
  trust::Certificate certificate{target, 1, {}, terms(closure, uses_of)};
  const std::size_t t = closure.index(target);
  if (const auto own = z.find(t); own != z.end()) {
    certificate.k += own->second;
    z.erase(own);
  }
  certificate.z = terms(closure, z);
  return certificate;
}

}  // namespace imset::core
