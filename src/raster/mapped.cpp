// The texel-copying mapped triangle (models 3, 5 and the floor of model 0).
#include "raster/mapped.h"

#include "raster/fixed_edges.h"
#include "raster/span_lanes.h"
#include "raster/triangle_setup.h"

namespace brandlow {

void draw_mapped_span(const RasterTarget& target, const Band& band, int32_t y, MappedSpanEnd a,
                      MappedSpanEnd b, const uint32_t* image) {
  SpanExtent extent;
  if (!span_extent(y, a.column, b.column, a, b, band, extent)) return;
  constexpr std::array<SpanStep, 3> rules = {SpanStep::truncate, SpanStep::truncate, SpanStep::truncate};
  auto lanes = start_span_lanes<3>({a.u, a.v, a.depth}, {b.u, b.v, b.depth}, rules, extent);
  const size_t row = row_offset(target, y);
  for (int32_t x = extent.first; x < extent.limit; ++x) {
    if (nearer_fixed(target.depth_buffer[row + x], lanes.value[2]))
      target.frame_buffer[row + x] = image[texel_index(lanes.value[0], lanes.value[1])];
    lanes.advance();
  }
}

void draw_mapped_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                          const int16_t depth[3], const MapCoords uv[3], const uint32_t* image) {
  for (int i = 0; i < 3; ++i)
    if (uv[i].u >= image_side || uv[i].v >= image_side) return;
  // Lanes: column, u, v, depth.
  constexpr std::array<LaneRule, 4> rules = {LaneRule{}, LaneRule{}, LaneRule{}, LaneRule{}};
  const auto traits =
      fixed_edge_traits(rules, [&](int32_t y, const FixedLanes<4>& a, const FixedLanes<4>& b) {
        auto end = [](const FixedLanes<4>& e) {
          return MappedSpanEnd{integer_part_24_8(e.lane[0]), e.lane[1], e.lane[2], e.lane[3]};
        };
        draw_mapped_span(target, band, y, end(a), end(b), image);
      });
  FixedLanes<4> lanes[3];
  for (int i = 0; i < 3; ++i) lanes[i] = {{0, uv[i].u, uv[i].v, depth[i]}};
  draw_triangle(traits, band, BandTest::rows, p, lanes);
}

}  // namespace brandlow
