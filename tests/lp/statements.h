// Statements written briefly in the LP engine's tests: st(bit(0), bit(2),
// bit(1)) is 0 ⊥ 2 | 1.
#pragma once

#include "ci/statement.h"

namespace imset::testing {

inline ci::Statement st(ci::Mask a, ci::Mask b, ci::Mask c = 0) { return ci::make_statement(a, b, c); }
constexpr ci::Mask bit(int i) { return ci::Mask{1} << i; }

}  // namespace imset::testing
