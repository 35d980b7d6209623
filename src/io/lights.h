// The three coloured lights that make the shade and environment images and
// colour drawing model 0, and the builders of those two images.
//
// Colour triples are in blue, green, red order. Order of calls: start-up
// runs normalise_lights, then build_environment_map; "ran. light" reseeds
// and runs draw_random_lights, normalise_lights, build_shade_map, build_environment_map;
// "dr. model" becoming 1 runs build_shade_map. The builders run between
// frames, never per frame. Images are 512 x 512 (io/images.h).
#pragma once

#include <cstdint>

namespace brandlow {

struct Light {
  float direction[3];  // unit length after normalise_lights
  uint16_t a[3];       // colour triple A (blue, green, red)
  uint16_t b[3];       // colour triple B
  uint16_t c[3];       // colour triple C
};

struct LightTable {
  Light light[3] = {
      {{0.0f, 0.0f, -1.0f}, {51, 71, 11}, {15, 99, 17}, {255, 255, 5}},
      {{-0.5f, -0.5f, -1.0f}, {1, 255, 1}, {1, 1, 1}, {255, 255, 255}},
      {{0.5f, 0.5f, -1.0f}, {13, 1, 1}, {70, 30, 70}, {25, 255, 255}},
  };
};

// The colour of one light at intensity t (0 <= t <= 1) as 0x00RRGGBB:
// per channel (C t^8 + A t + B) C / (A + B + C), rounded to nearest even.
// Out-of-range results are clamped to 0..255; NaN gives 0.
uint32_t shade_colour(float t, const Light& light);

// shade_colour's rounding of one channel value (0 <= v <= 255): the nearest
// integer, ties to even, the same as std::nearbyint in the default mode.
uint32_t round_shade_channel(long double v);

// Scales each direction by the fast reciprocal square root of its squared
// length (no refinement step), as vec_normalize does: a zero, denormal or
// non-finite direction becomes (0, 0, 0) instead of NaN.
void normalise_lights(LightTable& lights);

// New random directions and colours from `seed`, lights 0, 1, 2 in order:
// 220 <= C < 255, 100 <= A < C, 1 <= B < A. Directions are not normalised.
void draw_random_lights(LightTable& lights, uint16_t& seed);

// shade_map texel (u, v): the brightest contribution per channel of the
// lights whose intensity t on the normal ((u-256)/256, (v-256)/256, -...) is
// above 0; black where none contributes. Inside the unit disc a light with
// t >= 1 gives its full colour C (shade_colour(1)); outside it t must stay
// below 1. Fourth byte 0.
void build_shade_map(const LightTable& lights, uint32_t* shade_map);

// The one texel (u, v) of build_shade_map, for a caller that reads few of
// them (the thumbnailer's one frame).
uint32_t shade_map_texel(const LightTable& lights, int u, int v);

// environment_map: a round spot per light centred at (256 + 256 x,
// 256 + 256 y) of its direction, full colour C in the core, fading to
// B C / (A + B + C) at radius 256, cut off at a square of half-width 256.
// Fourth byte 0xFF.
void build_environment_map(const LightTable& lights, uint32_t* environment_map);

}  // namespace brandlow
