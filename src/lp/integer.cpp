/*
 * Converts between GMP integers and std::int64_t. Where long holds 64 bits it uses GMP's
 * long-based calls; otherwise it builds values from 32-bit halves.
 */
#include "lp/integer.h"

#include <limits>

namespace imset::lp {
namespace {

// digits counts value bits without the sign, so a 64-bit long gives 63.
constexpr bool long_is_64_bits = std::numeric_limits<long>::digits >= 63;

}  // namespace

bool fits_int64(const Integer& value) {
  if constexpr (long_is_64_bits) return value.fits_slong_p();
  return fits_int64_by_bounds(value);
}

std::int64_t to_int64(const Integer& value) {
  if constexpr (long_is_64_bits) return value.get_si();
  return to_int64_by_halves(value);
}

Integer from_int64(std::int64_t value) {
  if constexpr (long_is_64_bits) return Integer(static_cast<long>(value));
  return from_int64_by_halves(value);
}

bool fits_int64_by_bounds(const Integer& value) {
  // The bounds are built once, by halves, because a 32-bit long cannot hold them.
  static const Integer low = from_int64_by_halves(std::numeric_limits<std::int64_t>::min());
  static const Integer high = from_int64_by_halves(std::numeric_limits<std::int64_t>::max());
  return low <= value && value <= high;
}

std::int64_t to_int64_by_halves(const Integer& value) {
  // The magnitude's two 32-bit halves, then the sign in two's complement.
  const Integer magnitude = abs(value);
  const Integer high = magnitude >> 32;
  // mpz_get_ui returns the low bits that fit an unsigned long; the mask keeps exactly 32 of them
  // on either width.
  const std::uint64_t bits = (std::uint64_t{mpz_get_ui(high.get_mpz_t())} & 0xffff'ffffU) << 32 |
                             (std::uint64_t{mpz_get_ui(magnitude.get_mpz_t())} & 0xffff'ffffU);
  // Negation in unsigned arithmetic wraps, so a negative value of magnitude 2^63 yields INT64_MIN.
  return static_cast<std::int64_t>(sgn(value) < 0 ? 0 - bits : bits);
}

Integer from_int64_by_halves(std::int64_t value) {
  // value = high·2^32 + low, high the arithmetic shift, 0 <= low < 2^32.
  Integer result(static_cast<long>(value >> 32));
  result <<= 32;
  // For example, -1 gives high -1 and low 2^32-1, so -2^32 + 2^32 - 1 = -1.
  result += static_cast<unsigned long>(static_cast<std::uint64_t>(value) & 0xffff'ffffU);
  return result;
}

}  // namespace imset::lp
