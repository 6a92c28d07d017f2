// A semigraphoid proof as a certificate: the rule uses that derive a
// statement, each an identity u(d) + u(s) = u(f) + u(g), added up with the
// multiplicities that cancel every statement derived on the way. What is
// left is k·u(t) + Σ z·u(e) = Σ y·u(p) with p premise parts: the form the
// LP engine's certificates have, checked by the same checker (lp/check.h).
#pragma once

#include <span>

#include "ci/statement.h"
#include "rules/semigraphoid.h"
#include "trust/check.h"

namespace imset::core {

// The certificate of a statement the closure derived (a premise part is
// its own: u(t) = u(t)). Unchecked: the caller checks it.
trust::Certificate rule_certificate(const rules::SemigraphoidClosure& closure, const ci::Statement& target);

}  // namespace imset::core
