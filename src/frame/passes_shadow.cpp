// The projected shadow of drawing model 0: every face's shadow triangle
// darkens the floor once per pixel, however many triangles overlap there.
#include <immintrin.h>

#include <cmath>
#include <cstring>

#include "common/estimates.h"
#include "frame/passes.h"
#include "frame/passes_walk.h"

namespace brandlow {
namespace {

// Darkens columns [xa, xb) of row y (order of xa, xb free) where not yet
// darkened; row 0 and everything outside the view stay untouched.
void shadow_span(const RasterTarget& target, uint8_t* shadow_mask, int64_t xa, int64_t xb, int32_t y) {
  PassSpan span;
  if (!pass_span(target.width, target.height, y, xa, xb, span)) return;
  const std::size_t row = row_offset(target, y);
  uint32_t* pixels = target.frame_buffer + row;
  uint8_t* mask = shadow_mask + row;
  const __m128i shade = _mm_cvtsi32_si128(static_cast<int>(shadow_colour));
  for (int32_t x = span.first; x < span.limit; ++x) {
    if (mask[x] != 0) continue;
    const __m128i pixel = _mm_cvtsi32_si128(static_cast<int>(pixels[x]));
    pixels[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_subs_epu8(pixel, shade)));
    mask[x] = 1;
  }
}

float dot3(const float a[3], const Vec3& b) { return a[0] * b.x + a[1] * b.y + a[2] * b.z; }

}  // namespace

PackedPoint shadow_vertex(const Vec3& p, const ShadowSetup& setup) {
  Vec3 d{p.x - setup.light_position[0], p.y - setup.light_position[1], p.z - setup.light_position[2]};
  const float scale = rsqrt_estimate(d.x * d.x + d.y * d.y + d.z * d.z);
  d = Vec3{d.x * scale, d.y * scale, d.z * scale};
  const float plane_p = dot3(setup.shadow_plane, p);
  const float plane_d = dot3(setup.shadow_plane, d);
  const float sx = plane_p * d.x + plane_d * p.x;
  const float sy = plane_p * d.y + plane_d * p.y;
  // Rounded before the centre is added; pack_point saturates (NaN gives 0).
  return pack_point(std::nearbyint(sx) + static_cast<float>(setup.view_centre[0]),
                    std::nearbyint(sy) + static_cast<float>(setup.view_centre[1]));
}

void fill_shadow_triangle(const RasterTarget& target, uint8_t* shadow_mask, const PackedPoint p[3]) {
  const float no_depth[3] = {0, 0, 0};
  walk_pass_triangle<16>(p, no_depth, target.height, [&](int32_t y, int64_t xa, int64_t xb, float, float) {
    shadow_span(target, shadow_mask, xa, xb, y);
  });
}

void draw_shadows(const RasterTarget& target, uint8_t* shadow_mask, const PassMesh& mesh,
                  const ShadowSetup& setup) {
  for (int32_t y = 0; y < target.height; ++y) {
    std::memset(shadow_mask + row_offset(target, y), 0, static_cast<std::size_t>(target.width));
  }
  for_each_pass_face(mesh, [&](const Vec3& a, const Vec3& b, const Vec3& c) {
    const PackedPoint p[3] = {shadow_vertex(a, setup), shadow_vertex(b, setup), shadow_vertex(c, setup)};
    fill_shadow_triangle(target, shadow_mask, p);
  });
}

}  // namespace brandlow
