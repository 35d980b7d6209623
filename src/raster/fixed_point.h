// The fixed-point formats of the rasterizers and the wrap-around arithmetic
// they step with.
//
// Edge and span values of the integer families are signed 32-bit numbers
// with 8 fraction bits (Fixed24_8: value x 256); the float families carry
// their edge column with 10 fraction bits (Fixed22_10: x x 1024). Texel
// coordinates are 8.8 inside a Fixed24_8.
//
// Overflow: vertex positions and depths are 16-bit, so a start value x 256
// needs 24 bits and a difference of two 16-bit values x 256 needs 25; these
// fit in 32 bits. Products of a difference with a 15-bit reciprocal or a
// pixel count may not, so they are formed in 64 bits (step_*) or, where the
// result is meant to wrap like repeated addition, in unsigned 32 bits
// (wrapping_*). Nothing here has signed overflow on any input.
#pragma once

#include <immintrin.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "common/estimates.h"

namespace brandlow {

using Fixed24_8 = int32_t;    // value x 256
using Fixed22_10 = int32_t;   // value x 1024 (float families' edge column)
using Fixed24_8x4 = __m128i;  // four Fixed24_8 values, one per 32-bit lane

inline constexpr int fraction_bits_24_8 = 8;
inline constexpr int fraction_bits_22_10 = 10;
inline constexpr int32_t one_24_8 = 1 << fraction_bits_24_8;
inline constexpr int32_t one_22_10 = 1 << fraction_bits_22_10;
// The 15-bit reciprocal of the Gouraud steps: trunc(32768 / n).
inline constexpr int reciprocal_bits_15 = 15;
inline constexpr int32_t reciprocal_one_15 = 1 << reciprocal_bits_15;
// An integer difference times the 15-bit reciprocal, shifted by this, is
// the step in Fixed24_8; a Fixed24_8 difference is shifted by
// reciprocal_bits_15 instead.
inline constexpr int reciprocal_to_24_8_shift = reciprocal_bits_15 - fraction_bits_24_8;
// Texel index mask: the images are 512 x 512, addressed as a whole.
inline constexpr uint32_t image_side = 512;
inline constexpr uint32_t image_index_mask = image_side * image_side - 1;

// a + b and a + b x n modulo 2^32: the same result as adding b n times.
inline int32_t wrapping_add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapping_mul(int32_t a, int32_t n) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(n));
}
inline int32_t wrapping_mul_add(int32_t a, int32_t b, int32_t n) {
  return wrapping_add(a, wrapping_mul(b, n));
}

// Integer part of a fixed-point value: arithmetic shift, toward minus infinity.
inline int32_t integer_part_24_8(Fixed24_8 v) { return v >> fraction_bits_24_8; }
inline int32_t integer_part_22_10(Fixed22_10 v) { return v >> fraction_bits_22_10; }

// Clamps a 64-bit intermediate into int32 (only extreme inputs need it).
inline int32_t saturate32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// trunc(difference / count), count > 0. Differences that fit 32 bits (all
// but extreme inputs) take the shorter 32-bit division, same quotient.
inline int32_t step_truncate(int64_t difference, int32_t count) {
  if (difference >= INT32_MIN && difference <= INT32_MAX) return static_cast<int32_t>(difference) / count;
  return saturate32(difference / count);
}

// difference / count rounded to nearest, ties to even, count > 0. The
// double quotient of two integers below 2^40 is never rounded onto a tie.
inline int32_t step_round(int64_t difference, int32_t count) {
  return saturate32(
      static_cast<int64_t>(std::nearbyint(static_cast<double>(difference) / static_cast<double>(count))));
}

// trunc(32768 / n) for the short counts most spans and edges have: a table
// read in place of a division.
inline constexpr int32_t reciprocal_table_size = 1024;
inline constexpr std::array<uint16_t, reciprocal_table_size> reciprocal_table_15 = [] {
  std::array<uint16_t, reciprocal_table_size> table{};
  for (int32_t n = 1; n < reciprocal_table_size; ++n) table[n] = static_cast<uint16_t>(reciprocal_one_15 / n);
  return table;
}();
static_assert(reciprocal_table_15.size() == reciprocal_table_size && reciprocal_table_15[1] == 32768 &&
              reciprocal_table_15[reciprocal_table_size - 1] == 32);

// trunc(32768 / count), count > 0.
inline int32_t reciprocal_15(int32_t count) {
  if (static_cast<uint32_t>(count) < static_cast<uint32_t>(reciprocal_table_size)) {
    return reciprocal_table_15[static_cast<uint32_t>(count)];
  }
  return reciprocal_one_15 / count;
}

// (difference x reciprocal) >> shift, in 64 bits.
inline int32_t step_reciprocal(int64_t difference, int32_t reciprocal, int shift) {
  return saturate32((difference * reciprocal) >> shift);
}

// Float to int32, nearest with ties to even; NaN and out-of-range give the
// nearest representable bound (NaN gives 0).
inline int32_t round_to_int32(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483520.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return _mm_cvtss_si32(_mm_set_ss(v));
}

// Element ((v >> 8) x 512 + (u >> 8)) mod 2^18 of a 512 x 512 image, from
// 8.8 coordinates: a column past 511 continues on the next row.
inline uint32_t texel_index(Fixed24_8 u, Fixed24_8 v) {
  const uint32_t column = static_cast<uint32_t>(integer_part_24_8(u));
  const uint32_t row = static_cast<uint32_t>(integer_part_24_8(v));
  return (row * image_side + column) & image_index_mask;
}

}  // namespace brandlow
