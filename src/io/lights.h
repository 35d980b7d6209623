// The three coloured lights that make the shade and environment images and
// colour drawing model 0. Colour triples are in blue, green, red order.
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

}  // namespace brandlow
