// The fixed-point formats of the rasterizers and the wrap-around arithmetic
// they step with.
//
// Every format is its own type: a scoped enumeration over int32_t, a signed
// 32-bit number with fraction_bits<F> fraction bits (value x 2^F). Nothing
// converts between two formats, or between a format and a plain integer,
// except the named conversions (from_int, from_raw, raw, integer_part,
// integer_part_times), so a value handed to the wrong format does not
// compile:
//
//   Fixed24_8    x 256: edge columns, depths, colour channels and texel
//                coordinates of the integer families (a texel coordinate's
//                integer part is the texel's column or row, 0..511 inside
//                the image)
//   Fixed25_7    x 128: the depth of the Gouraud-textured model
//   Fixed22_10   x 1024: the float families' edge column
//   Fixed17_15   x 32768: the 15-bit reciprocal trunc(32768 / n) of the
//                Gouraud steps
//   Fixed24_8x4  four Fixed24_8 values, one per 32-bit lane of an SSE vector
//
// Two values of one format add and compare; a value times a count is that
// many steps of it. Addition and scaling wrap modulo 2^32, the same as
// stepping one by one. FixedLanes holds several formats in one record, for
// the per-lane loops of the edges and spans.
//
// Overflow: vertex positions and depths are 16-bit, so a start value x 256
// needs 24 bits and a difference of two 16-bit values x 256 needs 25; these
// fit in 32 bits. Products of a difference with a reciprocal or a pixel
// count may not, so they are formed in 64 bits (the steps) or, where the
// result is meant to wrap like repeated addition, in unsigned 32 bits (the
// format arithmetic and the wrapping_* helpers). Nothing here has signed
// overflow on any input.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "common/estimates.h"

namespace brandlow {

// a + b and a + b x n modulo 2^32: the same result as adding b n times.
constexpr int32_t wrapping_add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t wrapping_mul(int32_t a, int32_t n) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(n));
}
constexpr int32_t wrapping_mul_add(int32_t a, int32_t b, int32_t n) {
  return wrapping_add(a, wrapping_mul(b, n));
}

enum class Fixed24_8 : int32_t {};
enum class Fixed25_7 : int32_t {};
enum class Fixed22_10 : int32_t {};
enum class Fixed17_15 : int32_t {};

// The fraction bits of each format; a type without them is not a format.
template <class Format>
inline constexpr int fraction_bits = 0;
template <>
inline constexpr int fraction_bits<Fixed24_8> = 8;
template <>
inline constexpr int fraction_bits<Fixed25_7> = 7;
template <>
inline constexpr int fraction_bits<Fixed22_10> = 10;
template <>
inline constexpr int fraction_bits<Fixed17_15> = 15;

template <class T>
concept FixedFormat = (fraction_bits<T> > 0);

// The raw value of 1.
template <FixedFormat F>
inline constexpr int32_t fixed_one = int32_t{1} << fraction_bits<F>;

// The number whose 32-bit pattern is raw, and back.
template <FixedFormat F>
constexpr F from_raw(int32_t raw) {
  return static_cast<F>(raw);
}
template <FixedFormat F>
constexpr int32_t raw(F value) {
  return static_cast<int32_t>(value);
}
// The integer value x 2^F, modulo 2^32 (exact for |value| < 2^(31 - F)).
template <FixedFormat F>
constexpr F from_int(int32_t value) {
  return from_raw<F>(wrapping_mul(value, fixed_one<F>));
}
// Arithmetic shift: rounds toward minus infinity.
template <FixedFormat F>
constexpr int32_t integer_part(F value) {
  return raw(value) >> fraction_bits<F>;
}
// The integer part of value x n, in 64 bits (no wrap).
template <FixedFormat F>
constexpr int64_t integer_part_times(F value, int64_t n) {
  return (raw(value) * n) >> fraction_bits<F>;
}

template <FixedFormat F>
constexpr F operator+(F a, F b) {
  return from_raw<F>(wrapping_add(raw(a), raw(b)));
}
// n steps of a.
template <FixedFormat F>
constexpr F operator*(F a, int32_t n) {
  return from_raw<F>(wrapping_mul(raw(a), n));
}
template <FixedFormat F>
constexpr F& operator+=(F& a, F b) {
  return a = a + b;
}

// Values of several formats in one record, lane i in format
// Formats...[i]: the edge and span lanes of the integer families. They are
// stored as raw 32-bit values so that the per-lane work stays one loop over
// the lanes; of() takes each lane in its own format and get<I>() reads lane
// I in its own. An aggregate without constructors, so that the compiler
// optimises it as the plain int32_t array it holds.
template <FixedFormat... Formats>
struct FixedLanes {
  static constexpr std::size_t size = sizeof...(Formats);
  static constexpr std::array<int32_t, size> one = {fixed_one<Formats>...};  // each lane's raw 1
  template <std::size_t I>
  using Format = std::tuple_element_t<I, std::tuple<Formats...>>;

  static constexpr FixedLanes of(Formats... values) { return {{raw(values)...}}; }

  template <std::size_t I>
  Format<I> get() const {
    return from_raw<Format<I>>(lane[I]);
  }

  int32_t lane[size] = {};
};

// Texel index mask: the images are 512 x 512, addressed as a whole.
inline constexpr uint32_t image_side = 512;
inline constexpr uint32_t image_index_mask = image_side * image_side - 1;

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

// trunc((to - from) / count), the difference formed in 64 bits.
template <FixedFormat F>
F step_truncate(F from, F to, int32_t count) {
  return from_raw<F>(step_truncate(int64_t{raw(to)} - raw(from), count));
}

// The step of an integer quantity over count rows or pixels in format F:
// trunc(difference x 2^F / count).
template <FixedFormat F>
F integer_step(int32_t difference, int32_t count) {
  return from_raw<F>(step_truncate(int64_t{difference} * fixed_one<F>, count));
}

// trunc(32768 / n) for the short counts most spans and edges have: a table
// read in place of a division.
inline constexpr int32_t reciprocal_table_size = 1024;
inline constexpr std::array<uint16_t, reciprocal_table_size> reciprocal_table_15 = [] {
  std::array<uint16_t, reciprocal_table_size> table{};
  for (int32_t n = 1; n < reciprocal_table_size; ++n)
    table[n] = static_cast<uint16_t>(fixed_one<Fixed17_15> / n);
  return table;
}();
static_assert(reciprocal_table_15.size() == reciprocal_table_size && reciprocal_table_15[1] == 32768 &&
              reciprocal_table_15[reciprocal_table_size - 1] == 32);

// 1 / count as trunc(32768 / count), count > 0.
inline Fixed17_15 reciprocal_15(int32_t count) {
  if (static_cast<uint32_t>(count) < static_cast<uint32_t>(reciprocal_table_size)) {
    return from_raw<Fixed17_15>(reciprocal_table_15[static_cast<uint32_t>(count)]);
  }
  return from_raw<Fixed17_15>(fixed_one<Fixed17_15> / count);
}

// The step of an integer difference by the reciprocal r of a count, in
// format F: (difference x r) >> (15 - F), in 64 bits.
template <FixedFormat F>
F reciprocal_step(int64_t difference, Fixed17_15 r) {
  static_assert(fraction_bits<F> <= fraction_bits<Fixed17_15>);
  return from_raw<F>(saturate32((difference * raw(r)) >> (fraction_bits<Fixed17_15> - fraction_bits<F>)));
}
// The step of a fixed-point difference by the reciprocal r of a count, in
// the same format: ((to - from) x r) >> 15, in 64 bits.
template <FixedFormat F>
F reciprocal_step(F from, F to, Fixed17_15 r) {
  return from_raw<F>(saturate32(((int64_t{raw(to)} - raw(from)) * raw(r)) >> fraction_bits<Fixed17_15>));
}

// Float to int32, nearest with ties to even; NaN and out-of-range give the
// nearest representable bound (NaN gives 0).
inline int32_t round_to_int32(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483520.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return _mm_cvtss_si32(_mm_set_ss(v));
}

// Element (v's integer part x 512 + u's integer part) mod 2^18 of a
// 512 x 512 image: a column past 511 continues on the next row.
inline uint32_t texel_index(Fixed24_8 u, Fixed24_8 v) {
  const uint32_t column = static_cast<uint32_t>(integer_part(u));
  const uint32_t row = static_cast<uint32_t>(integer_part(v));
  return (row * image_side + column) & image_index_mask;
}

// A colour channel's byte: the integer part of the channel, clamped to
// 0..255 (truncated steps keep a channel between its ends; the clamp only
// guards wrapped extremes).
inline uint32_t channel_byte(Fixed24_8 channel) {
  return static_cast<uint32_t>(std::clamp(integer_part(channel), 0, 255));
}

// Four Fixed24_8 values, lane k of an SSE vector holding the k-th; the lanes
// add modulo 2^32 like Fixed24_8.
class Fixed24_8x4 {
 public:
  // v, v + step, v + 2 step, v + 3 step: four consecutive pixels.
  static Fixed24_8x4 ramp(Fixed24_8 v, Fixed24_8 step) {
    return Fixed24_8x4(
        _mm_add_epi32(_mm_set1_epi32(brandlow::raw(v)),
                      _mm_mullo_epi32(_mm_set1_epi32(brandlow::raw(step)), _mm_setr_epi32(0, 1, 2, 3))));
  }
  static Fixed24_8x4 splat(Fixed24_8 v) { return Fixed24_8x4(_mm_set1_epi32(brandlow::raw(v))); }
  // Four consecutive values from memory, unaligned.
  static Fixed24_8x4 load(const Fixed24_8* four) {
    return Fixed24_8x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(four)));
  }

  // The four raw 32-bit patterns, for compares with and stores into the
  // depth cells.
  __m128i raw() const { return raw_; }
  // Each lane's integer part (arithmetic shift).
  __m128i integer_parts() const { return _mm_srai_epi32(raw_, fraction_bits<Fixed24_8>); }
  template <int Lane>
  Fixed24_8 lane() const {
    static_assert(Lane >= 0 && Lane < 4);
    if constexpr (Lane == 0) {  // a plain move
      return from_raw<Fixed24_8>(_mm_cvtsi128_si32(raw_));
    } else {
      return from_raw<Fixed24_8>(_mm_extract_epi32(raw_, Lane));
    }
  }

  friend Fixed24_8x4 operator+(Fixed24_8x4 a, Fixed24_8x4 b) {
    return Fixed24_8x4(_mm_add_epi32(a.raw_, b.raw_));
  }
  Fixed24_8x4& operator+=(Fixed24_8x4 b) { return *this = *this + b; }

 private:
  explicit Fixed24_8x4(__m128i raw) : raw_(raw) {}
  __m128i raw_;
};

}  // namespace brandlow
