// Models 15 and 16: the float walk with a depth-tested lit pixel.
#include "raster/phong.h"

#include "raster/float_lighting.h"
#include "raster/float_sample.h"

namespace brandlow {
namespace {

// The depth-tested span shared by both models; colour(values) gives the pixel.
template <class Colour>
void depth_tested_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                       const FloatSpanEnd& b, Colour&& colour) {
  walk_float_span(target, band, y, a, b, [&](size_t i, const FloatAttributes& values) {
    if (nearer_float(float_depth(target)[i], _mm_cvtss_f32(values.depth_uv)))
      target.frame_buffer[i] = colour(values);
  });
}

}  // namespace

void draw_phong_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                     const FloatSpanEnd& b, const PixelLightTable& lights) {
  depth_tested_span(target, band, y, a, b, [&](const FloatAttributes& values) {
    return pack_colour(light_colour<phong_rule>(values.normal, lights, true));
  });
}

void draw_phong_textured_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                              const FloatSpanEnd& b, const uint32_t* texture, const PixelLightTable& lights) {
  depth_tested_span(target, band, y, a, b, [&](const FloatAttributes& values) {
    const __m128 light = light_colour<phong_textured_rule>(values.normal, lights, true);
    return modulate_pixel(light, bilinear_sample_at(texture, values.depth_uv));
  });
}

void draw_phong_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                         const Vec3 normal[3], const float depth[3], const PixelLightTable& lights) {
  draw_float_triangle(target, band, p, normal, depth, nullptr,
                      [&](int32_t y, const FloatSpanEnd& a, const FloatSpanEnd& b) {
                        draw_phong_span(target, band, y, a, b, lights);
                      });
}

void draw_phong_textured_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                                  const Vec3 normal[3], const float depth[3], const MapCoords uv[3],
                                  const uint32_t* texture, const PixelLightTable& lights) {
  draw_float_triangle(target, band, p, normal, depth, uv,
                      [&](int32_t y, const FloatSpanEnd& a, const FloatSpanEnd& b) {
                        draw_phong_textured_span(target, band, y, a, b, texture, lights);
                      });
}

}  // namespace brandlow
