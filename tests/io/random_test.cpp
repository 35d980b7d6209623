/*
 * Pins down random16 as a step of a caller-held 16-bit seed followed by scaling into the range
 * from lo up to but not including hi, using exact values, long runs and two equal seeds.
 */
#include "io/random.h"

#include <gtest/gtest.h>

namespace brandlow {
namespace {

TEST(Random16, StepsTheSeedByAddAndRotate) {
  uint16_t seed = 0;
  // 0 + 0x9248 = 0x9248, rotated right by 3 = 0x1249; (100 * 0x1249) >> 16 = 7.
  EXPECT_EQ(random16(seed, 0, 100), 7);
  EXPECT_EQ(seed, 0x1249);
  // 0x1249 + 0x9248 = 0xA491; rotated right by 3 = 0x3492.
  EXPECT_EQ(random16(seed, 10, 10), 10);  // an empty range gives lo
  EXPECT_EQ(seed, 0x3492);
}

TEST(Random16, StaysInsideItsRange) {
  struct Range {
    int32_t lo, hi;
  };
  const Range ranges[] = {{0, 255}, {0, 399}, {220, 255}, {-1000, 1000}, {1, 2}, {100, 101}};
  for (const Range& range : ranges) {
    uint16_t seed = 0xBEEF;
    // Starting from the opposite extremes lets the first draw set both.
    int16_t low = INT16_MAX, high = INT16_MIN;
    for (int i = 0; i < 20000; ++i) {
      const int16_t r = random16(seed, range.lo, range.hi);
      ASSERT_GE(r, range.lo);
      ASSERT_LT(r, range.hi);
      low = std::min(low, r);
      high = std::max(high, r);
    }
    // Both ends must be reached, not only respected: for 0..255 the largest seed gives (255 *
    // 65535) >> 16 = 254.
    EXPECT_EQ(low, range.lo) << range.lo << ".." << range.hi;
    EXPECT_EQ(high, range.hi - 1) << range.lo << ".." << range.hi;
  }
}

TEST(Random16, SameSeedSameSequence) {
  uint16_t a = 1234, b = 1234;
  for (int i = 0; i < 100; ++i) ASSERT_EQ(random16(a, -5, 77), random16(b, -5, 77));
}

}  // namespace
}  // namespace brandlow
