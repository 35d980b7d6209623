// Per-pixel lighting of the float families (Phong, glass, weighted
// transparency): normalise the interpolated normal with the rsqrt estimate,
// light it with the three lights of a PixelLightTable and return the colour
// as one 4-lane vector (blue, green, red, 0), each lane in 0..255 for
// finite inputs.
//
// One function serves every family: a LightRule chooses the variant
// (diffuse cosine clamped or not, power of the highlight, ambient term,
// absolute z of the normal). The spans light four pixels at a time
// (light_colour4 and the other ...4 kernels); light_colour and the other
// one-pixel forms are the per-pixel rule those are compared with bit for
// bit, and the _scalar twins write it out in plain floats. None converts
// to integers: the callers round (pack_colour below), so NaN never
// reaches a C++ cast.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/estimates.h"
#include "raster/pixel_lights.h"

namespace brandlow {

struct LightRule {
  bool clamp_diffuse = false;    // diffuse x max(d, 0) instead of diffuse x d
  bool clamp_highlight = false;  // highlight of max(d, 0): no highlight from behind
  int squarings = 3;             // highlight d^(2^squarings): 3 gives d^8, 4 gives d^16
  bool ambient = false;          // add the light's ambient colour
  bool absolute_z = false;       // glass: light both sides alike
};

inline constexpr LightRule phong_rule{false, false, 3, false, false};
inline constexpr LightRule phong_textured_rule{true, true, 4, false, false};
inline constexpr LightRule glass_rule{false, false, 3, true, true};
inline constexpr LightRule glass_textured_rule{true, false, 4, true, false};

// a . b in every lane: one multiply and two horizontal adds.
inline __m128 dot_broadcast(__m128 a, __m128 b) {
  __m128 p = _mm_mul_ps(a, b);
  p = _mm_hadd_ps(p, p);
  return _mm_hadd_ps(p, p);
}

// n x rsqrt(n . n); a zero or NaN normal gives NaN lanes, which the colour
// clamps and the packing turn into defined values.
inline __m128 normalise_estimate(__m128 n) { return _mm_mul_ps(n, rsqrt_estimate4(dot_broadcast(n, n))); }

// Lit colour of normal `n` (x, y, z, 0), not yet normalised. `specular`
// switches the highlight (the glass spans add it only on the front surface).
// Result per lane: max(0, min(k_1, 255), min(k_2, 255), min(k_3, 255)),
// with a NaN k counting as 0.
template <LightRule rule>
inline __m128 light_colour(__m128 n, const PixelLightTable& lights, bool specular) {
  n = normalise_estimate(n);
  if constexpr (rule.absolute_z) {
    const __m128 z_sign = _mm_castsi128_ps(_mm_set_epi32(0, static_cast<int>(0x80000000u), 0, 0));
    n = _mm_andnot_ps(z_sign, n);
  }
  const __m128 limit = _mm_set1_ps(255.0f);
  __m128 colour = _mm_setzero_ps();
  for (const PixelLight& light : lights.light) {
    const __m128 d = dot_broadcast(_mm_load_ps(light.direction), n);
    const __m128 clamped = _mm_max_ps(d, _mm_setzero_ps());
    __m128 k = _mm_mul_ps(_mm_load_ps(light.diffuse), rule.clamp_diffuse ? clamped : d);
    if constexpr (rule.ambient) k = _mm_add_ps(k, _mm_load_ps(light.ambient));
    if (specular) {
      __m128 power = rule.clamp_highlight ? clamped : d;
      for (int i = 0; i < rule.squarings; ++i) power = _mm_mul_ps(power, power);
      k = _mm_add_ps(k, _mm_mul_ps(_mm_load_ps(light.specular), power));
    }
    // min(limit, k) passes a NaN on and max(NaN, 0) gives 0: a degenerate
    // normal leaves the lane dark instead of undefined.
    colour = _mm_max_ps(colour, _mm_max_ps(_mm_min_ps(limit, k), _mm_setzero_ps()));
  }
  return colour;
}

// Blue, green and red of four pixels, pixel k in lane k of each channel.
struct Colour4 {
  __m128 channel[3];
};

// The light table as the four-pixel kernels read it: every value of every
// light in all four lanes, made once per triangle (light_lanes). Splatting
// the table for every four pixels instead costs two instructions a value,
// 30 values a group: the compiler can neither keep them all in registers
// nor prove that the buffers a span writes leave the table alone.
struct LightLanes {
  struct Light {
    __m128 direction[3];  // x, y, z; the fourth component meets the normals' 0
    __m128 diffuse[3];    // blue, green, red
    __m128 ambient[3];
    __m128 specular[3];
  };
  Light light[3];
};

inline LightLanes light_lanes(const PixelLightTable& lights) {
  LightLanes lanes;
  for (int l = 0; l < 3; ++l) {
    const PixelLight& from = lights.light[l];
    LightLanes::Light& to = lanes.light[l];
    for (int c = 0; c < 3; ++c) {
      to.direction[c] = _mm_set1_ps(from.direction[c]);
      to.diffuse[c] = _mm_set1_ps(from.diffuse[c]);
      to.ambient[c] = _mm_set1_ps(from.ambient[c]);
      to.specular[c] = _mm_set1_ps(from.specular[c]);
    }
  }
  return lanes;
}

// light_colour of four pixels at once, pixel k in lane k: normal[c] holds
// component c of the four normals, whose fourth components are 0 (every
// interpolated normal's is); `specular` is all ones in the lanes that take
// the highlight (every lane without it). Lane k gives the bits light_colour
// gives for pixel k alone in blue, green and red, with fewer operations:
// - the fourth components are left out: their product is 0 (or NaN where
//   the rest already is), and adding 0 changes a sum at most in the sign of
//   a zero, which the limit and the maximum below turn into +0 alike;
// - a masked highlight adds specular x 0 where the blend kept k, the same
//   value but for the sign of a zero;
// - the brightest light per channel is max(min(255, k), colour), colour
//   starting at 0: maxps returns its second operand for a NaN k, so a NaN
//   light counts as 0 without the extra max(.., 0).
// The result lies in 0..255 in every lane, never NaN. The fourth channel is
// left out (0 in every light table, so 0 in light_colour too). The loops
// are unrolled so their vectors stay in registers.
template <LightRule rule, bool masked>
inline Colour4 light_colour4_lanes(const __m128 normal[3], const LightLanes& lights, __m128 specular) {
  const __m128 length2 =
      _mm_add_ps(_mm_add_ps(_mm_mul_ps(normal[0], normal[0]), _mm_mul_ps(normal[1], normal[1])),
                 _mm_mul_ps(normal[2], normal[2]));
  const __m128 scale = rsqrt_estimate4(length2);
  __m128 n[3];
#pragma GCC unroll 3
  for (int c = 0; c < 3; ++c) n[c] = _mm_mul_ps(normal[c], scale);
  if constexpr (rule.absolute_z) n[2] = _mm_andnot_ps(_mm_set1_ps(-0.0f), n[2]);
  const __m128 limit = _mm_set1_ps(255.0f);
  Colour4 colour{{_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()}};
#pragma GCC unroll 3
  for (const LightLanes::Light& light : lights.light) {
    const __m128 d =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(light.direction[0], n[0]), _mm_mul_ps(light.direction[1], n[1])),
                   _mm_mul_ps(light.direction[2], n[2]));
    const __m128 clamped = _mm_max_ps(d, _mm_setzero_ps());
    __m128 power = rule.clamp_highlight ? clamped : d;
#pragma GCC unroll 4
    for (int i = 0; i < rule.squarings; ++i) power = _mm_mul_ps(power, power);
    if constexpr (masked) power = _mm_and_ps(power, specular);
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c) {
      __m128 k = _mm_mul_ps(light.diffuse[c], rule.clamp_diffuse ? clamped : d);
      if constexpr (rule.ambient) k = _mm_add_ps(k, light.ambient[c]);
      k = _mm_add_ps(k, _mm_mul_ps(light.specular[c], power));
      colour.channel[c] = _mm_max_ps(_mm_min_ps(limit, k), colour.channel[c]);
    }
  }
  return colour;
}

// Every lane takes the highlight (the depth-tested spans).
template <LightRule rule>
inline Colour4 light_colour4(const __m128 normal[3], const LightLanes& lights) {
  return light_colour4_lanes<rule, false>(normal, lights, _mm_setzero_ps());
}

// The lanes of `specular` (all ones or 0) take the highlight (the
// see-through spans: their front surfaces).
template <LightRule rule>
inline Colour4 light_colour4(const __m128 normal[3], const LightLanes& lights, __m128 specular) {
  return light_colour4_lanes<rule, true>(normal, lights, specular);
}

// Scalar twin of light_colour, for the test that compares the two.
template <LightRule rule>
inline void light_colour_scalar(const float normal[4], const PixelLightTable& lights, bool specular,
                                float out[4]) {
  const float length2 =
      normal[0] * normal[0] + normal[1] * normal[1] + (normal[2] * normal[2] + normal[3] * normal[3]);
  const float scale = rsqrt_estimate(length2);
  float n[4];
  for (int i = 0; i < 4; ++i) n[i] = normal[i] * scale;
  if constexpr (rule.absolute_z) n[2] = std::fabs(n[2]);
  for (int c = 0; c < 4; ++c) out[c] = 0.0f;
  for (const PixelLight& light : lights.light) {
    const float d = light.direction[0] * n[0] + light.direction[1] * n[1] +
                    (light.direction[2] * n[2] + light.direction[3] * n[3]);
    const float clamped = d > 0.0f ? d : 0.0f;  // as max_ps: NaN gives 0
    const float cosine = rule.clamp_diffuse ? clamped : d;
    float power = rule.clamp_highlight ? clamped : d;
    for (int i = 0; i < rule.squarings; ++i) power *= power;
    for (int c = 0; c < 4; ++c) {
      float k = light.diffuse[c] * cosine;
      if constexpr (rule.ambient) k += light.ambient[c];
      if (specular) k += light.specular[c] * power;
      const float limited = k == k ? std::min(k, 255.0f) : 0.0f;  // NaN is dark, as in the SIMD form
      out[c] = std::max(out[c], limited);
    }
  }
}

// Rounds each lane to nearest (ties to even) and packs blue, green, red and
// the fourth lane into one pixel, clamped to 0..255 (NaN lanes become 0).
inline uint32_t pack_colour(__m128 colour) {
  // Clamp first: the conversion turns values past the int32 range into
  // INT_MIN. max(NaN, 0) gives 0.
  const __m128 clamped = _mm_min_ps(_mm_max_ps(colour, _mm_setzero_ps()), _mm_set1_ps(255.0f));
  const __m128i words = _mm_cvtps_epi32(clamped);
  const __m128i halves = _mm_packs_epi32(words, words);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(halves, halves)));
}

// The four pixels' words from blue, green and red lanes in 0..255, fourth
// byte 0.
inline __m128i pixels_from_channels(const __m128i channel[3]) {
  return _mm_or_si128(_mm_or_si128(channel[0], _mm_slli_epi32(channel[1], 8)),
                      _mm_slli_epi32(channel[2], 16));
}

// pack_colour of four pixels of light_colour4, pixel k in lane k: its
// lanes lie in 0..255 already, so only the rounding conversion is left.
inline __m128i pack_colour4(const Colour4& light) {
  __m128i words[3];
#pragma GCC unroll 3
  for (int c = 0; c < 3; ++c) words[c] = _mm_cvtps_epi32(light.channel[c]);
  return pixels_from_channels(words);
}

// Scalar twin of pack_colour; clamps before converting so no value is
// outside the integer range.
inline uint32_t pack_colour_scalar(const float colour[4]) {
  uint32_t pixel = 0;
  for (int c = 0; c < 4; ++c) {
    const float v = colour[c];
    const float clamped = v == v ? std::clamp(v, 0.0f, 255.0f) : 0.0f;
    pixel |= static_cast<uint32_t>(std::nearbyint(clamped)) << (8 * c);
  }
  return pixel;
}

// Textured pixel: ((light x sample x weight, at most 65535) rounded to
// nearest) >> 8 per channel, clamped to 0..255. Weight 1 for the unweighted
// families, whose products stay below the limit anyway.
inline uint32_t modulate_pixel(__m128 light, __m128 sample, float weight = 1.0f) {
  // min(limit, x) passes a NaN on to the conversion, which makes it 0.
  const __m128 product =
      _mm_min_ps(_mm_set1_ps(65535.0f), _mm_mul_ps(_mm_mul_ps(light, sample), _mm_set1_ps(weight)));
  const __m128i scaled =
      _mm_srai_epi32(_mm_cvtps_epi32(product), 8);  // NaN -> INT_MIN -> 0 after the packing
  const __m128i halves = _mm_packs_epi32(scaled, scaled);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(halves, halves)));
}

// modulate_pixel of four pixels, pixel k in lane k of each argument: light
// from light_colour4 (0..255), the bilinear sample (0..255) and the weight
// (0..1, or none for 1: x 1 changes no bit). The product stays below 65535
// and at or above 0, so the limit and the clamps of the one-pixel form
// change nothing and are left out.
template <bool weighted>
inline __m128i modulate_pixel4_lanes(const Colour4& light, const Colour4& sample, __m128 weight) {
  __m128i scaled[3];
#pragma GCC unroll 3
  for (int c = 0; c < 3; ++c) {
    __m128 product = _mm_mul_ps(light.channel[c], sample.channel[c]);
    if constexpr (weighted) product = _mm_mul_ps(product, weight);
    scaled[c] = _mm_srai_epi32(_mm_cvtps_epi32(product), 8);
  }
  return pixels_from_channels(scaled);
}
inline __m128i modulate_pixel4(const Colour4& light, const Colour4& sample) {
  return modulate_pixel4_lanes<false>(light, sample, _mm_setzero_ps());
}
inline __m128i modulate_pixel4(const Colour4& light, const Colour4& sample, __m128 weight) {
  return modulate_pixel4_lanes<true>(light, sample, weight);
}

// All ones in the lanes of the four pixels whose channel c (0 blue, 1 green,
// 2 red) is 255.
inline __m128i channel_full4(__m128i pixels, int c) {
  const __m128i byte = _mm_and_si128(_mm_srli_epi32(pixels, 8 * c), _mm_set1_epi32(0xFF));
  return _mm_cmpeq_epi32(byte, _mm_set1_epi32(0xFF));
}

// True when adding modulate_pixel4(light, sample, weight) to the four
// `pixels` changes no byte, whatever the light (0..255, as light_colour4
// gives it) and the weight (0..1): in every lane each channel is at 255
// already, or 255 x sample is below 255.5. Rounding is monotonic, so the
// product with any light and weight is no larger, rounds below 256 and
// adds 0; the brightest light at weight 1 reaches the bound, so for it the
// test is exact. Deep stacks of see-through faces saturate most pixels;
// their layers then cost a sample, not a light.
inline bool adds_nothing4(__m128i pixels, const Colour4& sample) {
  __m128i unchanged = _mm_set1_epi32(-1);
#pragma GCC unroll 4
  for (int c = 0; c < 3; ++c) {
    const __m128i full = channel_full4(pixels, c);
    const __m128 brightest = _mm_mul_ps(_mm_set1_ps(255.0f), sample.channel[c]);
    const __m128i dark = _mm_castps_si128(_mm_cmplt_ps(brightest, _mm_set1_ps(255.5f)));
    unchanged = _mm_and_si128(unchanged, _mm_or_si128(full, dark));
  }
  return _mm_movemask_epi8(unchanged) == 0xFFFF;
}

// Whether the blue, green and red bytes of all four pixels are 255, where
// adding any colour changes nothing.
inline bool saturated4(__m128i pixels) { return _mm_testc_si128(pixels, _mm_set1_epi32(0x00FFFFFF)) != 0; }

// Scalar twin of modulate_pixel.
inline uint32_t modulate_pixel_scalar(const float light[4], const float sample[4], float weight = 1.0f) {
  uint32_t pixel = 0;
  for (int c = 0; c < 4; ++c) {
    const float product = light[c] * sample[c] * weight;
    if (!(product > 0.0f)) continue;  // negative or NaN: 0
    const int32_t scaled = static_cast<int32_t>(std::nearbyint(std::min(product, 65535.0f))) >> 8;
    pixel |= static_cast<uint32_t>(std::min(scaled, 255)) << (8 * c);
  }
  return pixel;
}

// Adds a colour to a pixel byte by byte, saturating at 255.
inline uint32_t add_saturated(uint32_t pixel, uint32_t colour) {
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_adds_epu8(_mm_cvtsi32_si128(static_cast<int>(pixel)),
                                                               _mm_cvtsi32_si128(static_cast<int>(colour)))));
}

// Scalar twin of add_saturated.
inline uint32_t add_saturated_scalar(uint32_t pixel, uint32_t colour) {
  uint32_t sum = 0;
  for (int c = 0; c < 4; ++c) {
    const uint32_t byte = ((pixel >> (8 * c)) & 0xFF) + ((colour >> (8 * c)) & 0xFF);
    sum |= std::min(byte, 255u) << (8 * c);
  }
  return sum;
}

}  // namespace brandlow
