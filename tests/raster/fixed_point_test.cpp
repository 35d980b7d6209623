// The fixed-point formats: mixing two formats, or a format and a plain
// integer, does not compile; the named conversions follow each format's
// fraction bits; the arithmetic wraps; the truncating step on both sides of
// the 32-bit range gives the quotient and saturates.
#include "raster/fixed_point.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "raster/flat_gouraud.h"
#include "raster/mapped.h"
#include "raster/raster.h"

namespace brandlow {
namespace {

template <class A, class B>
concept Addable = requires(A a, B b) {
  a + b;
};
template <class A, class B>
concept Comparable = requires(A a, B b) {
  a < b;
};
template <class A, class B>
concept Scalable = requires(A a, B n) {
  a* n;
};
template <class Depth>
concept DepthTested = requires(int32_t& cell, Depth depth) {
  nearer_fixed(cell, depth);
};
template <class Depth>
concept FlatEnd = requires(Depth depth) {
  FlatSpanEnd{0, depth};
};
template <class Reciprocal>
concept ReciprocalStep = requires(int64_t difference, Reciprocal r) {
  reciprocal_step<Fixed24_8>(difference, r);
};
template <class Depth>
concept GouraudTexturedEnd = requires(Fixed24_8 q, Depth depth) {
  GouraudTexturedSpanEnd{0, q, q, q, q, q, depth};
};
template <class Depth>
concept GouraudTexturedLanes = requires(Fixed24_8 q, Depth depth) {
  FixedLanes<Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8, Fixed25_7>::of(q, q, q, q, q, depth);
};
template <class T>
concept HasIntegerPart = requires(T value) {
  integer_part(value);
};

// One format with itself.
static_assert(Addable<Fixed24_8, Fixed24_8> && Comparable<Fixed22_10, Fixed22_10>);
static_assert(Scalable<Fixed24_8, int32_t> && DepthTested<Fixed25_7>);
static_assert(std::is_invocable_v<decltype(&texel_index), Fixed24_8, Fixed24_8>);
static_assert(FlatEnd<Fixed24_8> && GouraudTexturedEnd<Fixed25_7> && ReciprocalStep<Fixed17_15>);
static_assert(GouraudTexturedLanes<Fixed25_7> && HasIntegerPart<Fixed25_7>);
// Two formats.
static_assert(!Addable<Fixed24_8, Fixed22_10> && !Addable<Fixed25_7, Fixed24_8>);
static_assert(!Comparable<Fixed24_8, Fixed22_10>);
static_assert(!Scalable<Fixed24_8, Fixed24_8>);
static_assert(!std::is_convertible_v<Fixed22_10, Fixed24_8> && !std::is_convertible_v<Fixed24_8, Fixed25_7>);
static_assert(!std::is_invocable_v<decltype(&texel_index), Fixed22_10, Fixed24_8>);
static_assert(!FlatEnd<Fixed22_10> && !GouraudTexturedEnd<Fixed24_8> && !GouraudTexturedLanes<Fixed24_8>);
static_assert(!ReciprocalStep<Fixed24_8>);
// A format and a plain integer.
static_assert(!Addable<Fixed24_8, int32_t> && !Addable<int32_t, Fixed24_8>);
static_assert(!Comparable<Fixed24_8, int32_t>);
static_assert(!std::is_convertible_v<int32_t, Fixed24_8> && !std::is_convertible_v<Fixed24_8, int32_t>);
static_assert(!std::is_invocable_v<decltype(&texel_index), int32_t, int32_t>);
static_assert(!DepthTested<int32_t> && !FlatEnd<int32_t> && !HasIntegerPart<int32_t>);
// The four-lane vector and the lanes.
// (__m128i as a template argument loses only its may_alias attribute.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"
static_assert(!std::is_convertible_v<__m128i, Fixed24_8x4> && !std::is_convertible_v<Fixed24_8x4, __m128i>);
#pragma GCC diagnostic pop
static_assert(std::is_same_v<decltype(FixedLanes<Fixed24_8, Fixed25_7>{}.get<1>()), Fixed25_7>);

TEST(FixedPoint, ConversionsFollowEachFormatsFractionBits) {
  EXPECT_EQ(raw(from_int<Fixed24_8>(3)), 768);
  EXPECT_EQ(raw(from_int<Fixed25_7>(3)), 384);
  EXPECT_EQ(raw(from_int<Fixed22_10>(-3)), -3072);
  EXPECT_EQ(integer_part(from_raw<Fixed22_10>(1023)), 0);
  EXPECT_EQ(integer_part(from_raw<Fixed22_10>(1024)), 1);
  EXPECT_EQ(integer_part(from_raw<Fixed24_8>(-1)), -1);  // toward minus infinity
  EXPECT_EQ(integer_part(from_raw<Fixed25_7>(-129)), -2);
  EXPECT_EQ(integer_part_times(from_raw<Fixed24_8>(INT32_MAX), 4), (int64_t{INT32_MAX} * 4) >> 8);  // no wrap
  EXPECT_EQ(integer_part_times(from_raw<Fixed22_10>(-1536), 3), -5);  // -4.5, toward minus infinity
  // The 15-bit reciprocal steps an integer difference into the format asked
  // for, a fixed-point difference into its own.
  EXPECT_EQ(raw(reciprocal_step<Fixed24_8>(255, reciprocal_15(300))), 217);  // (255 x 109) >> 7
  EXPECT_EQ(raw(reciprocal_step<Fixed25_7>(255, reciprocal_15(300))), 108);  // >> 8
  EXPECT_EQ(raw(reciprocal_step(from_raw<Fixed24_8>(0), from_raw<Fixed24_8>(-7), reciprocal_15(4))), -2);
  // The difference of the ends in 64 bits, the step saturated.
  EXPECT_EQ(
      raw(reciprocal_step(from_raw<Fixed24_8>(INT32_MIN), from_raw<Fixed24_8>(INT32_MAX), reciprocal_15(2))),
      INT32_MAX);
  EXPECT_EQ(raw(integer_step<Fixed22_10>(-3, 2)), -1536);
}

// The arithmetic wraps like stepping one by one. Checked by the compiler,
// which refuses a signed overflow where the processor would wrap silently,
// so the wrap has to be the arithmetic's own.
static_assert(raw(from_raw<Fixed24_8>(INT32_MAX) + from_raw<Fixed24_8>(1)) == INT32_MIN);
static_assert(raw(from_raw<Fixed24_8>(0x10000000) * 16) == 0);
static_assert(raw(from_int<Fixed24_8>(0x01000000)) == 0 &&
              raw(from_int<Fixed25_7>(-0x01000001)) == INT32_MAX - 127);
static_assert([] {
  const Fixed24_8 start = from_raw<Fixed24_8>(INT32_MAX - 10), step = from_raw<Fixed24_8>(3);
  Fixed24_8 stepped = start;
  for (int i = 0; i < 7; ++i) stepped += step;
  return stepped == start + step * 7 && raw(stepped) == INT32_MIN + 10;
}());
static_assert(from_raw<Fixed24_8>(-1) < from_raw<Fixed24_8>(0));  // signed compare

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
  // Two fixed-point ends: the difference is formed in 64 bits.
  EXPECT_EQ(step_truncate(from_raw<Fixed24_8>(INT32_MIN), from_raw<Fixed24_8>(INT32_MAX), 2),
            from_raw<Fixed24_8>(INT32_MAX));
}

}  // namespace
}  // namespace brandlow
