// The truncating step on both sides of the 32-bit range: the short division
// and the 64-bit one give the same quotient, and the quotient saturates.
#include "raster/fixed_point.h"

#include <gtest/gtest.h>

namespace brandlow {
namespace {

TEST(FixedPoint, TruncatingStepIsTheQuotientTowardZero) {
  struct Case {
    int64_t difference;
    int32_t count;
    int32_t expected;
  };
  const Case cases[] = {
      {-7, 2, -3},
      {7, 2, 3},
      {INT32_MAX, 1, INT32_MAX},
      {INT32_MIN, 1, INT32_MIN},
      {int64_t{INT32_MAX} + 1, 1, INT32_MAX},  // saturates
      {int64_t{INT32_MIN} - 1, 1, INT32_MIN},
      {int64_t{INT32_MAX} + 1, 2, 1 << 30},    // past 32 bits, quotient inside
      {int64_t{INT32_MIN} - 2, 2, INT32_MIN / 2 - 1},
      {int64_t{1} << 40, 1000, 1099511627},
  };
  for (const Case& c : cases) EXPECT_EQ(step_truncate(c.difference, c.count), c.expected) << c.difference;
}

}  // namespace
}  // namespace brandlow
