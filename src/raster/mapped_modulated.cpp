// Mapped triangles whose texel is modulated: by the Gouraud colour (model 6)
// or by a second image (model 7).
#include <algorithm>

#include "raster/fixed_edges.h"
#include "raster/mapped.h"
#include "raster/span_lanes.h"
#include "raster/texels.h"
#include "raster/triangle_setup.h"

namespace brandlow {

void draw_gouraud_textured_span(const RasterTarget& target, const Band& band, int32_t y,
                                GouraudTexturedSpanEnd a, GouraudTexturedSpanEnd b, const uint32_t* texture) {
  SpanExtent extent;
  if (!span_extent(y, a.column, b.column, a, b, band, extent)) return;
  constexpr auto t = SpanStep::truncate;
  auto lanes =
      start_span_lanes<6>({a.blue, a.green, a.red, a.u, a.v, a.depth_x128},
                          {b.blue, b.green, b.red, b.u, b.v, b.depth_x128}, {t, t, t, t, t, t}, extent);
  const size_t row = row_offset(target, y);
  for (int32_t x = extent.first; x < extent.limit; ++x) {
    if (nearer_fixed(*fixed_depth(target, row + x), lanes.value[5])) {
      // Truncated steps keep the channels between their ends; the clamp only
      // guards wrapped extremes.
      uint32_t colour = 0;
      for (int c = 0; c < 3; ++c)
        colour |= static_cast<uint32_t>(std::clamp(integer_part_24_8(lanes.value[c]), 0, 255)) << (8 * c);
      const uint32_t texel = texture[texel_index(lanes.value[3], lanes.value[4])];
      target.frame_buffer[row + x] = modulate_bytes(texel, colour);
    }
    lanes.advance();
  }
}

void draw_gouraud_textured_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                                    const GouraudVertex v[3], const MapCoords uv[3],
                                    const uint32_t* texture) {
  // Lanes: column, blue, green, red, u, v, depth x 128.
  constexpr LaneRule x256{};
  constexpr std::array<LaneRule, 7> rules = {
      x256, x256, x256, x256, x256, x256, LaneRule{128, StepRule::truncate}};
  const auto traits =
      fixed_edge_traits(rules, [&](int32_t y, const FixedLanes<7>& a, const FixedLanes<7>& b) {
        auto end = [](const FixedLanes<7>& e) {
          return GouraudTexturedSpanEnd{
              integer_part_24_8(e.lane[0]), e.lane[1], e.lane[2], e.lane[3], e.lane[4], e.lane[5], e.lane[6]};
        };
        draw_gouraud_textured_span(target, band, y, end(a), end(b), texture);
      });
  FixedLanes<7> lanes[3];
  for (int i = 0; i < 3; ++i) lanes[i] = {{0, v[i].blue, v[i].green, v[i].red, uv[i].u, uv[i].v, v[i].depth}};
  draw_triangle(traits, band, BandTest::rows, p, lanes);
}

void draw_double_mapped_span(const RasterTarget& target, const Band& band, int32_t y, DoubleMappedSpanEnd a,
                             DoubleMappedSpanEnd b, const uint32_t* environment, const uint32_t* texture) {
  SpanExtent extent;
  if (!span_extent(y, a.column, b.column, a, b, band, extent)) return;
  constexpr auto f = SpanStep::float_round;
  auto lanes = start_span_lanes<5>({a.depth, a.texture_u, a.texture_v, a.environment_u, a.environment_v},
                                   {b.depth, b.texture_u, b.texture_v, b.environment_u, b.environment_v},
                                   {SpanStep::truncate, f, f, f, f}, extent);
  const size_t row = row_offset(target, y);
  for (int32_t x = extent.first; x < extent.limit; ++x) {
    if (nearer_fixed(*fixed_depth(target, row + x), lanes.value[0])) {
      const uint32_t e = environment[texel_index(lanes.value[3], lanes.value[4])];
      const uint32_t t = texture[texel_index(lanes.value[1], lanes.value[2])];
      target.frame_buffer[row + x] = modulate_bytes(e, t) | 0xff000000u;
    }
    lanes.advance();
  }
}

void draw_double_mapped_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                                 const int16_t depth[3], const MapCoords env[3], const MapCoords tex[3],
                                 const uint32_t* environment, const uint32_t* texture) {
  // Lanes: column, depth, texture u, v, environment u, v.
  constexpr LaneRule x256{};
  constexpr LaneRule x255{one_24_8, StepRule::scale255_estimate};
  constexpr std::array<LaneRule, 6> rules = {x256, x256, x255, x255, x255, x255};
  const auto traits =
      fixed_edge_traits(rules, [&](int32_t y, const FixedLanes<6>& a, const FixedLanes<6>& b) {
        auto end = [](const FixedLanes<6>& e) {
          return DoubleMappedSpanEnd{
              integer_part_24_8(e.lane[0]), e.lane[1], e.lane[2], e.lane[3], e.lane[4], e.lane[5]};
        };
        draw_double_mapped_span(target, band, y, end(a), end(b), environment, texture);
      });
  FixedLanes<6> lanes[3];
  for (int i = 0; i < 3; ++i) lanes[i] = {{0, depth[i], tex[i].u, tex[i].v, env[i].u, env[i].v}};
  draw_triangle(traits, band, BandTest::rows, p, lanes);
}

}  // namespace brandlow
