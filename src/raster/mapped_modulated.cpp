// Mapped triangles whose texel is modulated: by the Gouraud colour (model 6)
// or by a second image (model 7).
#include "raster/fixed_edges.h"
#include "raster/mapped.h"
#include "raster/span_lanes.h"
#include "raster/texels.h"
#include "raster/triangle_setup.h"

namespace brandlow {

namespace {

// Span lanes of model 6: blue, green, red, u, v, depth x 128.
using GouraudTexturedLanes = FixedLanes<Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8, Fixed25_7>;
// Span lanes of model 7: depth, texture u, v, environment u, v.
using DoubleMappedLanes = FixedLanes<Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8>;

}  // namespace

// Builds all six lanes at the first visited column, then moves them together with x. Depth is in
// units of 1/128 here, so depth 3 is stored as 384 where the x 256 models store 768: the cells
// must have been filled at this scale for the test to mean anything.
void draw_gouraud_textured_span(const RasterTarget& target, const Band& band, int32_t y,
                                GouraudTexturedSpanEnd a, GouraudTexturedSpanEnd b, const uint32_t* texture) {
  SpanExtent extent;
  if (!span_extent(y, a.column, b.column, a, b, band, extent)) return;
  constexpr auto t = SpanStep::truncate;
  auto lanes = start_span_lanes(GouraudTexturedLanes::of(a.blue, a.green, a.red, a.u, a.v, a.depth),
                                GouraudTexturedLanes::of(b.blue, b.green, b.red, b.u, b.v, b.depth),
                                {t, t, t, t, t, t}, extent);
  const size_t row = row_offset(target, y);
  for (int32_t x = extent.first; x < extent.limit; ++x) {
    const GouraudTexturedLanes& q = lanes.value;
    // Nothing later in the loop writes the cell, so this call is the pixel's whole depth step.
    // Texel and colour are fetched only after it passes.
    if (nearer_fixed(*fixed_depth(target, row + x), q.get<5>())) {
      // Lanes 0..2 are the channels, all Fixed24_8.
      uint32_t colour = 0;
      // Blue lands in bits 0..7, green in 8..15, red in 16..23: channel bytes 0x10, 0x20, 0x30
      // give 0x00302010.
      for (int c = 0; c < 3; ++c) colour |= channel_byte(from_raw<Fixed24_8>(q.lane[c])) << (8 * c);
      // Coordinates of 512 or more are not refused as in draw_mapped_triangle; they wrap. With u =
      // 0, v = 513 the index is 513 x 512 = 262656, and mod 2^18 that is 512, the start of row 1.
      const uint32_t texel = texture[texel_index(q.get<3>(), q.get<4>())];
      target.frame_buffer[row + x] = modulate_bytes(texel, colour);
    }
    // Runs for hidden pixels too, or the lanes would fall behind x. It changes the value q refers
    // to, so q must not be used after it.
    lanes.advance();
  }
}

void draw_gouraud_textured_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                                    const GouraudVertex v[3], const MapCoords uv[3],
                                    const uint32_t* texture) {
  // Lanes: column, blue, green, red, u, v, depth x 128.
  using Lanes = FixedLanes<Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8, Fixed25_7>;
  constexpr StepRule t = StepRule::truncate;
  constexpr auto rules = lane_rules<Lanes>({t, t, t, t, t, t, t});
  // Called with the two edges' lanes for a row. The column drops its fraction, while the other
  // lanes keep theirs for the span's start values and steps.
  const auto traits = fixed_edge_traits(rules, [&](int32_t y, const Lanes& a, const Lanes& b) {
    auto end = [](const Lanes& e) {
      return GouraudTexturedSpanEnd{
          integer_part(e.get<0>()), e.get<1>(), e.get<2>(), e.get<3>(), e.get<4>(), e.get<5>(), e.get<6>()};
    };
    draw_gouraud_textured_span(target, band, y, end(a), end(b), texture);
  });
  VertexLanes<7> lanes[3];
  // The order must match Lanes and the get<> indices above. Lane 0 is a placeholder: vertex
  // positions are handed over through p alone.
  for (int i = 0; i < 3; ++i) lanes[i] = {{0, v[i].blue, v[i].green, v[i].red, uv[i].u, uv[i].v, v[i].depth}};
  draw_triangle(traits, band, BandTest::rows, p, lanes);
}

void draw_double_mapped_span(const RasterTarget& target, const Band& band, int32_t y, DoubleMappedSpanEnd a,
                             DoubleMappedSpanEnd b, const uint32_t* environment, const uint32_t* texture) {
  SpanExtent extent;
  if (!span_extent(y, a.column, b.column, a, b, band, extent)) return;
  constexpr auto f = SpanStep::float_round;
  // Depth and coordinates use different step rules, so the rule list must stay in the lane order
  // of DoubleMappedLanes, depth first.
  auto lanes = start_span_lanes(
      DoubleMappedLanes::of(a.depth, a.texture_u, a.texture_v, a.environment_u, a.environment_v),
      DoubleMappedLanes::of(b.depth, b.texture_u, b.texture_v, b.environment_u, b.environment_v),
      {SpanStep::truncate, f, f, f, f}, extent);
  const size_t row = row_offset(target, y);
  for (int32_t x = extent.first; x < extent.limit; ++x) {
    const DoubleMappedLanes& q = lanes.value;
    if (nearer_fixed(*fixed_depth(target, row + x), q.get<0>())) {
      const uint32_t e = environment[texel_index(q.get<3>(), q.get<4>())];
      const uint32_t t = texture[texel_index(q.get<1>(), q.get<2>())];
      // The top byte is forced to 0xff whatever the product leaves there; model 6 stores its
      // product unchanged.
      target.frame_buffer[row + x] = modulate_bytes(e, t) | 0xff000000u;
    }
    lanes.advance();
  }
}

void draw_double_mapped_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                                 const int16_t depth[3], const MapCoords env[3], const MapCoords tex[3],
                                 const uint32_t* environment, const uint32_t* texture) {
  // Lanes: column, depth, texture u, v, environment u, v.
  using Lanes = FixedLanes<Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8>;
  constexpr StepRule t = StepRule::truncate, x255 = StepRule::scale255_estimate;
  // Only the four map coordinates take the 255-scaled rule; column and depth are truncated as in
  // the other mapped models.
  constexpr auto rules = lane_rules<Lanes>({t, t, x255, x255, x255, x255});
  const auto traits = fixed_edge_traits(rules, [&](int32_t y, const Lanes& a, const Lanes& b) {
    auto end = [](const Lanes& e) {
      return DoubleMappedSpanEnd{
          integer_part(e.get<0>()), e.get<1>(), e.get<2>(), e.get<3>(), e.get<4>(), e.get<5>()};
    };
    draw_double_mapped_span(target, band, y, end(a), end(b), environment, texture);
  });
  VertexLanes<6> lanes[3];
  // Texture coordinates go before environment ones, the reverse of the parameter order. Swapping
  // them would sample each image at the other's coordinates.
  for (int i = 0; i < 3; ++i) lanes[i] = {{0, depth[i], tex[i].u, tex[i].v, env[i].u, env[i].v}};
  draw_triangle(traits, band, BandTest::rows, p, lanes);
}

}  // namespace brandlow
