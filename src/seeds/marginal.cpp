/*
 * Finds a marginal set V by growing the target's elements until no premise adds its C, renumbers
 * statements onto V by packing V's bits down, and lifts a function given on V's subsets back to
 * all of N.
 */
#include "seeds/marginal.h"

namespace imset::seeds {
namespace {

// The bits of `set` within v, packed down in order.
ci::Mask packed(ci::Mask set, ci::Mask v) {
  ci::Mask out = 0;
  int at = 0;
  for (ci::Mask rest = v; rest != 0; rest &= rest - 1, ++at) {
    // rest & (0U - rest) isolates the lowest remaining bit of v; at is its position in V. Example:
    // v = 0b1010, set = 0b1000 gives 0b10.
    if ((set & rest & (0U - rest)) != 0) out |= ci::Mask{1} << at;
  }
  return out;
}

}  // namespace

ci::Mask marginal_set(std::span<const ci::Statement> premises, const ci::Statement& target) {
  ci::Mask v = target.elements();
  // A whole pass is repeated after any growth, since a C just added can make an earlier premise
  // meet V.
  for (bool grown = true; grown;) {
    grown = false;
    for (const ci::Statement& p : premises) {
      if ((p.a & v) != 0 && (p.b & v) != 0 && (p.c & ~v) != 0) {
        v |= p.c;
        grown = true;
      }
    }
  }
  return v;
}

ci::Statement on_marginal(const ci::Statement& s, ci::Mask v) {
  return ci::make_statement(packed(s.a, v), packed(s.b, v), packed(s.c, v));
}

std::vector<ci::Statement> premises_on_marginal(std::span<const ci::Statement> premises, ci::Mask v) {
  std::vector<ci::Statement> out;
  for (const ci::Statement& p : premises) {
    // Each side is cut to V before packing because on_marginal needs s within V.
    if ((p.a & v) != 0 && (p.b & v) != 0) out.push_back(on_marginal({p.a & v, p.b & v, p.c & v}, v));
  }
  return out;
}

trust::Values lifted(const trust::Values& on_v, ci::Mask v, int n) {
  trust::Values m(std::size_t{1} << n);
  for (ci::Mask s = 0; s < m.size(); ++s) m[s] = on_v[packed(s, v)];
  return m;
}

}  // namespace imset::seeds
