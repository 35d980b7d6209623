// The pixel light table: its fixed values and the start-up normalisation.
#include "common/estimates.h"
#include "raster/phong.h"

namespace brandlow {

PixelLightTable default_pixel_light_table() {
  PixelLightTable table;
  // The braces follow PixelLight's member order, direction, diffuse, ambient, specular, with
  // colours blue first, so 255, 255, 5 is a highlight with little red.
  table.light[0] = {{0.0f, 0.0f, -1.0f, 0.0f}, {50, 49, 44, 0}, {30, 41, 30, 0}, {255, 255, 5, 0}};
  table.light[1] = {{-0.5f, -0.5f, -1.0f, 0.0f}, {32, 27, 17, 0}, {1, 1, 1, 0}, {255, 255, 255, 0}};
  table.light[2] = {{0.5f, 0.5f, -1.0f, 0.0f}, {13, 1, 80, 0}, {7, 3, 17, 0}, {25, 255, 255, 0}};
  return table;
}

void normalise_pixel_lights(PixelLightTable& lights) {
  for (PixelLight& light : lights.light) {
    float* d = light.direction;
    // For light 1 the squared length is 0.25 + 0.25 + 1 + 0 = 1.5, so scale is about 0.816 and z
    // becomes about -0.816.
    const float scale = rsqrt_estimate(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3]);
    for (int i = 0; i < 4; ++i) d[i] *= scale;
  }
}

}  // namespace brandlow
