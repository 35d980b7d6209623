// Models 15 and 16: the float walk with a depth-tested lit pixel.
#include "raster/phong.h"

#include "raster/float_avx2.h"
#include "raster/float_lighting.h"
#include "raster/float_sample.h"

namespace brandlow {
namespace {

// The depth test of a group: lanes whose depth is strictly nearer than
// their cell (NaN never passes) store it, so equal depths keep the first
// surface; the columns of a span are distinct pixels, so testing four at
// once is testing them one by one. Returns the lanes that passed.
inline __m128 store_nearer(float* cells, __m128 depth) {
  // All four cells are read and written back whatever the outcome, so the pointer needs four
  // floats behind it. Depths 2, 5, 1, 9 against cells 3, 5, 4, 8 pass in lanes 0 and 2, leaving 2,
  // 5, 1, 8.
  const __m128 before = _mm_loadu_ps(cells);
  const __m128 nearer = _mm_cmplt_ps(depth, before);
  _mm_storeu_ps(cells, _mm_blendv_ps(before, depth, nearer));
  return nearer;
}

// The lit pixels of the lanes that passed.
inline void store_lit(uint32_t* pixels, __m128i lit, __m128 nearer) {
  const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
  // The byte blend moves whole pixels because a comparison lane is all ones or all zeros. Failed
  // lanes get their old pixel back.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), _mm_blendv_epi8(old, lit, _mm_castps_si128(nearer)));
}

// The depth-tested span shared by both models, four columns at a time.
// colour(quad) gives the four pixels, computed only when a lane passes.
template <class Colour>
void depth_tested_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                       const FloatSpanEnd& b, Colour&& colour) {
  walk_float_span4(target, band, y, a, b, [&](size_t i, const FloatColumns& columns, int count) {
    on_group<1, true>(
        target, i, count, [&](float* cells, uint32_t* pixels) __attribute__((always_inline)) {
          // Depths alone are computed first; the full set of lanes, with normals and map
          // coordinates, is asked for only after a lane has passed.
          const __m128 nearer = store_nearer(cells, columns.depths());
          // Returning here leaves the pixels untouched, and the cells hold the values they had
          // before.
          if (_mm_movemask_ps(nearer) == 0) return false;
          store_lit(pixels, colour(columns.lanes()), nearer);
          return true;
        });
  });
}

void phong_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                const FloatSpanEnd& b, const LightLanes& lights) {
  // Model 15 has no texture, so the light colour is packed straight into pixels and only the
  // normal is read from the quad.
  depth_tested_span(target, band, y, a, b, [&](const FloatQuad& q) {
    return pack_colour4(light_colour4<phong_rule>(q.normal, lights));
  });
}

void phong_textured_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                         const FloatSpanEnd& b, const uint32_t* texture, const LightLanes& lights) {
  depth_tested_span(target, band, y, a, b, [&](const FloatQuad& q) {
    // Uses its own light rule, not the one of phong_span, because the result is a factor for the
    // bilinear texel. modulate_pixel4 already yields pixels, so no packing follows.
    const Colour4 light = light_colour4<phong_textured_rule>(q.normal, lights);
    return modulate_pixel4(light, bilinear_sample4(texture, q.u, q.v));
  });
}

// phong_textured_span in AVX2: the same pixels.
__attribute__((target("avx2"))) void phong_textured_span_avx2(const RasterTarget& target, const Band& band,
                                                              int32_t y, const FloatSpanEnd& a,
                                                              const FloatSpanEnd& b, const uint32_t* texture,
                                                              const LightLanes& lights,
                                                              const LightPairs& pairs) {
  // Does the work of depth_tested_span with masked loads and stores in place of on_group and
  // blends. It may run only on a processor with AVX2. The pairs must come from the same lights as
  // the lanes.
  walk_float_span4_avx2(
      target, band, y, a, b,
      [&](size_t i, const FloatColumns8& columns, int count) __attribute__((target("avx2"), always_inline)) {
        // Marks the lanes that belong to the span: a count of 3 compares 3 > 0, 1, 2, 3 and gives
        // on, on, on, off. A count of 4 turns all lanes on.
        const __m128i span = _mm_cmpgt_epi32(_mm_set1_epi32(count), _mm_setr_epi32(0, 1, 2, 3));
        float* cells = float_depth(target, i);
        uint32_t* pixels = target.frame_buffer + i;
        const FloatQuad q = columns.lanes();
        // Lanes outside the span are not read from memory and come back as 0.
        const __m128 before = _mm_maskload_ps(cells, span);
        // The mask is needed again here: a lane past the end holds 0 in before, so a negative
        // depth there would pass the comparison and be written outside the span.
        const __m128i nearer = _mm_and_si128(_mm_castps_si128(_mm_cmplt_ps(q.depth, before)), span);
        if (_mm_movemask_epi8(nearer) == 0) return;
        // Only the passing cells are written, so nothing has to be blended and neighbouring cells
        // past the span are never touched.
        _mm_maskstore_ps(cells, nearer, q.depth);
        const Colour4 light =
            light_colour4_avx2<phong_textured_rule, false>(q.normal, lights, pairs, _mm_setzero_ps());
        // The same mask guards the pixels, keeping colour and depth in agreement. The cast is
        // there because the intrinsic takes an int pointer.
        _mm_maskstore_epi32(
            reinterpret_cast<int*>(pixels), nearer,
            modulate_pixel4(light, bilinear_blend4_avx2(bilinear_texels4(texture, q.u, q.v))));
      });
}

// The textured span of one triangle on the chosen kernels.
__attribute__((target("avx2"))) void draw_phong_textured_avx2(const RasterTarget& target, const Band& band,
                                                              const PackedPoint p[3], const Vec3 normal[3],
                                                              const float depth[3], const MapCoords uv[3],
                                                              const uint32_t* texture,
                                                              const LightLanes& lanes) {
  // Built once here and shared by every span of the triangle, as it depends on the lights alone.
  const LightPairs pairs = light_pairs(lanes);
  draw_float_triangle(target, band, p, normal, depth, uv,
                      [&](int32_t y, const FloatSpanEnd& a, const FloatSpanEnd& b) {
                        phong_textured_span_avx2(target, band, y, a, b, texture, lanes, pairs);
                      });
}

}  // namespace

// Converts the light table on every call; draw_phong_triangle does it once for all its spans.
void draw_phong_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                     const FloatSpanEnd& b, const PixelLightTable& lights) {
  phong_span(target, band, y, a, b, light_lanes(lights));
}

// The caller's choice of kernels is followed without asking the processor, so avx2 may be passed
// only where it is supported.
void draw_phong_textured_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                              const FloatSpanEnd& b, const uint32_t* texture, const PixelLightTable& lights,
                              SpanKernels kernels) {
  const LightLanes lanes = light_lanes(lights);
  if (kernels == SpanKernels::avx2) {
    phong_textured_span_avx2(target, band, y, a, b, texture, lanes, light_pairs(lanes));
  } else {
    phong_textured_span(target, band, y, a, b, texture, lanes);
  }
}

void draw_phong_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                         const Vec3 normal[3], const float depth[3], const PixelLightTable& lights) {
  const LightLanes lanes = light_lanes(lights);
  // No map coordinates are passed, which is fine because phong_span never reads u or v.
  draw_float_triangle(target, band, p, normal, depth, nullptr,
                      [&](int32_t y, const FloatSpanEnd& a, const FloatSpanEnd& b) {
                        phong_span(target, band, y, a, b, lanes);
                      });
}

void draw_phong_textured_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                                  const Vec3 normal[3], const float depth[3], const MapCoords uv[3],
                                  const uint32_t* texture, const PixelLightTable& lights,
                                  SpanKernels kernels) {
  const LightLanes lanes = light_lanes(lights);
  // The kernels are chosen once per triangle, outside the row walk, so no span has to repeat the
  // test. Both branches use the same converted lights.
  if (kernels == SpanKernels::avx2) {
    draw_phong_textured_avx2(target, band, p, normal, depth, uv, texture, lanes);
    return;
  }
  draw_float_triangle(target, band, p, normal, depth, uv,
                      [&](int32_t y, const FloatSpanEnd& a, const FloatSpanEnd& b) {
                        phong_textured_span(target, band, y, a, b, texture, lanes);
                      });
}

}  // namespace brandlow
