// The per-vertex and per-face values that render_band hands the
// rasterizers: packed positions and depths, shade and environment lookups
// from the rotated normals, and the spot-lit corners of model 0.
//
// Every lookup index is clamped into the 512 x 512 images and NaN never
// reaches an integer conversion, whatever the normals hold.
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "common/vec.h"
#include "geometry/mesh.h"
#include "io/images.h"
#include "io/lights.h"
#include "raster/flat_gouraud.h"
#include "raster/raster.h"

namespace brandlow {

// Blue, green and red of a Gouraud vertex, 0..255 each.
struct VertexColour {
  uint16_t blue = 0, green = 0, red = 0;
};

// round(255 n + 255), the image row or column of a normal component;
// 0..510 for a unit normal, clamped to 0..511 otherwise, 0 for NaN.
inline uint16_t normal_index(float n) {
  const float v = 255.0f * n + 255.0f;
  if (!(v > 0.0f)) return 0;
  if (v >= 511.0f) return 511;
  return static_cast<uint16_t>(std::nearbyint(v));
}

// Zi: z rounded to nearest, the low 16 bits of the 32-bit result. NaN and
// values past 32 bits give 0, the low half of the processor's "indefinite"
// conversion result.
inline int16_t integer_depth(float z) {
  if (!(std::fabs(z) < 2147483648.0f)) return 0;
  // Inside +-2^31 the 32-bit conversion (nearest, ties to even) is exact.
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(_mm_cvtss_si32(_mm_set_ss(z)))));
}

// E: the environment-map texel of a normal, column from x, row from y.
inline MapCoords normal_map_coords(const Vec3& n) { return MapCoords{normal_index(n.x), normal_index(n.y)}; }

// S: the shade_map pixel at row from N.y, column from N.x.
inline uint32_t shade_of_normal(const uint32_t* shade_map, const Vec3& n) {
  return shade_map[normal_index(n.y) * image_size + normal_index(n.x)];
}

inline VertexColour split_colour(uint32_t pixel) {
  return VertexColour{static_cast<uint16_t>(pixel & 0xFF), static_cast<uint16_t>((pixel >> 8) & 0xFF),
                      static_cast<uint16_t>((pixel >> 16) & 0xFF)};
}

// What the face models read per vertex, made once per frame for every
// vertex before the workers start, so that a vertex shared by several
// faces is looked up once. Only the fields of the inputs that the model's
// row names (ModelInput, frame/drawing_models.h) are made; the others hold
// whatever an earlier frame left.
struct CornerInputs {
  PackedPoint point = 0;  // pack_point of the screen x, y (packed_point)
  MapCoords environment;  // E of the rotated normal (normal_map_coords)
  GouraudVertex shade;    // Zi of the screen z (integer_depth); colour S (shade_colour)
                          // or light 0's colour (spot_light_colour)
};
static_assert(sizeof(CornerInputs) == 16);

// Models 1 and 10: one colour per face from the mean of the three normals'
// x and y, looked up transposed (row from the x mean, column from the y
// mean), with the top byte 0xFF.
uint32_t face_shade_colour(const uint32_t* shade_map, const Vec3& n0, const Vec3& n1, const Vec3& n2);

// Model 0: light 0's colour at a vertex lit by the point light:
// c_k = min(255, A_k + B_k d + C_k d^32), d = max(0, N . L) with L the unit
// vector from the vertex to the light (estimated reciprocal square root).
// c_0 is green, c_1 red, c_2 blue.
VertexColour spot_light_colour(const Light& light0, const float light_position[3], const Vec3& screen,
                               const Vec3& normal);

// Model 0's Gouraud triangle from the face with vertices v = (A, B, C): the
// corners in the order C, B, A, each with its position, its spot-light
// colour and Zi from the frame's corner inputs.
inline void spot_lit_corners(const CornerInputs* inputs, const uint16_t v[3], PackedPoint p[3], GouraudVertex g[3]) {
  for (int k = 0; k < 3; ++k) {
    p[k] = inputs[v[2 - k]].point;
    g[k] = inputs[v[2 - k]].shade;
  }
}

}  // namespace brandlow
