// Texture and depth look-ups of the float families: the bilinear texture
// sample (Phong textured, glass textured, weighted transparency), the
// front-surface match against the pre-pass depths and the layer weights of
// the weighted transparency.
//
// Each SIMD kernel has a scalar twin beside it for the tests. The sample
// clamps its coordinates into 0..510 before converting, so no u, v (NaN,
// negative, huge) reads outside the 512 x 512 image.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "raster/fixed_point.h"
#include "raster/float_lighting.h"

namespace brandlow {

inline constexpr float bilinear_limit = 510.0f;  // keeps the +1 texel inside the image

// A stored depth s matches a fragment of depth z when z - 1.1 < s <= z + 1.1.
inline constexpr float front_tolerance = 1.1f;

// Weight of a fragment by the set of the four layers it matches (bit k =
// layer k, nearest first): one layer alone is weighted by its rank, no
// match is faint, two or more matches (surfaces closer than the tolerance)
// are not weighted.
inline constexpr std::array<float, 16> layer_weights = {0.01f, 0.53f, 0.3f, 1.0f, 0.14f, 1.0f, 1.0f, 1.0f,
                                                        0.07f, 1.0f,  1.0f, 1.0f, 1.0f,  1.0f, 1.0f, 1.0f};
static_assert(layer_weights.size() == 16, "one weight per 4-bit match pattern");
static_assert(std::ranges::all_of(layer_weights, [](float w) { return w >= 0.0f && w <= 1.0f; }),
              "weights of 0..1: the modulated product stays below its limit (modulate_pixel4) and below "
              "that of weight 1 (adds_nothing4)");

// Texel channels blue, green, red, fourth as floats.
inline __m128 texel_vector(uint32_t texel) {
  return _mm_cvtepi32_ps(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(texel))));
}

// Bilinear sample of `image` at (u, v) = lanes 0 and 1 of `uv`, per channel.
inline __m128 bilinear_sample(const uint32_t* image, __m128 uv) {
  // min(x, limit) gives the limit for NaN; max(.., 0) catches negatives.
  const __m128 clamped = _mm_max_ps(_mm_min_ps(uv, _mm_set1_ps(bilinear_limit)), _mm_setzero_ps());
  const __m128i whole = _mm_cvttps_epi32(clamped);
  const __m128 fraction = _mm_sub_ps(clamped, _mm_cvtepi32_ps(whole));
  const int iu = _mm_cvtsi128_si32(whole);
  const int iv = _mm_extract_epi32(whole, 1);
  const uint32_t* t = image + iv * image_side + iu;

  // (1-fu, fu, 1-fv, fv) -> weights ((1-fu)(1-fv), fu(1-fv), (1-fu)fv, fu fv).
  const __m128 pairs = _mm_unpacklo_ps(_mm_sub_ps(_mm_set1_ps(1.0f), fraction), fraction);
  const __m128 weights = _mm_mul_ps(_mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 0, 1, 0)),
                                    _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(3, 3, 2, 2)));
  __m128 sample = _mm_mul_ps(texel_vector(t[0]), _mm_shuffle_ps(weights, weights, _MM_SHUFFLE(0, 0, 0, 0)));
  sample = _mm_add_ps(
      sample, _mm_mul_ps(texel_vector(t[1]), _mm_shuffle_ps(weights, weights, _MM_SHUFFLE(1, 1, 1, 1))));
  sample = _mm_add_ps(sample, _mm_mul_ps(texel_vector(t[image_side]),
                                         _mm_shuffle_ps(weights, weights, _MM_SHUFFLE(2, 2, 2, 2))));
  sample = _mm_add_ps(sample, _mm_mul_ps(texel_vector(t[image_side + 1]),
                                         _mm_shuffle_ps(weights, weights, _MM_SHUFFLE(3, 3, 3, 3))));
  return sample;
}

// The sample at the (u, v) lanes of a (depth, u, v, 0) vector.
inline __m128 bilinear_sample_at(const uint32_t* image, __m128 depth_uv) {
  return bilinear_sample(image, _mm_shuffle_ps(depth_uv, depth_uv, _MM_SHUFFLE(3, 3, 2, 1)));
}

// The texels under four pixels at (u, v) = lane k of `u` and `v` and their
// weights: texel i (top left, top right, bottom left, bottom right) of
// pixel k in lane k of texels[i], its weight in lane k of weights[i].
struct BilinearTexels4 {
  __m128i texels[4];
  __m128 weights[4];
};

// Each pixel's top texels are adjacent in the image, and so are its bottom
// ones: two 8-byte loads a pixel, then two shuffles a row of texels.
inline BilinearTexels4 bilinear_texels4(const uint32_t* image, __m128 u, __m128 v) {
  const __m128 limit = _mm_set1_ps(bilinear_limit), one = _mm_set1_ps(1.0f);
  const __m128 cu = _mm_max_ps(_mm_min_ps(u, limit), _mm_setzero_ps());
  const __m128 cv = _mm_max_ps(_mm_min_ps(v, limit), _mm_setzero_ps());
  const __m128i iu = _mm_cvttps_epi32(cu), iv = _mm_cvttps_epi32(cv);
  const __m128 fu = _mm_sub_ps(cu, _mm_cvtepi32_ps(iu)), fv = _mm_sub_ps(cv, _mm_cvtepi32_ps(iv));
  const __m128 gu = _mm_sub_ps(one, fu), gv = _mm_sub_ps(one, fv);
  BilinearTexels4 t{{}, {_mm_mul_ps(gu, gv), _mm_mul_ps(fu, gv), _mm_mul_ps(gu, fv), _mm_mul_ps(fu, fv)}};
  static_assert(image_side == 512, "a row is 2^9 texels");
  const __m128i index = _mm_add_epi32(_mm_slli_epi32(iv, 9), iu);
  const auto pair = [](const uint32_t* at) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)); };
  const uint32_t* at[4] = {image + _mm_cvtsi128_si32(index), image + _mm_extract_epi32(index, 1),
                           image + _mm_extract_epi32(index, 2), image + _mm_extract_epi32(index, 3)};
#pragma GCC unroll 2
  for (int row = 0; row < 2; ++row) {
    const int32_t offset = row * image_side;
    // (left, right) of pixels 0 and 1, then of pixels 2 and 3.
    const __m128 first = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(at[0] + offset), pair(at[1] + offset)));
    const __m128 second = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(at[2] + offset), pair(at[3] + offset)));
    t.texels[2 * row] = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
    t.texels[2 * row + 1] = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
  }
  return t;
}

// True when the samples of these texels, whatever the light and weight
// that modulate them, can change no byte of the four `pixels`: in every
// lane each channel is at 255 already or is 0 in all four texels, so that
// its sample is exactly 0. The test of adds_nothing4 for the darkest
// texels, before any sample is formed.
inline bool texels_add_nothing4(__m128i pixels, const BilinearTexels4& t) {
  const __m128i any =
      _mm_or_si128(_mm_or_si128(t.texels[0], t.texels[1]), _mm_or_si128(t.texels[2], t.texels[3]));
  __m128i unchanged = _mm_set1_epi32(-1);
#pragma GCC unroll 4
  for (int c = 0; c < 3; ++c) {
    const __m128i dark =
        _mm_cmpeq_epi32(_mm_and_si128(any, _mm_set1_epi32(0xFF << (8 * c))), _mm_setzero_si128());
    unchanged = _mm_and_si128(unchanged, _mm_or_si128(channel_full4(pixels, c), dark));
  }
  return _mm_movemask_epi8(unchanged) == 0xFFFF;
}

// The bilinear sample of each of the four pixels, per channel: the terms
// added in the order of bilinear_sample. One byte shuffle takes a channel
// out of four texels.
inline Colour4 bilinear_blend4(const BilinearTexels4& t) {
  const __m128i channel_bytes[3] = {
      _mm_set_epi8(-1, -1, -1, 12, -1, -1, -1, 8, -1, -1, -1, 4, -1, -1, -1, 0),
      _mm_set_epi8(-1, -1, -1, 13, -1, -1, -1, 9, -1, -1, -1, 5, -1, -1, -1, 1),
      _mm_set_epi8(-1, -1, -1, 14, -1, -1, -1, 10, -1, -1, -1, 6, -1, -1, -1, 2)};
  Colour4 sample;
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c) {
      const __m128 channel = _mm_cvtepi32_ps(_mm_shuffle_epi8(t.texels[i], channel_bytes[c]));
      const __m128 term = _mm_mul_ps(channel, t.weights[i]);
      sample.channel[c] = i == 0 ? term : _mm_add_ps(sample.channel[c], term);
    }
  }
  return sample;
}

// bilinear_sample of four pixels at (u, v) = lane k of `u` and `v`, pixel
// k in lane k of each channel.
inline Colour4 bilinear_sample4(const uint32_t* image, __m128 u, __m128 v) {
  return bilinear_blend4(bilinear_texels4(image, u, v));
}

// Scalar twin of bilinear_sample.
inline void bilinear_sample_scalar(const uint32_t* image, float u, float v, float out[4]) {
  const auto clamp = [](float x) { return x == x ? std::clamp(x, 0.0f, bilinear_limit) : bilinear_limit; };
  const float cu = clamp(u), cv = clamp(v);
  const int iu = static_cast<int>(cu), iv = static_cast<int>(cv);  // truncation, in range by the clamp
  const float fu = cu - static_cast<float>(iu), fv = cv - static_cast<float>(iv);
  const uint32_t* t = image + iv * image_side + iu;
  const float w[4] = {(1.0f - fu) * (1.0f - fv), fu * (1.0f - fv), (1.0f - fu) * fv, fu * fv};
  const uint32_t texels[4] = {t[0], t[1], t[image_side], t[image_side + 1]};
  for (int c = 0; c < 4; ++c) {
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i) {
      const float channel = static_cast<float>((texels[i] >> (8 * c)) & 0xFF);
      sum = i == 0 ? channel * w[0] : sum + channel * w[i];
    }
    out[c] = sum;
  }
}

// Bit k set when stored depth k of the 16-byte cell matches depth z.
inline int layer_mask(__m128 cell, float z) {
  const __m128 low = _mm_set1_ps(z - front_tolerance);
  const __m128 high = _mm_set1_ps(z + front_tolerance);
  return _mm_movemask_ps(_mm_and_ps(_mm_cmplt_ps(low, cell), _mm_cmple_ps(cell, high)));
}

// layer_mask of four pixels as lanes: cell[k] holds the 16-byte cell of
// pixel k, z lane k its depth.
inline __m128i layer_mask4(const float* cells, __m128 z) {
  __m128 layer[4];
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) layer[k] = _mm_loadu_ps(cells + 4 * k);
  _MM_TRANSPOSE4_PS(layer[0], layer[1], layer[2], layer[3]);
  const __m128 low = _mm_sub_ps(z, _mm_set1_ps(front_tolerance));
  const __m128 high = _mm_add_ps(z, _mm_set1_ps(front_tolerance));
  __m128i mask = _mm_setzero_si128();
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    const __m128 match = _mm_and_ps(_mm_cmplt_ps(low, layer[k]), _mm_cmple_ps(layer[k], high));
    mask = _mm_or_si128(mask, _mm_and_si128(_mm_castps_si128(match), _mm_set1_epi32(1 << k)));
  }
  return mask;
}

// Scalar twin of layer_mask.
inline int layer_mask_scalar(const float cell[4], float z) {
  int mask = 0;
  for (int k = 0; k < 4; ++k)
    if (z - front_tolerance < cell[k] && cell[k] <= z + front_tolerance) mask |= 1 << k;
  return mask;
}

// Whether the one stored depth of a glass pixel matches depth z.
inline bool is_front(float stored, float z) {
  return z - front_tolerance < stored && stored <= z + front_tolerance;
}

// is_front of four pixels: all ones in lane k when stored depth k
// matches depth z lane k.
inline __m128 is_front4(__m128 stored, __m128 z) {
  const __m128 low = _mm_sub_ps(z, _mm_set1_ps(front_tolerance));
  const __m128 high = _mm_add_ps(z, _mm_set1_ps(front_tolerance));
  return _mm_and_ps(_mm_cmplt_ps(low, stored), _mm_cmple_ps(stored, high));
}

}  // namespace brandlow
