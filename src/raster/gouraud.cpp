// Gouraud shading: edge and span steps by a 15-bit reciprocal; spans in
// groups of four pixels (each quantity one 4-lane integer vector) with
// masked stores, then the remainder one by one.
#include <immintrin.h>

#include <array>

#include "raster/fixed_edges.h"
#include "raster/flat_gouraud.h"
#include "raster/triangle_setup.h"

namespace brandlow {

namespace {

// Lanes blue, green, red (8.8) and depth (x 256) at the first visited pixel,
// and their per-pixel steps.
struct GouraudSpanStart {
  SpanExtent span;
  std::array<Fixed24_8, 4> value;
  std::array<Fixed24_8, 4> step;
};

bool gouraud_span_start(const Band& band, int32_t y, GouraudSpanEnd& a, GouraudSpanEnd& b,
                        GouraudSpanStart& s) {
  if (!span_extent(y, a.column, b.column, a, b, band, s.span)) return false;
  const Fixed17_15 r = reciprocal_15(s.span.width());
  const int32_t channel_a[3] = {a.blue, a.green, a.red};
  const int32_t channel_b[3] = {b.blue, b.green, b.red};
  for (int c = 0; c < 3; ++c) {
    s.step[c] = reciprocal_step<Fixed24_8>(int64_t{channel_b[c]} - channel_a[c], r);
    s.value[c] = from_int<Fixed24_8>(channel_a[c]);
  }
  s.step[3] = reciprocal_step(a.depth, b.depth, r);
  s.value[3] = a.depth;
  // Only spans cut at the band's left edge start past their left end.
  const int64_t n = s.span.clipped();
  if (n == 0) return true;
  for (int c = 0; c < 3; ++c) {
    // The clip advances the integer channel, then the channel becomes 8.8.
    const int32_t channel = saturate32(channel_a[c] + integer_part_times(s.step[c], n));
    s.value[c] = from_int<Fixed24_8>(channel);
  }
  s.value[3] = a.depth + s.step[3] * static_cast<int32_t>(n);
  return true;
}

// Whole groups of four from s.span.first; returns the first column left,
// with s.value advanced to it.
int32_t draw_gouraud_groups(uint32_t* pixels, int32_t* cells, GouraudSpanStart& s) {
  // Each quantity as four lanes at x, x+1, x+2, x+3.
  const auto lanes = [&](int c) { return Fixed24_8x4::ramp(s.value[c], s.step[c]); };
  const auto group_step = [&](int c) { return Fixed24_8x4::splat(s.step[c] * 4); };
  Fixed24_8x4 blue = lanes(0), green = lanes(1), red = lanes(2), depth = lanes(3);
  const Fixed24_8x4 blue_step = group_step(0), green_step = group_step(1), red_step = group_step(2),
                    depth_step = group_step(3);
  // Bytes b0..b3 g0..g3 r0..r3 0000 to b g r 0 per pixel.
  const __m128i interleave = _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  int32_t x = s.span.first;
  // Masked store as a blend: the band is this worker's alone.
  for (; s.span.limit - x >= 4; x += 4) {
    const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + x));
    const __m128i nearer = _mm_cmplt_epi32(depth.raw(), stored);
    if (_mm_movemask_epi8(nearer) != 0) {
      // The integer parts, then saturate to 16 and to 8 bits: the clamp to 0..255.
      const __m128i blue_green = _mm_packs_epi32(blue.integer_parts(), green.integer_parts());
      const __m128i red_zero = _mm_packs_epi32(red.integer_parts(), _mm_setzero_si128());
      const __m128i colours = _mm_shuffle_epi8(_mm_packus_epi16(blue_green, red_zero), interleave);
      const __m128i old_pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + x), _mm_blendv_epi8(stored, depth.raw(), nearer));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + x), _mm_blendv_epi8(old_pixels, colours, nearer));
    }
    blue += blue_step;
    green += green_step;
    red += red_step;
    depth += depth_step;
  }
  s.value = {blue.lane<0>(), green.lane<0>(), red.lane<0>(), depth.lane<0>()};
  return x;
}

}  // namespace

void draw_gouraud_span(const RasterTarget& target, const Band& band, int32_t y, GouraudSpanEnd a,
                       GouraudSpanEnd b) {
  GouraudSpanStart s;
  if (!gouraud_span_start(band, y, a, b, s)) return;
  const size_t row = row_offset(target, y);
  uint32_t* pixels = target.frame_buffer + row;
  int32_t* cells = fixed_depth(target, row);
  int32_t x = s.span.first;
  // Most spans of a detailed mesh are a few pixels: set up the groups only
  // where there is one.
  if (s.span.limit - x >= 4) x = draw_gouraud_groups(pixels, cells, s);
  // The rest one by one, the three channels and the depth as one vector.
  Fixed24_8x4 value = Fixed24_8x4::load(s.value.data());
  const Fixed24_8x4 step = Fixed24_8x4::load(s.step.data());
  const __m128i colour_lanes = _mm_setr_epi32(-1, -1, -1, 0);
  for (; x < s.span.limit; ++x) {
    if (nearer_fixed(cells[x], value.lane<3>())) {
      const __m128i channels = _mm_and_si128(value.integer_parts(), colour_lanes);
      const __m128i words = _mm_packs_epi32(channels, channels);
      pixels[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    }
    value += step;
  }
}

void draw_gouraud_span_scalar(const RasterTarget& target, const Band& band, int32_t y, GouraudSpanEnd a,
                              GouraudSpanEnd b) {
  GouraudSpanStart s;
  if (!gouraud_span_start(band, y, a, b, s)) return;
  const size_t row = row_offset(target, y);
  for (int32_t x = s.span.first; x < s.span.limit; ++x) {
    if (nearer_fixed(*fixed_depth(target, row + x), s.value[3])) {
      target.frame_buffer[row + x] =
          channel_byte(s.value[0]) | channel_byte(s.value[1]) << 8 | channel_byte(s.value[2]) << 16;
    }
    for (int c = 0; c < 4; ++c) s.value[c] += s.step[c];
  }
}

void draw_gouraud_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                           const GouraudVertex v[3]) {
  // Lanes: column, depth, blue, green, red.
  using Lanes = FixedLanes<Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8>;
  constexpr StepRule rule = StepRule::reciprocal_15;
  constexpr auto rules = lane_rules<Lanes>({rule, rule, rule, rule, rule});
  const auto traits = fixed_edge_traits(rules, [&](int32_t y, const Lanes& a, const Lanes& b) {
    auto end = [](const Lanes& e) {
      return GouraudSpanEnd{integer_part(e.get<0>()), integer_part(e.get<2>()), integer_part(e.get<3>()),
                            integer_part(e.get<4>()), e.get<1>()};
    };
    draw_gouraud_span(target, band, y, end(a), end(b));
  });
  VertexLanes<5> lanes[3];
  for (int i = 0; i < 3; ++i) lanes[i] = {{0, v[i].depth, v[i].blue, v[i].green, v[i].red}};
  draw_triangle(traits, band, BandTest::rows, p, lanes);
}

}  // namespace brandlow
