/*
 * Builds one target's certificate from a joint one: that target's coefficient becomes k, and the
 * other targets join z.
 */
#include "trust/certificate.h"

namespace imset::trust {

Certificate JointCertificate::for_target(const ci::Statement& target) const {
  Certificate out{target, 0, z, y};
  for (const Term& t : targets) {
    if (t.part == target) {
      out.k = t.coefficient;
    } else {
      out.z.push_back(t);
    }
  }
  return out;
}

}  // namespace imset::trust
