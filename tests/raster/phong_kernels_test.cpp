// The float-family kernels and their scalar twins against the plain
// one-pixel rules, and their behaviour on degenerate input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "phong_fixture.h"
#include "raster/float_lighting.h"
#include "raster/float_sample.h"

namespace brandlow::test {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

TEST(PhongKernels, StartupNormalisationMakesUnitDirections) {
  const PixelLightTable lights = startup_lights();
  const float expected[3][3] = {{0, 0, -1}, {-0.4082f, -0.4082f, -0.8165f}, {0.4082f, 0.4082f, -0.8165f}};
  for (int l = 0; l < 3; ++l) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(lights.light[l].direction[i], expected[l][i], 1e-3f);
    EXPECT_EQ(lights.light[l].direction[3], 0.0f);
  }
}

// The lit colour of each family at one pixel, written out from its rule:
// n normalised exactly, d = direction . n per light, the light's colour k
// limited to 255, and the brightest light per channel (from 0).
void plain_light(FloatModel family, const float normal[3], const PixelLightTable& lights, bool highlight,
                 float out[3]) {
  const float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  float n[3] = {normal[0] / length, normal[1] / length, normal[2] / length};
  if (family == FloatModel::glass) n[2] = std::fabs(n[2]);  // both sides lit alike
  for (int c = 0; c < 3; ++c) out[c] = 0.0f;
  for (const PixelLight& light : lights.light) {
    const float d = light.direction[0] * n[0] + light.direction[1] * n[1] + light.direction[2] * n[2];
    const float lit = std::max(d, 0.0f);
    for (int c = 0; c < 3; ++c) {
      float k = 0.0f;
      switch (family) {
        case FloatModel::phong:  // model 15: d unclamped, d^8
          k = light.diffuse[c] * d + (highlight ? light.specular[c] * std::pow(d, 8.0f) : 0.0f);
          break;
        case FloatModel::phong_textured:  // model 16: max(d, 0), its 16th power
          k = light.diffuse[c] * lit + (highlight ? light.specular[c] * std::pow(lit, 16.0f) : 0.0f);
          break;
        case FloatModel::glass:  // model 17: ambient, d^8 on the front surface
          k = light.diffuse[c] * d + light.ambient[c] +
              (highlight ? light.specular[c] * std::pow(d, 8.0f) : 0.0f);
          break;
        case FloatModel::glass_textured:  // models 18, 19: max(d, 0), ambient, d^16 of d
        case FloatModel::weighted:
          k = light.diffuse[c] * lit + light.ambient[c] +
              (highlight ? light.specular[c] * std::pow(d, 16.0f) : 0.0f);
          break;
      }
      out[c] = std::max(out[c], std::min(k, 255.0f));
    }
  }
}

template <LightRule rule>
void expect_plain_light(FloatModel family, std::mt19937& rng, const PixelLightTable& lights) {
  std::uniform_real_distribution<float> unit(-2.0f, 2.0f);
  for (int trial = 0; trial < 2000; ++trial) {
    alignas(16) float n[4] = {unit(rng), unit(rng), unit(rng), 0.0f};
    if (n[0] * n[0] + n[1] * n[1] + n[2] * n[2] < 1e-2f) continue;
    const bool highlight = trial % 2 == 0;
    float plain[3];
    plain_light(family, n, lights, highlight, plain);
    alignas(16) float simd[4];
    _mm_store_ps(simd, light_colour<rule>(_mm_load_ps(n), lights, highlight));
    float scalar[4];
    light_colour_scalar<rule>(n, lights, highlight, scalar);
    // The kernels normalise with the estimate; d^16 magnifies its relative
    // error sixteenfold.
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(simd[c], plain[c], 255.0f * 16 * 2 * estimate_relative_error) << int(family) << " " << c;
      EXPECT_NEAR(scalar[c], plain[c], 255.0f * 16 * 2 * estimate_relative_error) << int(family) << " " << c;
    }
    EXPECT_EQ(simd[3], 0.0f);
  }
}

TEST(PhongKernels, LightColourAndScalarTwinFollowEachFamilysRule) {
  std::mt19937 rng(7);
  const PixelLightTable lights = startup_lights();
  expect_plain_light<phong_rule>(FloatModel::phong, rng, lights);
  expect_plain_light<phong_textured_rule>(FloatModel::phong_textured, rng, lights);
  expect_plain_light<glass_rule>(FloatModel::glass, rng, lights);
  expect_plain_light<glass_textured_rule>(FloatModel::glass_textured, rng, lights);
}

TEST(PhongKernels, DegenerateNormalsGiveDarkDefinedColour) {
  const PixelLightTable lights = startup_lights();
  const float cases[][4] = {{0, 0, 0, 0}, {nan, 0, 0, 0}, {inf, 0, 0, 0}, {nan, nan, nan, 0}};
  for (const auto& n : cases) {
    const uint32_t simd = pack_colour(light_colour<phong_rule>(_mm_loadu_ps(n), lights, true));
    float scalar[4];
    light_colour_scalar<phong_rule>(n, lights, true, scalar);
    EXPECT_EQ(simd, 0u);
    EXPECT_EQ(pack_colour_scalar(scalar), 0u);
  }
}

TEST(PhongKernels, PackColourRoundsToEvenAndClamps) {
  struct Case {
    float value;
    uint32_t byte;
  };
  const Case cases[] = {{0.5f, 0},  {1.5f, 2},   {254.5f, 254}, {255.4f, 255}, {300.0f, 255}, {1e10f, 255},
                        {-0.6f, 0}, {-1e10f, 0}, {nan, 0},      {inf, 255},    {-inf, 0}};
  for (const Case& c : cases) {
    const float lanes[4] = {c.value, c.value, c.value, 0.0f};
    const uint32_t expected = c.byte * 0x010101u;
    EXPECT_EQ(pack_colour(_mm_loadu_ps(lanes)), expected) << c.value;
    EXPECT_EQ(pack_colour_scalar(lanes), expected) << c.value;
  }
}

TEST(PhongKernels, ModulatePixelAndScalarTwinFollowThePlainRule) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> light(-10.0f, 260.0f), sample(0.0f, 255.0f);
  const float weights[] = {1.0f, 0.53f, 0.3f, 0.14f, 0.07f, 0.01f};
  // Per channel: light x sample x weight, at most 65535, rounded to nearest,
  // shifted right by 8, within 0..255.
  const auto plain = [](const float l[4], const float s[4], float w) {
    uint32_t pixel = 0;
    for (int c = 0; c < 4; ++c) {
      const float product = std::min(l[c] * s[c] * w, 65535.0f);
      const long scaled = product > 0.0f ? std::lrint(product) >> 8 : 0;
      pixel |= uint32_t(std::clamp(scaled, 0L, 255L)) << (8 * c);
    }
    return pixel;
  };
  for (int trial = 0; trial < 5000; ++trial) {
    const float l[4] = {light(rng), light(rng), light(rng), 0.0f};
    const float s[4] = {sample(rng), sample(rng), sample(rng), sample(rng)};
    const float w = weights[trial % 6];
    EXPECT_EQ(modulate_pixel(_mm_loadu_ps(l), _mm_loadu_ps(s), w), plain(l, s, w));
    EXPECT_EQ(modulate_pixel_scalar(l, s, w), plain(l, s, w));
  }
  // Full light on white: 255 x 255 >> 8 = 254; NaN and negative give 0.
  const float full[4] = {255, 255, 255, 0}, white[4] = {255, 255, 255, 255}, odd[4] = {nan, -5.0f, 1e30f, 0};
  EXPECT_EQ(modulate_pixel(_mm_loadu_ps(full), _mm_loadu_ps(white)), 0x00FEFEFEu);
  EXPECT_EQ(modulate_pixel_scalar(full, white), 0x00FEFEFEu);
  EXPECT_EQ(modulate_pixel(_mm_loadu_ps(odd), _mm_loadu_ps(white)), 0x00FF0000u);
  EXPECT_EQ(modulate_pixel_scalar(odd, white), 0x00FF0000u);
}

// Inside the image the sample is the plain rule: iu = trunc(min(u, 510)),
// fu = min(u, 510) - iu (v alike), the four texels weighted (1 - fu)(1 - fv),
// fu (1 - fv), (1 - fu) fv and fu fv. Outside it (NaN, infinite, negative)
// both forms still read inside the image and agree.
TEST(PhongKernels, BilinearSampleAndScalarTwinFollowThePlainRule) {
  std::mt19937 rng(3);
  const std::vector<uint32_t> image = random_image(rng);
  const auto plain = [&](float u, float v, float out[4]) {
    const float cu = std::min(u, 510.0f), cv = std::min(v, 510.0f);
    const int iu = int(cu), iv = int(cv);
    const float fu = cu - float(iu), fv = cv - float(iv);
    const auto t = [&](int row, int column, int c) {
      return float((image[row * 512 + column] >> (8 * c)) & 0xFF);
    };
    for (int c = 0; c < 4; ++c)
      out[c] = t(iv, iu, c) * (1 - fu) * (1 - fv) + t(iv, iu + 1, c) * fu * (1 - fv) +
               t(iv + 1, iu, c) * (1 - fu) * fv + t(iv + 1, iu + 1, c) * fu * fv;
  };
  std::uniform_real_distribution<float> wide(-600.0f, 1200.0f);
  const float specials[] = {nan, inf, -inf, -0.25f, 0.0f, 510.0f, 510.5f, 511.0f, 511.99f, 65535.0f, 1e30f};
  std::vector<std::pair<float, float>> coords;
  for (float u : specials)
    for (float v : specials) coords.emplace_back(u, v);
  for (int i = 0; i < 3000; ++i) coords.emplace_back(wide(rng), wide(rng));
  for (const auto& [u, v] : coords) {
    alignas(16) float simd[4];
    _mm_store_ps(simd, bilinear_sample(image.data(), _mm_set_ps(0, 0, v, u)));
    float scalar[4];
    bilinear_sample_scalar(image.data(), u, v, scalar);
    const bool inside = u >= 0.0f && v >= 0.0f && std::isfinite(u) && std::isfinite(v);
    float expected[4] = {};
    if (inside) plain(u, v, expected);
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(simd[c], scalar[c]) << u << ", " << v;
      if (inside) {
        EXPECT_NEAR(simd[c], expected[c], 1e-3f) << u << ", " << v;
      }
      EXPECT_GE(simd[c], 0.0f);
      EXPECT_LE(simd[c], 255.0f);
    }
  }
}

TEST(PhongKernels, BilinearSampleWeightsAndEdgeClamp) {
  // Blue holds the column, green the row.
  std::vector<uint32_t> image(512 * 512);
  for (uint32_t row = 0; row < 512; ++row)
    for (uint32_t col = 0; col < 512; ++col) image[row * 512 + col] = (col & 0xFF) | ((row & 0xFF) << 8);
  struct Case {
    float u, v, blue, green;
  };
  const Case cases[] = {
      {10.25f, 20.5f, 10.25f, 20.5f},  // weights (1 - fu, fu) and (1 - fv, fv)
      {511.0f, 3.0f, 510 & 0xFF, 3},   // u = 511 reads column 510 with fu = 0
      {3.0f, 511.0f, 3, 510 & 0xFF},
      {-4.0f, 7.0f, 0, 7},  // negative coordinates clamp to 0
  };
  for (const Case& c : cases) {
    float s[4];
    bilinear_sample_scalar(image.data(), c.u, c.v, s);
    EXPECT_FLOAT_EQ(s[0], c.blue) << c.u;
    EXPECT_FLOAT_EQ(s[1], c.green) << c.v;
    alignas(16) float simd[4];
    _mm_store_ps(simd, bilinear_sample(image.data(), _mm_set_ps(0, 0, c.v, c.u)));
    EXPECT_FLOAT_EQ(simd[0], c.blue);
    EXPECT_FLOAT_EQ(simd[1], c.green);
  }
}

TEST(PhongKernels, LayerMaskMatchesToleranceAndScalarTwin) {
  // z - 1.1 < s <= z + 1.1: the upper bound is included, the lower one not.
  const float z = 10.0f;
  const float cell[4] = {z - front_tolerance, z - 1.0f, z + front_tolerance, z + 1.2f};
  EXPECT_EQ(layer_mask(_mm_loadu_ps(cell), z), 0b0110);
  EXPECT_EQ(layer_mask_scalar(cell, z), 0b0110);
  EXPECT_TRUE(is_front(z + front_tolerance, z));
  EXPECT_FALSE(is_front(z - front_tolerance, z));
  EXPECT_FALSE(is_front(nan, z));

  std::mt19937 rng(5);
  std::uniform_real_distribution<float> depth(-3.0f, 3.0f);
  for (int trial = 0; trial < 3000; ++trial) {
    const float c[4] = {depth(rng), depth(rng), depth(rng), trial % 7 == 0 ? nan : depth(rng)};
    const float zz = depth(rng);
    int plain = 0;
    for (int k = 0; k < 4; ++k) plain |= (zz - 1.1f < c[k] && c[k] <= zz + 1.1f) << k;
    EXPECT_EQ(layer_mask(_mm_loadu_ps(c), zz), plain);
    EXPECT_EQ(layer_mask_scalar(c, zz), plain);
  }
}

TEST(PhongKernels, LayerWeightsByMatchingSet) {
  struct Case {
    int mask;
    float weight;
  };
  const Case cases[] = {{0b0000, 0.01f}, {0b0001, 0.53f}, {0b0010, 0.3f}, {0b0100, 0.14f}, {0b1000, 0.07f},
                        {0b0011, 1.0f},  {0b0110, 1.0f},  {0b1001, 1.0f}, {0b1111, 1.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(layer_weights[c.mask], c.weight) << c.mask;
}

TEST(PhongKernels, SaturatingAddPerByte) {
  struct Case {
    uint32_t pixel, colour, sum;
  };
  const Case cases[] = {{250, 10, 255},
                        {0x00FAFAFA, 0x000A0000, 0x00FFFAFA},
                        {0xAB102030, 0x00010203, 0xAB112233},  // fourth byte kept when the colour's is 0
                        {0xFFFFFFFF, 0x00FFFFFF, 0xFFFFFFFF}};
  for (const Case& c : cases) {
    EXPECT_EQ(add_saturated(c.pixel, c.colour), c.sum);
    EXPECT_EQ(add_saturated_scalar(c.pixel, c.colour), c.sum);
  }
  std::mt19937 rng(9);
  for (int trial = 0; trial < 5000; ++trial) {
    const uint32_t pixel = rng(), colour = rng();
    uint32_t plain = 0;
    for (int s = 0; s < 32; s += 8)
      plain |= std::min(((pixel >> s) & 0xFF) + ((colour >> s) & 0xFF), 255u) << s;
    EXPECT_EQ(add_saturated(pixel, colour), plain);
    EXPECT_EQ(add_saturated_scalar(pixel, colour), plain);
  }
}

TEST(PhongKernels, AddsNothingOnlyWhereTheBrightestLightAddsNothing) {
  // Each channel of each lane: at 255 or not, with samples on both sides of
  // where the product with the brightest light (255) first rounds to 256.
  // adds_nothing4 must say so exactly when that light adds nothing, and
  // then a dimmer light or a smaller weight adds nothing either.
  const Colour4 brightest{{_mm_set1_ps(255.0f), _mm_set1_ps(255.0f), _mm_set1_ps(255.0f)}};
  const Colour4 dimmer{{_mm_set1_ps(254.9f), _mm_set1_ps(200.0f), _mm_set1_ps(17.0f)}};
  const float edge = 255.5f / 255.0f;
  const float samples[] = {0.0f, 0.5f,  1.0f, std::nextafter(edge, 0.0f), edge, std::nextafter(edge, 9.0f),
                           1.5f, 255.0f};
  for (float weight : {1.0f, 0.53f, 0.01f}) {
    for (float sample : samples) {
      for (int channel = 0; channel < 3; ++channel) {
        for (bool full : {false, true}) {
          SCOPED_TRACE(testing::Message() << "weight " << weight << " sample " << sample << " channel "
                                          << channel << (full ? " at 255" : ""));
          // Lane 2, one channel, carries the case; the rest is dark or full.
          Colour4 four{{_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()}};
          four.channel[channel] = _mm_set_ps(0.0f, sample, 0.0f, 0.0f);
          const uint32_t pixel = full ? 0x00FFFFFF : 0x00FFFFFF & ~(0xFFu << (8 * channel));
          const __m128i pixels = _mm_set_epi32(0, static_cast<int>(pixel), 0x00FFFFFF, 0);
          const auto unchanged_by = [&](const Colour4& light) {
            const __m128i sum = _mm_adds_epu8(pixels, modulate_pixel4(light, four, _mm_set1_ps(weight)));
            return _mm_movemask_epi8(_mm_cmpeq_epi8(sum, pixels)) == 0xFFFF;
          };
          const bool nothing = adds_nothing4(pixels, four);
          if (weight == 1.0f) {
            EXPECT_EQ(nothing, unchanged_by(brightest));
            // The plain rule: the rounded product of the brightest light.
            EXPECT_EQ(nothing, full || std::nearbyint(255.0f * sample) < 256.0f);
          }
          if (nothing) {
            EXPECT_TRUE(unchanged_by(brightest));
            EXPECT_TRUE(unchanged_by(dimmer));
          }
        }
      }
    }
  }
  alignas(16) const uint32_t white[4] = {0x00FFFFFF, 0xFFFFFFFF, 0x12FFFFFF, 0x00FFFFFF};
  alignas(16) const uint32_t not_white[4] = {0x00FFFFFF, 0xFFFFFFFF, 0x12FFFEFF, 0x00FFFFFF};
  EXPECT_TRUE(saturated4(_mm_load_si128(reinterpret_cast<const __m128i*>(white))));
  EXPECT_FALSE(saturated4(_mm_load_si128(reinterpret_cast<const __m128i*>(not_white))));
}

}  // namespace
}  // namespace brandlow::test
