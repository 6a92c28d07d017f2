// Floating LP solutions turned into exact integers: each value read as the
// simplest fraction within a tolerance (continued fractions), then all of
// them scaled by the least common denominator. The result is only a
// proposal; the caller checks it exactly.
#pragma once

#include <span>
#include <vector>

#include "lp/integer.h"

namespace imset::lp {

// Integers proportional to `values` (the common denominator times each);
// false if some value has no fraction with a denominator below 10^7 within
// 10^-8 of it (relative to its size, at least 1). Values within 10^-9 of 0
// are 0.
bool integers_from_doubles(std::span<const double> values, std::vector<Integer>& out);

// The least common multiple of `denominator` and v's denominator, into
// `denominator`; the least common denominator of all the values.
void lcm_of_denominators(Integer& denominator, const mpq_class& v);
Integer common_denominator(std::span<const mpq_class> values);

// v times a multiple of its denominator: an integer.
Integer scaled_to(const Integer& denominator, const mpq_class& v);

}  // namespace imset::lp
