// The three lights of the per-pixel models: four 4-lane float vectors each.
#pragma once

namespace brandlow {

struct alignas(16) PixelLight {
  float direction[4];  // unit (x, y, z, 0) toward the light, view space
  float diffuse[4];    // blue, green, red, 0
  float ambient[4];    // blue, green, red, 0 (glass and transparency only)
  float specular[4];   // blue, green, red, 0
};

struct PixelLightTable {
  PixelLight light[3];
};

}  // namespace brandlow
