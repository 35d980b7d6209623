// Models 17 to 19: the float walk with an additive, depth-reading pixel.
#include "raster/glass.h"

#include "raster/float_lighting.h"
#include "raster/float_sample.h"

namespace brandlow {
namespace {

// The additive span shared by the three models, four columns at a time.
// `cells` is the number of floats per depth cell; colour(quad, cells,
// before) gives the four colours added to the pixels `before`, reading the
// four pixels' depth cells from `cells`. Four pixels already at 255 in
// every channel take nothing more (the add saturates), so their colour is
// not computed.
template <int cells, class Colour>
void additive_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                   const FloatSpanEnd& b, Colour&& colour) {
  walk_float_span4(target, band, y, a, b, [&](size_t i, const FloatColumns& columns, int count) {
    on_group<cells, false>(
        target, i, count, [&](const float* four_cells, uint32_t* pixels) __attribute__((always_inline)) {
          const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
          if (saturated4(before)) return false;
          _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels),
                           _mm_adds_epu8(before, colour(columns.lanes(), four_cells, before)));
          return true;
        });
  });
}

// The bilinear sample of a textured layer's four pixels, in `sample`; false
// when the layer can change no byte of the pixels `before` (the texels, or
// else the samples, add nothing where a channel is not full, at any weight
// of at most 1), and then no light need be formed.
inline __attribute__((always_inline)) bool layer_sample(const uint32_t* texture, const FloatQuad& q,
                                                        __m128i before, Colour4& sample) {
  const BilinearTexels4 texels = bilinear_texels4(texture, q.u, q.v);
  if (texels_add_nothing4(before, texels)) return false;
  sample = bilinear_blend4(texels);
  return !adds_nothing4(before, sample);
}

void glass_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                const FloatSpanEnd& b, const LightLanes& lights) {
  additive_span<1>(target, band, y, a, b, [&](const FloatQuad& q, const float* cell, __m128i) {
    const __m128 front = is_front4(_mm_loadu_ps(cell), q.depth);
    return pack_colour4(light_colour4<glass_rule>(q.normal, lights, front));
  });
}

void glass_textured_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                         const FloatSpanEnd& b, const uint32_t* texture, const LightLanes& lights) {
  additive_span<1>(target, band, y, a, b, [&](const FloatQuad& q, const float* cell, __m128i before) {
    Colour4 sample;
    if (!layer_sample(texture, q, before, sample)) return _mm_setzero_si128();
    const __m128 front = is_front4(_mm_loadu_ps(cell), q.depth);
    return modulate_pixel4(light_colour4<glass_textured_rule>(q.normal, lights, front), sample);
  });
}

void weighted_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                   const FloatSpanEnd& b, const uint32_t* texture, const LightLanes& lights) {
  if (y <= 0) return;  // the pre-pass never writes row 0, so nothing there is front
  additive_span<4>(target, band, y, a, b, [&](const FloatQuad& q, const float* cell, __m128i before) {
    Colour4 sample;  // every weight is at most 1, as layer_sample needs
    if (!layer_sample(texture, q, before, sample)) return _mm_setzero_si128();
    const __m128i layers = layer_mask4(cell, q.depth);
    alignas(16) int32_t pattern[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(pattern), layers);
    const __m128 weight = _mm_set_ps(layer_weights[pattern[3]], layer_weights[pattern[2]],
                                     layer_weights[pattern[1]], layer_weights[pattern[0]]);
    // The highlight belongs to the nearest surface alone.
    const __m128 nearest = _mm_castsi128_ps(_mm_cmpeq_epi32(layers, _mm_set1_epi32(1)));
    return modulate_pixel4(light_colour4<glass_textured_rule>(q.normal, lights, nearest), sample, weight);
  });
}

}  // namespace

void draw_glass_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                     const FloatSpanEnd& b, const PixelLightTable& lights) {
  glass_span(target, band, y, a, b, light_lanes(lights));
}

void draw_glass_textured_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                              const FloatSpanEnd& b, const uint32_t* texture, const PixelLightTable& lights) {
  glass_textured_span(target, band, y, a, b, texture, light_lanes(lights));
}

void draw_weighted_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                        const FloatSpanEnd& b, const uint32_t* texture, const PixelLightTable& lights) {
  weighted_span(target, band, y, a, b, texture, light_lanes(lights));
}

void draw_glass_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                         const Vec3 normal[3], const float depth[3], const PixelLightTable& lights) {
  const LightLanes lanes = light_lanes(lights);
  draw_float_triangle(target, band, p, normal, depth, nullptr,
                      [&](int32_t y, const FloatSpanEnd& a, const FloatSpanEnd& b) {
                        glass_span(target, band, y, a, b, lanes);
                      });
}

void draw_glass_textured_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                                  const Vec3 normal[3], const float depth[3], const MapCoords uv[3],
                                  const uint32_t* texture, const PixelLightTable& lights) {
  const LightLanes lanes = light_lanes(lights);
  draw_float_triangle(target, band, p, normal, depth, uv,
                      [&](int32_t y, const FloatSpanEnd& a, const FloatSpanEnd& b) {
                        glass_textured_span(target, band, y, a, b, texture, lanes);
                      });
}

void draw_weighted_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                            const Vec3 normal[3], const float depth[3], const MapCoords uv[3],
                            const uint32_t* texture, const PixelLightTable& lights) {
  const LightLanes lanes = light_lanes(lights);
  draw_float_triangle(target, band, p, normal, depth, uv,
                      [&](int32_t y, const FloatSpanEnd& a, const FloatSpanEnd& b) {
                        weighted_span(target, band, y, a, b, texture, lanes);
                      });
}

}  // namespace brandlow
