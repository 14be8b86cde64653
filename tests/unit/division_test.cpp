// The machine's DIV against the processor's own division, on the values
// where a shortcut by multiplication would go wrong first: around every
// multiple of the divisor, at the ends of the range, and across it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kelvm/arithmetic.h"

namespace {

std::vector<std::int64_t> dividends(std::int64_t d) {
  std::vector<std::int64_t> xs = {0,         1,        -1, INT64_MAX, INT64_MAX - 1, INT64_MIN + 1, INT64_MIN + 2,
                                  INT32_MAX, INT32_MIN};
  // Both sides of multiples of d, at every magnitude.
  std::int64_t size = d < 0 ? -d : d;
  for (std::int64_t scale = 1; scale <= (INT64_MAX - 2) / size; scale = scale > INT64_MAX / 3 ? INT64_MAX : scale * 3) {
    std::int64_t k = scale * size;
    for (std::int64_t delta = -2; delta <= 2; ++delta) {
      xs.push_back(k + delta);
      xs.push_back(-k - delta);
    }
  }
  // A stride across the whole range.
  for (std::uint64_t u = 12345; u < UINT64_MAX - 0x1000'0000'0000'0000; u += 0x0123'4567'89ab'cdefu)
    xs.push_back(static_cast<std::int64_t>(u));
  return xs;
}

TEST(Division, AgreesWithTheProcessorForSmallAndOtherDivisors) {
  std::vector<std::int64_t> divisors;
  for (std::int64_t d = -300; d <= 300; ++d)
    if (d != 0) divisors.push_back(d);
  for (std::int64_t d : {std::int64_t{1} << 31, std::int64_t{1000003}, INT64_MAX, INT64_MIN + 1}) divisors.push_back(d);
  for (std::int64_t d : divisors) {
    for (std::int64_t x : dividends(d)) {
      std::int64_t r = 0;
      ASSERT_TRUE(operation_of::div(x, d, r)) << x << " / " << d;
      ASSERT_EQ(r, x / d) << x << " / " << d;
    }
  }
}

TEST(Division, EveryDividendNearZeroBySmallDivisors) {
  for (std::int64_t d = 1; d < small_divisors; ++d) {
    for (std::int64_t x = -30000; x <= 30000; ++x) {
      std::int64_t r = 0;
      ASSERT_TRUE(operation_of::div(x, d, r));
      ASSERT_EQ(r, x / d) << x << " / " << d;
    }
  }
}

TEST(Division, FailsOnlyByZeroAndTheOneOverflow) {
  std::int64_t r = 7;
  EXPECT_FALSE(operation_of::div(5, 0, r));
  EXPECT_FALSE(operation_of::div(INT64_MIN, -1, r));
  EXPECT_EQ(r, 7);
  EXPECT_TRUE(operation_of::div(INT64_MIN, 1, r));
  EXPECT_EQ(r, INT64_MIN);
  EXPECT_TRUE(operation_of::div(INT64_MIN, 2, r));
  EXPECT_EQ(r, INT64_MIN / 2);
}

}  // namespace
