// AVX2 forms of the float spans' walk and four-pixel kernels, for the
// spans that have an AVX2 kernel beside their SSE one (span_kernels.h
// chooses). Every function here is compiled for AVX2 alone (a target
// attribute, the build's baseline being SSE4.2) and is called only from
// AVX2 spans, which run only where the processor has AVX2.
//
// Each lane sees the operations the SSE kernels apply, in the same order:
// the 256-bit vectors hold two of the SSE kernels' 128-bit vectors side by
// side (a column's normal and its depth, u, v; two lights; two texels), so
// every pixel keeps the bits of the one-pixel rule. The normalisation
// stays 128-bit, so the rsqrt estimate is the SSE one.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "raster/float_lighting.h"
#include "raster/float_sample.h"
#include "raster/float_walk.h"

namespace brandlow {

// Lights 0 and 1 of a LightLanes side by side: light 0 in the low half.
struct LightPairs {
  __m256 direction[3];
  __m256 diffuse[3];
  __m256 ambient[3];
  __m256 specular[3];
};

__attribute__((target("avx2"))) inline LightPairs light_pairs(const LightLanes& lights) {
  const LightLanes::Light &low = lights.light[0], &high = lights.light[1];
  LightPairs pairs;
  for (int c = 0; c < 3; ++c) {
    pairs.direction[c] = _mm256_set_m128(high.direction[c], low.direction[c]);
    pairs.diffuse[c] = _mm256_set_m128(high.diffuse[c], low.diffuse[c]);
    pairs.ambient[c] = _mm256_set_m128(high.ambient[c], low.ambient[c]);
    pairs.specular[c] = _mm256_set_m128(high.specular[c], low.specular[c]);
  }
  return pairs;
}

// light_colour4 with lights 0 and 1 lit in one 256-bit vector and light 2
// in a 128-bit one; the brightest light is then taken in light order, as
// there.
template <LightRule rule, bool masked>
__attribute__((target("avx2"), always_inline)) inline Colour4 light_colour4_avx2(const __m128 normal[3],
                                                                                 const LightLanes& lights,
                                                                                 const LightPairs& pairs,
                                                                                 __m128 specular) {
  const __m128 length2 =
      _mm_add_ps(_mm_add_ps(_mm_mul_ps(normal[0], normal[0]), _mm_mul_ps(normal[1], normal[1])),
                 _mm_mul_ps(normal[2], normal[2]));
  const __m128 scale = rsqrt_estimate4(length2);
  __m128 n[3];
  __m256 n2[3];
  for (int c = 0; c < 3; ++c) {
    n[c] = _mm_mul_ps(normal[c], scale);
    if (rule.absolute_z && c == 2) n[c] = _mm_andnot_ps(_mm_set1_ps(-0.0f), n[c]);
    n2[c] = _mm256_set_m128(n[c], n[c]);
  }
  const LightLanes::Light& third = lights.light[2];
  const __m256 d01 = _mm256_add_ps(
      _mm256_add_ps(_mm256_mul_ps(pairs.direction[0], n2[0]), _mm256_mul_ps(pairs.direction[1], n2[1])),
      _mm256_mul_ps(pairs.direction[2], n2[2]));
  const __m128 d2 =
      _mm_add_ps(_mm_add_ps(_mm_mul_ps(third.direction[0], n[0]), _mm_mul_ps(third.direction[1], n[1])),
                 _mm_mul_ps(third.direction[2], n[2]));
  const __m256 clamped01 = _mm256_max_ps(d01, _mm256_setzero_ps());
  const __m128 clamped2 = _mm_max_ps(d2, _mm_setzero_ps());
  __m256 power01 = rule.clamp_highlight ? clamped01 : d01;
  __m128 power2 = rule.clamp_highlight ? clamped2 : d2;
  for (int i = 0; i < rule.squarings; ++i) {
    power01 = _mm256_mul_ps(power01, power01);
    power2 = _mm_mul_ps(power2, power2);
  }
  if constexpr (masked) {
    power01 = _mm256_and_ps(power01, _mm256_set_m128(specular, specular));
    power2 = _mm_and_ps(power2, specular);
  }
  const __m256 cosine01 = rule.clamp_diffuse ? clamped01 : d01;
  const __m128 cosine2 = rule.clamp_diffuse ? clamped2 : d2;
  Colour4 colour;
  for (int c = 0; c < 3; ++c) {
    __m256 k01 = _mm256_mul_ps(pairs.diffuse[c], cosine01);
    __m128 k2 = _mm_mul_ps(third.diffuse[c], cosine2);
    if constexpr (rule.ambient) {
      k01 = _mm256_add_ps(k01, pairs.ambient[c]);
      k2 = _mm_add_ps(k2, third.ambient[c]);
    }
    k01 =
        _mm256_min_ps(_mm256_set1_ps(255.0f), _mm256_add_ps(k01, _mm256_mul_ps(pairs.specular[c], power01)));
    k2 = _mm_min_ps(_mm_set1_ps(255.0f), _mm_add_ps(k2, _mm_mul_ps(third.specular[c], power2)));
    __m128 brightest = _mm_max_ps(_mm256_castps256_ps128(k01), _mm_setzero_ps());
    brightest = _mm_max_ps(_mm256_extractf128_ps(k01, 1), brightest);
    colour.channel[c] = _mm_max_ps(k2, brightest);
  }
  return colour;
}

// bilinear_blend4 with the terms of two texels formed in one 256-bit
// vector, then added in the same order.
__attribute__((target("avx2"), always_inline)) inline Colour4 bilinear_blend4_avx2(const BilinearTexels4& t) {
  const __m256i bytes_of[3] = {
      _mm256_broadcastsi128_si256(_mm_set_epi8(-1, -1, -1, 12, -1, -1, -1, 8, -1, -1, -1, 4, -1, -1, -1, 0)),
      _mm256_broadcastsi128_si256(_mm_set_epi8(-1, -1, -1, 13, -1, -1, -1, 9, -1, -1, -1, 5, -1, -1, -1, 1)),
      _mm256_broadcastsi128_si256(
          _mm_set_epi8(-1, -1, -1, 14, -1, -1, -1, 10, -1, -1, -1, 6, -1, -1, -1, 2))};
  const __m256i top = _mm256_set_m128i(t.texels[1], t.texels[0]);
  const __m256i bottom = _mm256_set_m128i(t.texels[3], t.texels[2]);
  const __m256 top_weights = _mm256_set_m128(t.weights[1], t.weights[0]);
  const __m256 bottom_weights = _mm256_set_m128(t.weights[3], t.weights[2]);
  Colour4 sample;
  for (int c = 0; c < 3; ++c) {
    const __m256 upper =
        _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_shuffle_epi8(top, bytes_of[c])), top_weights);
    const __m256 lower =
        _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_shuffle_epi8(bottom, bytes_of[c])), bottom_weights);
    __m128 sum = _mm_add_ps(_mm256_castps256_ps128(upper), _mm256_extractf128_ps(upper, 1));
    sum = _mm_add_ps(sum, _mm256_castps256_ps128(lower));
    sample.channel[c] = _mm_add_ps(sum, _mm256_extractf128_ps(lower, 1));
  }
  return sample;
}

// Four consecutive columns of a span, each one 256-bit vector: the normal
// (x, y, z, 0) in the low half, (depth, u, v, 0) in the high half.
struct FloatColumns8 {
  __m256 column[4];

  // The four columns as lanes; quad.normal[3] is left out (it is 0).
  __attribute__((target("avx2"), always_inline)) FloatQuad lanes() const {
    const __m256 t0 = _mm256_unpacklo_ps(column[0], column[1]), t1 = _mm256_unpacklo_ps(column[2], column[3]);
    const __m256 t2 = _mm256_unpackhi_ps(column[0], column[1]), t3 = _mm256_unpackhi_ps(column[2], column[3]);
    const __m256 x_depth = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 y_u = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 z_v = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
    FloatQuad q;
    q.normal[0] = _mm256_castps256_ps128(x_depth);
    q.normal[1] = _mm256_castps256_ps128(y_u);
    q.normal[2] = _mm256_castps256_ps128(z_v);
    q.normal[3] = _mm_setzero_ps();
    q.depth = _mm256_extractf128_ps(x_depth, 1);
    q.u = _mm256_extractf128_ps(y_u, 1);
    q.v = _mm256_extractf128_ps(z_v, 1);
    return q;
  }
};

// walk_float_span4 with a column's values stepped as one 256-bit vector:
// the same adds, one instruction a column instead of two.
template <class Quad>
__attribute__((target("avx2"), always_inline)) inline void walk_float_span4_avx2(
    const RasterTarget& target, const Band& band, int32_t y, FloatSpanEnd a, FloatSpanEnd b, Quad&& quad) {
  SpanExtent extent;
  size_t row = 0;
  FloatAttributes steps, values;
  if (!start_float_span(target, band, y, a, b, extent, row, steps, values)) return;
  __m256 value = _mm256_set_m128(values.depth_uv, values.normal);
  const __m256 step = _mm256_set_m128(steps.depth_uv, steps.normal);
  FloatColumns8 columns;
  for (int32_t x = extent.first; x < extent.limit; x += 4) {
    for (int k = 0; k < 4; ++k) {
      columns.column[k] = value;
      value = _mm256_add_ps(value, step);
    }
    quad(row + static_cast<size_t>(x), columns, std::min(extent.limit - x, int32_t{4}));
  }
}

}  // namespace brandlow
