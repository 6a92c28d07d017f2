// The engine's exact integers (GMP) and their 64-bit forms. `long` is 64
// bits natively but 32 in WebAssembly, where GMP's own conversions (which
// speak `long`) would cut a value short; these do not, on either.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <string>

namespace imset::lp {

using Integer = mpz_class;

inline std::string decimal(const Integer& value) { return value.get_str(); }

// Whether the value lies in [−2^63, 2^63).
bool fits_int64(const Integer& value);

// The value, when fits_int64 holds.
std::int64_t to_int64(const Integer& value);

Integer from_int64(std::int64_t value);

// The forms above where `long` has 32 bits: built from 32-bit halves. The
// tests compare them with GMP's own where `long` has 64.
bool fits_int64_by_bounds(const Integer& value);
std::int64_t to_int64_by_halves(const Integer& value);
Integer from_int64_by_halves(std::int64_t value);

}  // namespace imset::lp
