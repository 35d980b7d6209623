// Models 17 to 19: the float walk with an additive, depth-reading pixel.
#include "raster/glass.h"

#include "raster/float_lighting.h"
#include "raster/float_sample.h"

namespace brandlow {
namespace {

// The additive span shared by the three models. `cells` is the number of
// floats per depth cell; colour(values, const float* cell) gives the
// colour added to the pixel.
template <int cells, class Colour>
void additive_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                   const FloatSpanEnd& b, Colour&& colour) {
  walk_float_span(target, band, y, a, b, [&](size_t i, const FloatAttributes& values) {
    uint32_t& pixel = target.frame_buffer[i];
    pixel = add_saturated(pixel, colour(values, float_depth(target) + i * cells));
  });
}

}  // namespace

void draw_glass_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                     const FloatSpanEnd& b, const PixelLightTable& lights) {
  additive_span<1>(target, band, y, a, b, [&](const FloatAttributes& values, const float* cell) {
    const bool front = is_front(*cell, _mm_cvtss_f32(values.depth_uv));
    return pack_colour(light_colour<glass_rule>(values.normal, lights, front));
  });
}

void draw_glass_textured_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                              const FloatSpanEnd& b, const uint32_t* texture, const PixelLightTable& lights) {
  additive_span<1>(target, band, y, a, b, [&](const FloatAttributes& values, const float* cell) {
    const bool front = is_front(*cell, _mm_cvtss_f32(values.depth_uv));
    const __m128 light = light_colour<glass_textured_rule>(values.normal, lights, front);
    return modulate_pixel(light, bilinear_sample_at(texture, values.depth_uv));
  });
}

void draw_weighted_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                        const FloatSpanEnd& b, const uint32_t* texture, const PixelLightTable& lights) {
  if (y <= 0) return;  // the pre-pass never writes row 0, so nothing there is front
  additive_span<4>(target, band, y, a, b, [&](const FloatAttributes& values, const float* cell) {
    const __m128 stored = _mm_loadu_ps(cell);
    const int layers = layer_mask(stored, _mm_cvtss_f32(values.depth_uv));
    // The highlight belongs to the nearest surface alone.
    const __m128 light = light_colour<glass_textured_rule>(values.normal, lights, layers == 1);
    return modulate_pixel(light, bilinear_sample_at(texture, values.depth_uv), layer_weights[layers]);
  });
}

void draw_glass_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                         const Vec3 normal[3], const float depth[3], const PixelLightTable& lights) {
  draw_float_triangle(target, band, p, normal, depth, nullptr,
                      [&](int32_t y, const FloatSpanEnd& a, const FloatSpanEnd& b) {
                        draw_glass_span(target, band, y, a, b, lights);
                      });
}

void draw_glass_textured_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                                  const Vec3 normal[3], const float depth[3], const MapCoords uv[3],
                                  const uint32_t* texture, const PixelLightTable& lights) {
  draw_float_triangle(target, band, p, normal, depth, uv,
                      [&](int32_t y, const FloatSpanEnd& a, const FloatSpanEnd& b) {
                        draw_glass_textured_span(target, band, y, a, b, texture, lights);
                      });
}

void draw_weighted_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                            const Vec3 normal[3], const float depth[3], const MapCoords uv[3],
                            const uint32_t* texture, const PixelLightTable& lights) {
  draw_float_triangle(target, band, p, normal, depth, uv,
                      [&](int32_t y, const FloatSpanEnd& a, const FloatSpanEnd& b) {
                        draw_weighted_span(target, band, y, a, b, texture, lights);
                      });
}

}  // namespace brandlow
