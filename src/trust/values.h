// A set function on {0..N-1} as exact integers, and its products with
// elementary imsets: the numbers every model, witness and counterexample
// is made of.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ci/statement.h"
#include "lp/integer.h"

namespace imset::trust {

// A set function on {0..N-1}: the value of subset S at index mask(S).
using Values = std::vector<lp::Integer>;

// <m, u(a,b|K)> for the elementary statement a,b|K.
lp::Integer product(const Values& m, const ci::Statement& elementary);

// The values as machine integers when every one is below 2^60 in size, so
// that a product (four of them added) is exact in 64 bits; none otherwise.
// The checker and the engine's filters compute products this way when
// they can, and in GMP when they cannot.
std::optional<std::vector<std::int64_t>> machine_values(const Values& values);

}  // namespace imset::trust
