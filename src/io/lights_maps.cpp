// The two light-dependent images: full 512 x 512 passes with per-texel
// floating point, run only on the commands that change the lights.
#include <algorithm>
#include <cmath>

#include "io/images.h"
#include "io/lights.h"

namespace brandlow {
namespace {

// Per-channel maximum of two 0x00RRGGBB colours.
uint32_t brightest(uint32_t x, uint32_t y) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    out |= std::max((x >> shift) & 0xFFu, (y >> shift) & 0xFFu) << shift;
  }
  return out;
}

}  // namespace

uint32_t shade_map_texel(const LightTable& lights, int u, int v) {
  const float ny = static_cast<float>(v - 256) / 256.0f;
  const float nx = static_cast<float>(u - 256) / 256.0f;
  const float r2 = nx * nx + ny * ny;
  const float nz = -std::sqrt(std::fabs(r2 - 1.0f));
  const bool on_sphere = r2 <= 1.0f;
  uint32_t texel = 0;
  for (const Light& light : lights.light) {
    const float* d = light.direction;
    const float t = d[0] * nx + d[1] * ny + d[2] * nz;
    // A light grazing or facing away adds nothing. The estimate-normalised
    // directions can be a little longer than 1, so on the sphere t passes 1
    // right where the light is brightest: that core takes the full colour.
    // Off the sphere the mirrored normals keep the strict upper bound.
    if (t > 0.0f && t < 1.0f) {
      texel = brightest(texel, shade_colour(t, light));
    } else if (on_sphere && t >= 1.0f) {
      texel = brightest(texel, shade_colour(1.0f, light));
    }
  }
  return texel;
}

void build_shade_map(const LightTable& lights, uint32_t* shade_map) {
  for (int v = 0; v < image_size; ++v) {
    for (int u = 0; u < image_size; ++u) shade_map[v * image_size + u] = shade_map_texel(lights, u, v);
  }
}

void build_environment_map(const LightTable& lights, uint32_t* environment_map) {
  for (int v = 0; v < image_size; ++v) {
    for (int u = 0; u < image_size; ++u) {
      uint32_t texel = 0;
      for (const Light& light : lights.light) {
        const float px = std::nearbyint(static_cast<float>(u - 256) - 256.0f * light.direction[0]);
        const float py = std::nearbyint(static_cast<float>(v - 256) - 256.0f * light.direction[1]);
        // The comparisons are false for NaN, so a broken direction adds nothing.
        if (!(px >= -256.0f && px <= 256.0f && py >= -256.0f && py <= 256.0f)) continue;
        const float r = std::sqrt(px * px + py * py);
        float t = (256.0f - r) * 1.05f / 256.0f;
        if (t >= 1.0f) t = 1.0f;
        if (t <= 0.0f) t = 0.0f;
        texel = brightest(texel, shade_colour(t, light));
      }
      environment_map[v * image_size + u] = texel | 0xFF000000u;
    }
  }
}

}  // namespace brandlow
