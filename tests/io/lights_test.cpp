#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "common/estimates.h"
#include "io/images.h"
#include "io/lights.h"

namespace brandlow {
namespace {

uint32_t channel(uint32_t colour, int k) { return (colour >> (8 * k)) & 0xFFu; }

Light make_light(float x, float y, float z, uint16_t a, uint16_t b, uint16_t c) {
  return Light{{x, y, z}, {a, a, a}, {b, b, b}, {c, c, c}};
}

// A light with no colour at all contributes black wherever it shines.
const Light dark = make_light(0, 0, -1, 0, 0, 0);

TEST(ShadeColour, EndsAndRounding) {
  struct Case {
    Light light;
    float t;
    uint32_t expected;
  };
  const Light light0 = LightTable{}.light[0];
  const Case cases[] = {
      {light0, 1.0f, 0x0005FFFF},  // C, stored blue, green, red
      // B C / (A + B + C): 15*255/321 = 11.9, 99*255/425 = 59.4, 17*5/33 = 2.6
      {light0, 0.0f, 0x00033B0C},
      {make_light(0, 0, -1, 0, 5, 5), 0.0f, 0x00020202},  // 2.5 rounds to even 2
      {make_light(0, 0, -1, 0, 7, 7), 0.0f, 0x00040404},  // 3.5 rounds to even 4
      // t = 0.5: (50/256 + 100/2 + 10) * 50 / 160 = 18.81
      {make_light(0, 0, -1, 100, 10, 50), 0.5f, 0x00131313},
      {dark, 0.7f, 0},
      {light0, std::nanf(""), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(shade_colour(c.t, c.light), c.expected) << c.t;
}

// shade_colour clamps each channel to 0..255 before rounding it, so that is
// every value the rounding sees. Both roundings are monotone steps, so they
// agree everywhere when they agree on both sides of, and at, every place a
// step can sit: each integer and each half-integer with its nearest long
// double neighbours. A grid of 1/4096 steps over the range is checked too.
TEST(ShadeColour, ChannelRoundingIsNearbyintOverTheClampedRange) {
  long mismatches = 0;
  const auto check = [&mismatches](long double v) {
    if (round_shade_channel(v) == static_cast<uint32_t>(std::nearbyint(v))) return;
    if (mismatches++ == 0) ADD_FAILURE() << "first mismatch at " << static_cast<double>(v);
  };
  check(0.0L);
  check(std::nextafter(0.0L, 1.0L));  // the smallest denormal
  for (int half_steps = 1; half_steps <= 510; ++half_steps) {
    const long double step = half_steps / 2.0L;
    long double below = step, above = step;
    for (int n = 0; n < 4; ++n) {
      check(below);
      check(above);
      below = std::nextafter(below, 0.0L);
      above = std::nextafter(above, 256.0L);
    }
  }
  for (int k = 0; k <= 255 * 4096; ++k) check(k / 4096.0L);
  EXPECT_EQ(mismatches, 0);
}

TEST(Lights, NormaliseGivesUnitDirections) {
  LightTable lights;
  normalise_lights(lights);
  for (const Light& light : lights.light) {
    const float* d = light.direction;
    EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1.0f, 2 * estimate_relative_error);
  }
  EXPECT_NEAR(lights.light[1].direction[0], -0.408248f, 0.001f);
}

TEST(Lights, DirectionsWithoutALengthBecomeZeroNotNaN) {
  // A random draw can give (0, 0, 0): x and y from 400 of 0..799, z from 0.
  struct Case {
    float x, y, z;
  };
  const Case cases[] = {{0, 0, 0}, {1e-30f, 0, -1e-30f}, {INFINITY, 0, -1}, {NAN, 0.5f, -1}};
  for (const Case& c : cases) {
    LightTable lights;
    lights.light[1].direction[0] = c.x;
    lights.light[1].direction[1] = c.y;
    lights.light[1].direction[2] = c.z;
    normalise_lights(lights);
    for (float d : lights.light[1].direction) EXPECT_EQ(d, 0.0f) << c.x << " " << c.y << " " << c.z;
    // The others are normalised as ever.
    EXPECT_NEAR(lights.light[0].direction[2], -1.0f, 2 * estimate_relative_error);
  }
}

TEST(Lights, RandomLightsKeepTheirOrdering) {
  for (uint16_t start : {uint16_t{0}, uint16_t{1}, uint16_t{0x7777}, uint16_t{0xFFFF}}) {
    uint16_t seed = start;
    for (int round = 0; round < 200; ++round) {
      LightTable lights;
      draw_random_lights(lights, seed);
      for (const Light& light : lights.light) {
        for (int k = 0; k < 3; ++k) {
          ASSERT_GE(light.c[k], 220);
          ASSERT_LE(light.c[k], 254);
          ASSERT_GE(light.a[k], 100);
          ASSERT_LT(light.a[k], light.c[k]);
          ASSERT_GE(light.b[k], 1);
          ASSERT_LT(light.b[k], light.a[k]);
        }
        ASSERT_GE(light.direction[0], -1.0f);
        ASSERT_LT(light.direction[0], 1.0f);
        ASSERT_GE(light.direction[1], -1.0f);
        ASSERT_LT(light.direction[1], 1.0f);
        ASSERT_LE(light.direction[2], 0.0f);
        ASSERT_GT(light.direction[2], -2.0f);
      }
    }
  }
}

TEST(Lights, RandomLightsDrawThirteenValuesEach) {
  // Three direction, four colour C (one unused), three A and three B draws.
  uint16_t seed = 42, expected = 42;
  LightTable lights;
  draw_random_lights(lights, seed);
  for (int i = 0; i < 3 * 13; ++i) {
    expected = static_cast<uint16_t>(expected + 0x9248u);
    expected = static_cast<uint16_t>((expected >> 3) | (expected << 13));
  }
  EXPECT_EQ(seed, expected);
}

struct ImageFixture : ::testing::Test {
  std::unique_ptr<Images> images = std::make_unique<Images>();
  uint32_t shade(int u, int v) const { return images->shade_map[v * image_size + u]; }
  uint32_t environment(int u, int v) const { return images->environment_map[v * image_size + u]; }
};

using ShadeMap = ImageFixture;

// On the sphere a light reaching t >= 1 gives its full colour C (a direction
// normalised by the estimate can be a little longer than 1, so t passes 1 at
// the texels nearest the light); the corners off the sphere keep the strict
// bound and stay black there.
TEST_F(ShadeMap, FacingLightGivesItsFullColourOnTheSphereOnly) {
  const uint32_t c = 0xFAFAFA;  // C = 250 in every channel
  for (const float length : {1.0f, 1.0001f}) {
    SCOPED_TRACE(length);
    LightTable lights;
    lights.light[0] = make_light(0, 0, -length, 100, 10, 250);
    lights.light[1] = lights.light[2] = dark;
    build_shade_map(lights, images->shade_map);
    EXPECT_EQ(shade(256, 256), c);   // t = length >= 1 at the centre
    EXPECT_EQ(shade(257, 256), c);   // and beside it, where t is still >= 1 when length > 1
    EXPECT_EQ(shade(0, 0), 0u);      // off the sphere: |1 + 1 - 1| = 1, t = length
    // u = 384: nx = 0.5, t = sqrt(0.75) * length < 1.
    EXPECT_EQ(shade(384, 256), shade_colour(std::sqrt(0.75f) * length, lights.light[0]));
    EXPECT_NE(shade(384, 256), 0u);
    EXPECT_EQ(shade(384, 256) >> 24, 0u);
  }
}

TEST_F(ShadeMap, EachChannelTakesTheBrightestLight) {
  LightTable lights;
  lights.light[0] = Light{{1, 0, 0}, {90, 10, 10}, {5, 5, 5}, {250, 40, 40}};  // lights u > 256
  lights.light[1] = Light{{0, 1, 0}, {10, 10, 90}, {5, 5, 5}, {40, 40, 250}};  // lights v > 256
  lights.light[2] = dark;
  build_shade_map(lights, images->shade_map);
  EXPECT_EQ(shade(100, 100), 0u);  // t <= 0 for both: black
  EXPECT_EQ(shade(256, 100), 0u);  // t = 0 exactly for light 0
  const float t = 44.0f / 256.0f;
  EXPECT_EQ(shade(300, 100), shade_colour(t, lights.light[0]));
  EXPECT_EQ(shade(100, 300), shade_colour(t, lights.light[1]));
  const uint32_t both = shade(300, 300);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(channel(both, k), std::max(channel(shade_colour(t, lights.light[0]), k),
                                         channel(shade_colour(t, lights.light[1]), k)));
  }
}

using EnvironmentMap = ImageFixture;

TEST_F(EnvironmentMap, EachLightMakesASpotAtItsCentre) {
  struct Case {
    float x, y;
    int centre_u, centre_v;
  };
  const Case cases[] = {{0, 0, 256, 256}, {0.5f, 0, 384, 256}, {-0.25f, 0.75f, 192, 448}};
  for (const Case& c : cases) {
    LightTable lights;
    lights.light[0] = Light{{c.x, c.y, -0.5f}, {200, 150, 100}, {20, 30, 40}, {250, 240, 230}};
    lights.light[1] = lights.light[2] = dark;
    build_environment_map(lights, images->environment_map);
    const uint32_t full = 0xFFE6F0FA;  // C with fourth byte 0xFF
    EXPECT_EQ(environment(c.centre_u, c.centre_v), full);
    EXPECT_EQ(environment(c.centre_u + 12, c.centre_v), full);  // t = 1.05 * 244 / 256 > 1
    EXPECT_EQ(environment(c.centre_u, c.centre_v - 12), full);
    EXPECT_NE(environment(c.centre_u + 13, c.centre_v), full);  // fading
    if (c.centre_u == 256) {
      // Radius 256 on the axis: t = 0, the floor colour B C / (A + B + C).
      EXPECT_EQ(environment(0, c.centre_v), shade_colour(0, lights.light[0]) | 0xFF000000u);
    }
    if (c.centre_u - 257 >= 0) {
      EXPECT_EQ(environment(c.centre_u - 257, c.centre_v), 0xFF000000u);  // outside the square
    }
  }
}

TEST_F(EnvironmentMap, DefaultLightsGiveBrightestPerChannel) {
  LightTable lights;
  normalise_lights(lights);
  build_environment_map(lights, images->environment_map);
  for (int i = 0; i < image_texels; ++i) ASSERT_EQ(images->environment_map[i] >> 24, 0xFFu);
  // Light 0 faces the viewer: its core is C = (255, 255, 5) and the other
  // two lights add their red there.
  const uint32_t centre = environment(256, 256);
  EXPECT_EQ(channel(centre, 0), 255u);
  EXPECT_EQ(channel(centre, 1), 255u);
  EXPECT_GT(channel(centre, 2), 5u);
}

}  // namespace
}  // namespace brandlow
