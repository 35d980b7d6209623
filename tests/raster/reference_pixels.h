// The one-pixel rules of the rasterizers written out plainly, pixel by pixel
// in 64-bit integers and without any of the library's set-up: the
// independent result that both a SIMD kernel and its scalar twin must give.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "raster/raster.h"
#include "setup_fixture.h"

namespace brandlow::test {

// Orders the two ends of a span, rejects it and clips it to the band.
// Returns false when nothing is drawn; left/right are the ordered columns,
// first/limit the visited ones.
struct PlainSpan {
  int64_t left, right, first, limit;
};
inline bool plain_span(int32_t y, int32_t column_a, int32_t column_b, const Band& band, bool& swapped,
                       PlainSpan& s) {
  swapped = column_b < column_a;
  if (y < band.first_row || y >= band.row_limit || column_a == column_b) return false;
  s.left = std::min(column_a, column_b);
  s.right = std::max(column_a, column_b);
  if (s.left >= band.column_limit || s.right <= band.first_column) return false;
  s.first = std::max<int64_t>(s.left, band.first_column);
  s.limit = std::min<int64_t>(s.right, band.column_limit);
  return true;
}

// trunc(d / n) and arithmetic shifts on 64-bit values.
inline int64_t quotient(int64_t d, int64_t n) { return d / n; }

// Gouraud span: r = trunc(32768 / (R - L)); channel steps (d x r) >> 7 in
// 1/256 units, depth step (d x r) >> 15; the clip advances each integer
// channel by (step x n) >> 8 before it becomes 8.8; pixel channel = value
// >> 8 clamped to 0..255; fourth byte 0.
inline void reference_gouraud_span(TestTarget& t, const Band& band, int32_t y, const int32_t a[5],
                                   const int32_t b[5]) {  // column, blue, green, red, depth
  bool swapped;
  PlainSpan s;
  if (!plain_span(y, a[0], b[0], band, swapped, s)) return;
  const int32_t* l = swapped ? b : a;
  const int32_t* r = swapped ? a : b;
  const int64_t recip = 32768 / (s.right - s.left);
  const int64_t n = s.first - s.left;
  int64_t channel[3], channel_step[3];
  for (int c = 0; c < 3; ++c) {
    channel_step[c] = (int64_t{r[1 + c] - l[1 + c]} * recip) >> 7;
    channel[c] = (l[1 + c] + ((channel_step[c] * n) >> 8)) * 256;
  }
  const int64_t depth_step = (int64_t{r[4] - l[4]} * recip) >> 15;
  int64_t depth = l[4] + depth_step * n;
  for (int64_t x = s.first; x < s.limit; ++x) {
    if (depth < int32_t(t.cell(int32_t(x), y))) {
      t.cell(int32_t(x), y) = uint32_t(depth);
      uint32_t pixel = 0;
      for (int c = 0; c < 3; ++c) pixel |= uint32_t(std::clamp<int64_t>(channel[c] >> 8, 0, 255)) << (8 * c);
      t.pixel(int32_t(x), y) = pixel;
    }
    for (int c = 0; c < 3; ++c) channel[c] += channel_step[c];
    depth += depth_step;
  }
}

// Flat span, fixed-point depth: step trunc(d / (R - L)), clip by step x n;
// the face colour with the fourth byte 0xff where the depth is nearer.
inline void reference_flat_span(TestTarget& t, const Band& band, int32_t y, int32_t column_a, int32_t depth_a,
                                int32_t column_b, int32_t depth_b, uint32_t colour) {
  bool swapped;
  PlainSpan s;
  if (!plain_span(y, column_a, column_b, band, swapped, s)) return;
  const int64_t l = swapped ? depth_b : depth_a, r = swapped ? depth_a : depth_b;
  const int64_t step = quotient(r - l, s.right - s.left);
  int64_t depth = l + step * (s.first - s.left);
  for (int64_t x = s.first; x < s.limit; ++x, depth += step) {
    if (depth < int32_t(t.cell(int32_t(x), y))) {
      t.cell(int32_t(x), y) = uint32_t(depth);
      t.pixel(int32_t(x), y) = colour | 0xff000000u;
    }
  }
}

// Float flat span over the whole view: float step (b - a) / (R - L); lane k
// of a group of four has depth base + step x k, base advancing by 4 x step;
// groups replace a nearer surface only, the last (R - L) mod 4 pixels an
// equal one too.
inline void reference_flat_span_float(TestTarget& t, int32_t y, int32_t column_a, float depth_a, int32_t column_b,
                                      float depth_b, uint32_t colour) {
  bool swapped;
  PlainSpan s;
  if (!plain_span(y, column_a, column_b, Band{0, t.height, 0, t.width}, swapped, s)) return;
  const float l = swapped ? depth_b : depth_a, r = swapped ? depth_a : depth_b;
  const float step = (r - l) / float(s.right - s.left);
  float base = s.first > s.left ? l + step * float(s.first - s.left) : l;
  const int64_t groups_end = s.first + (s.limit - s.first) / 4 * 4;
  for (int64_t x = s.first; x < s.limit; ++x) {
    const int k = int((x - s.first) % 4);
    const float depth = base + step * float(k);
    const float stored = std::bit_cast<float>(t.cell(int32_t(x), y));
    if (x < groups_end ? depth < stored : depth <= stored) {
      t.cell(int32_t(x), y) = std::bit_cast<uint32_t>(depth);
      t.pixel(int32_t(x), y) = colour | 0xff000000u;
    }
    if (k == 3) base += 4.0f * step;
  }
}

// The 8.8 texel of a 512 x 512 image, wrapping around the whole image.
inline uint32_t plain_texel(const uint32_t* image, int64_t u, int64_t v) {
  return image[uint64_t(((v >> 8) * 512 + (u >> 8))) & (512 * 512 - 1)];
}

// Mapped span (models 3 and 5): u, v, depth step trunc(d / (R - L)), clip by
// step x n; the texel copied where the depth is nearer.
inline void reference_mapped_span(TestTarget& t, const Band& band, int32_t y, const int32_t a[4],
                                  const int32_t b[4],  // column, u, v, depth
                                  const uint32_t* image) {
  bool swapped;
  PlainSpan s;
  if (!plain_span(y, a[0], b[0], band, swapped, s)) return;
  const int32_t* l = swapped ? b : a;
  const int32_t* r = swapped ? a : b;
  int64_t value[3], step[3];
  for (int i = 0; i < 3; ++i) {
    step[i] = quotient(int64_t{r[1 + i]} - l[1 + i], s.right - s.left);
    value[i] = l[1 + i] + step[i] * (s.first - s.left);
  }
  for (int64_t x = s.first; x < s.limit; ++x) {
    // Values stay well inside 32 bits for the tested ranges.
    if (value[2] < int32_t(t.cell(int32_t(x), y))) {
      t.cell(int32_t(x), y) = uint32_t(value[2]);
      t.pixel(int32_t(x), y) = plain_texel(image, value[0], value[1]);
    }
    for (int i = 0; i < 3; ++i) value[i] += step[i];
  }
}

// The displaced environment texel of the bump models: neighbours of the bump
// texel i = (v >> 8) x 512 + (u >> 8), wrapped; column h(i-1) - h(i+1) +
// (environment v >> 8), row h(i-512) - h(i+512) + (environment u >> 8); black
// outside the image.
inline uint32_t reference_bump_texel(int32_t bump_u, int32_t bump_v, int32_t environment_u, int32_t environment_v,
                                     const uint32_t* environment, const uint8_t* bump) {
  const uint32_t i = uint32_t(bump_v >> 8) * 512u + uint32_t(bump_u >> 8);
  const auto h = [&](uint32_t k) { return int64_t{bump[k % (512u * 512u)]}; };
  const int64_t column = h(i - 1) - h(i + 1) + (environment_v >> 8);
  const int64_t row = h(i - 512) - h(i + 512) + (environment_u >> 8);
  if (column < 0 || column > 511 || row < 0 || row > 511) return 0;
  return environment[row * 512 + column];
}

// Each byte of a times the matching byte of b, shifted right by 8.
inline uint32_t reference_byte_product(uint32_t a, uint32_t b) {
  uint32_t out = 0;
  for (int s = 0; s < 32; s += 8) out |= ((((a >> s) & 0xff) * ((b >> s) & 0xff)) >> 8) << s;
  return out;
}

}  // namespace brandlow::test
