/*
 * Computes the two colours that need more than a single lookup: a face's flat shade from its mean
 * normal, and a vertex's colour under the point light.
 */
#include "frame/vertex_inputs.h"

#include "common/estimates.h"

namespace brandlow {

uint32_t face_shade_colour(const uint32_t* shade_map, const Vec3& n0, const Vec3& n1, const Vec3& n2) {
  const float sum_x = n0.x + n1.x + n2.x;
  const float sum_y = n0.y + n1.y + n2.y;
  // Three normals with x = 0 give round(255) = row 255; a mean x of 1 gives row 510.
  const uint32_t row = normal_index(sum_x / 3.0f);
  const uint32_t column = normal_index(sum_y / 3.0f);
  return shade_map[row * image_size + column] | 0xFF000000u;
}

VertexColour spot_light_colour(const Light& light0, const float light_position[3], const Vec3& screen,
                               const Vec3& normal) {
  float lx = light_position[0] - screen.x;
  float ly = light_position[1] - screen.y;
  float lz = light_position[2] - screen.z;
  const float scale = rsqrt_estimate(lx * lx + ly * ly + lz * lz);
  lx *= scale;
  ly *= scale;
  lz *= scale;
  float d = normal.x * lx + normal.y * ly + normal.z * lz;
  if (!(d > 0.0f)) d = 0.0f;  // facing away, or NaN from a vertex on the light
  float d32 = d;
  // Five squarings raise d to the power 2^5 = 32: d = 0.9 falls to about 0.034, so this term
  // matters only near the light's direction.
  for (int i = 0; i < 5; ++i) d32 *= d32;

  uint16_t c[3];
  for (int k = 0; k < 3; ++k) {
    float v = static_cast<float>(light0.a[k]) + static_cast<float>(light0.b[k]) * d +
              static_cast<float>(light0.c[k]) * d32;
    if (!(v < 255.0f)) v = 255.0f;  // also catches inf and NaN of an over-long normal
    c[k] = static_cast<uint16_t>(std::nearbyint(v));
  }
  return VertexColour{c[2], c[0], c[1]};
}

}  // namespace brandlow
