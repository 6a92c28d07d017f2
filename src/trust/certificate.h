// Certificates of implication among conditional-independence statements:
// identities between elementary imsets that make a target's product zero
// on every model of the premises.
#pragma once

#include <vector>

#include "ci/statement.h"
#include "lp/integer.h"

namespace imset::trust {

struct Term {
  ci::Statement part;  // an elementary statement a,b|K
  lp::Integer coefficient;
};

// k·u(target) + Σ z_e·u(e) = Σ y_p·u(p), k >= 1, z_e >= 0, p premise parts.
// For any supermodular m zero on the premises, <m,u(t)> = −Σ z_e<m,u(e)>/k
// <= 0, and it is >= 0: so it is 0.
struct Certificate {
  ci::Statement target;
  lp::Integer k;
  std::vector<Term> z;
  std::vector<Term> y;
};

// Σ k_t·u(t) over several targets t (each k_t >= 1) + Σ z_e·u(e) = Σ
// y_p·u(p): one identity proving every target at once, since each other
// target's term can join the z side.
struct JointCertificate {
  std::vector<Term> targets;
  std::vector<Term> z;
  std::vector<Term> y;
  // The certificate of one of the targets.
  Certificate for_target(const ci::Statement& target) const;
};

}  // namespace imset::trust
