// The 64-bit forms of the engine's integers: the way through 32-bit
// halves (taken where `long` has 32 bits, in WebAssembly) against GMP's own
// conversions through a 64-bit `long`, and against the decimal text.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "lp/integer.h"

namespace {

using imset::lp::Integer;
using namespace imset::lp;

constexpr std::int64_t min64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t max64 = std::numeric_limits<std::int64_t>::max();

// Edges of both halves and of the whole, and seeded random values.
std::vector<std::int64_t> samples() {
  // Values at the seams of the two 32-bit halves: 2^31 sets the low half's top bit, 2^32 - 1 fills
  // the low half, 2^32 is the first value needing the high half, and 0xffffffff << 31 straddles
  // both halves.
  std::vector<std::int64_t> values{0,
                                   1,
                                   -1,
                                   min64,
                                   max64,
                                   min64 + 1,
                                   max64 - 1,
                                   1LL << 31,
                                   -(1LL << 31),
                                   (1LL << 32) - 1,
                                   1LL << 32,
                                   -(1LL << 32),
                                   -(1LL << 32) + 1,
                                   1LL << 60,
                                   -(1LL << 60),
                                   0xffffffffLL << 31};
  std::mt19937_64 random(24);
  // Shifting right by i % 64 keeps the sign and spreads the magnitudes: a shift of 0 keeps all 64
  // bits, and a shift of 63 leaves only 0 or -1.
  for (int i = 0; i < 2000; ++i) values.push_back(static_cast<std::int64_t>(random()) >> (i % 64));
  return values;
}

TEST(Integer64, ByHalvesMatchesGmpAndDecimalText) {
  // GMP's conversion from `long` serves as the reference, so the test holds only where `long` has
  // 64 bits.
  static_assert(sizeof(long) == 8, "the comparison with GMP's own conversions needs a 64-bit long");
  for (const std::int64_t value : samples()) {
    const Integer built = from_int64_by_halves(value);
    ASSERT_EQ(built, Integer(static_cast<long>(value))) << value;
    ASSERT_EQ(decimal(built), std::to_string(value));
    ASSERT_TRUE(fits_int64_by_bounds(built)) << value;
    // Both ways of reading back must return the value, as must building again through
    // `from_int64`.
    ASSERT_EQ(to_int64_by_halves(built), value);
    ASSERT_EQ(to_int64(built), value);
    ASSERT_EQ(from_int64(value), built);
  }
}

TEST(Integer64, OnlyValuesInRangeFit) {
  // 2^63 and -2^63 - 1 are the nearest integers outside the range, one past each end.
  const Integer just_above = Integer(max64) + 1;
  const Integer just_below = Integer(min64) - 1;
  const std::vector<Integer> outside_range{just_above, just_below, Integer(1) << 100, -(Integer(1) << 64)};
  for (const Integer& outside : outside_range) {
    EXPECT_FALSE(fits_int64_by_bounds(outside)) << outside.get_str();
    EXPECT_FALSE(fits_int64(outside)) << outside.get_str();
  }
  // These are max64 and min64 again, so both bounds are inclusive.
  EXPECT_TRUE(fits_int64_by_bounds(just_above - 1));
  EXPECT_TRUE(fits_int64_by_bounds(just_below + 1));
}

}  // namespace
