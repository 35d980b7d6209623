#include "io/lights.h"

#include <cmath>

#include "geometry/vector_ops.h"
#include "io/random.h"

namespace brandlow {

uint32_t shade_colour(float t, const Light& light) {
  const long double te = t;
  long double p = te * te;  // t^8: squared three times
  p *= p;
  p *= p;
  uint32_t colour = 0;
  for (int k = 0; k < 3; ++k) {
    const long double a = light.a[k], b = light.b[k], c = light.c[k];
    const long double sum = a + b + c;
    long double value = sum > 0 ? (c * p + a * te + b) * c / sum : 0;
    // Clamped before conversion so that NaN or a t outside 0..1 stays a byte.
    if (!(value > 0)) value = 0;
    if (value > 255) value = 255;
    colour |= static_cast<uint32_t>(std::nearbyintl(value)) << (8 * k);
  }
  return colour;
}

void normalise_lights(LightTable& lights) {
  for (Light& light : lights.light) {
    float* d = light.direction;
    // vec_normalize's guard: a random draw can give (0, 0, 0), whose
    // estimate is infinite and would make the direction NaN.
    Vec3 v = {d[0], d[1], d[2]};
    vec_normalize(v);
    d[0] = v.x;
    d[1] = v.y;
    d[2] = v.z;
  }
}

void draw_random_lights(LightTable& lights, uint16_t& seed) {
  for (Light& light : lights.light) {
    light.direction[0] = static_cast<float>(random16(seed, 0, 800) - 400) / 400.0f;
    light.direction[1] = static_cast<float>(random16(seed, 0, 800) - 400) / 400.0f;
    light.direction[2] = -static_cast<float>(random16(seed, 0, 1000)) / 500.0f;
    for (uint16_t& c : light.c) c = static_cast<uint16_t>(random16(seed, 220, 255));
    random16(seed, 220, 255);  // a fourth colour draw whose value is not used
    for (int k = 0; k < 3; ++k) light.a[k] = static_cast<uint16_t>(random16(seed, 100, light.c[k]));
    for (int k = 0; k < 3; ++k) light.b[k] = static_cast<uint16_t>(random16(seed, 1, light.a[k]));
  }
}

}  // namespace brandlow
