/*
 * Reads each double as a simple fraction through its continued-fraction convergents, then scales
 * all of them by the least common multiple of their denominators. The mpq helpers scale rationals
 * in the same way.
 */
#include "lp/rational.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace imset::lp {
namespace {

constexpr double zero_tolerance = 1e-9;
constexpr double tolerance = 1e-8;
constexpr std::int64_t max_denominator = 10'000'000;

struct Fraction {
  std::int64_t p = 0;
  std::int64_t q = 1;
};

// Each step takes the next partial quotient a of y and forms the convergent (a·p1+p0)/(a·q1+q0),
// accepting it once it lies within limit of x. For example, 0.3333333333 gives 0/1 and then 1/3.
// The function fails on overflow, on a denominator above 10^7, or when the remainder reaches 0
// without a match.
bool nearest_simple_fraction(double x, Fraction& out) {
  if (std::fabs(x) < zero_tolerance) {
    out = Fraction{};
    return true;
  }
  if (std::fabs(x) > 1e15) return false;
  // The tolerance is absolute for |x| up to 1 and relative above it.
  const double limit = tolerance * std::max(1.0, std::fabs(x));
  std::int64_t p0 = 0;
  std::int64_t q0 = 1;
  std::int64_t p1 = 1;
  std::int64_t q1 = 0;
  double y = x;
  for (int step = 0; step < 64; ++step) {
    const double a = std::floor(y);
    if (std::fabs(a) > 1e15) return false;
    const auto ai = static_cast<std::int64_t>(a);
    std::int64_t p2 = 0;
    std::int64_t q2 = 0;
    if (__builtin_mul_overflow(ai, p1, &p2) || __builtin_add_overflow(p2, p0, &p2) ||
        __builtin_mul_overflow(ai, q1, &q2) || __builtin_add_overflow(q2, q0, &q2)) {
      return false;
    }
    if (q2 > max_denominator) return false;
    if (std::fabs(x - static_cast<double>(p2) / static_cast<double>(q2)) <= limit) {
      out = Fraction{p2, q2};
      return true;
    }
    const double rest = y - a;
    if (rest <= 0.0) return false;
    y = 1.0 / rest;
    p0 = p1, q0 = q1, p1 = p2, q1 = q2;
  }
  return false;
}

}  // namespace

bool integers_from_doubles(std::span<const double> values, std::vector<Integer>& out) {
  std::vector<Fraction> fractions(values.size());
  Integer denominator = 1;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!nearest_simple_fraction(values[i], fractions[i])) return false;
    if (fractions[i].q != 1) {
      const Integer q = from_int64(fractions[i].q);
      // Only non-integer fractions change the lcm; values near zero are 0/1 and are skipped.
      mpz_lcm(denominator.get_mpz_t(), denominator.get_mpz_t(), q.get_mpz_t());
    }
  }
  out.resize(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Dividing first stays exact because the denominator is a multiple of q. For example, 1/2 and
    // 1/3 give lcm 6, hence 3 and 2.
    out[i] = denominator / from_int64(fractions[i].q) * from_int64(fractions[i].p);
  }
  return true;
}

void lcm_of_denominators(Integer& denominator, const mpq_class& v) {
  mpz_lcm(denominator.get_mpz_t(), denominator.get_mpz_t(), v.get_den_mpz_t());
}

Integer common_denominator(std::span<const mpq_class> values) {
  Integer d = 1;
  for (const mpq_class& v : values) lcm_of_denominators(d, v);
  return d;
}

// The result is exact only when the denominator is a multiple of v's denominator, as
// common_denominator yields.
Integer scaled_to(const Integer& denominator, const mpq_class& v) { return denominator / v.get_den() * v.get_num(); }

}  // namespace imset::lp
