#include "frame/render_band.h"

#include "frame/render_band_faces.h"

#include <cmath>

#include "ui/draw_kit.h"

namespace brandlow {

Band band_of(BandSplit split, int k, int32_t width, int32_t height) {
  const int32_t half_h = height / 2;
  const int32_t half_w = width / 2;
  switch (split) {
    case BandSplit::halves:
      return Band{k * half_h, (k + 1) * half_h, 0, width};
    case BandSplit::quadrants: {
      const int32_t row = k / 2, column = k % 2;
      return Band{row * half_h, row == 0 ? half_h : height, column * half_w, column == 0 ? half_w : width};
    }
    case BandSplit::whole_view:
      break;
  }
  return Band{0, height, 0, width};
}

namespace {

// Model 14: a white pixel on every vertex inside the view.
void draw_nodes(const FrameTask& task) {
  const RasterTarget& t = task.target;
  for (uint32_t i = 0; i < task.vertex_count; ++i) {
    const Vec3& v = task.screen_vertices[i];
    // The comparisons are false for NaN, so such a vertex is not drawn.
    if (!(v.x >= -0.5f && v.y >= -0.5f && v.x < static_cast<float>(t.width) + 0.5f &&
          v.y < static_cast<float>(t.height) + 0.5f)) {
      continue;
    }
    const long x = std::lrint(v.x), y = std::lrint(v.y);
    if (x < 0 || y < 0 || x >= t.width || y >= t.height) continue;
    t.frame_buffer[y * t.width + x] = 0x00FFFFFF;
  }
}

// Model 13: plain lines in the line colour, only for edges whose two
// rounded ends lie inside the view; no depth test.
void draw_plain_edges(const FrameTask& task) {
  const RasterTarget& t = task.target;
  const DrawContext context{t.frame_buffer, static_cast<uint32_t>(t.width), task.line_colour,
                            static_cast<uint32_t>(t.height)};
  const auto inside = [&t](int32_t x, int32_t y) { return x >= 0 && x < t.width && y >= 0 && y < t.height; };
  for (uint32_t e = 0; e < task.edge_count; ++e) {
    const Edge& edge = task.edges[e];
    if (edge.first >= task.vertex_count || edge.second >= task.vertex_count) continue;
    const Vec3& a = task.screen_vertices[edge.first];
    const Vec3& b = task.screen_vertices[edge.second];
    const int32_t xa = round_saturate16(a.x), ya = round_saturate16(a.y);
    const int32_t xb = round_saturate16(b.x), yb = round_saturate16(b.y);
    // NaN rounds to 0 here; such an end must not count as inside.
    const bool finite = a.x == a.x && a.y == a.y && b.x == b.x && b.y == b.y;
    if (finite && inside(xa, ya) && inside(xb, yb)) draw_line(context, xa, ya, xb, yb);
  }
}

}  // namespace

void render_band(const FrameTask& task, const Band& band) {
  if (task.screen_vertices == nullptr) return;
  const ModelRasterizer rasterizer = model_info(task.model).rasterizer;
  const bool needs_images = rasterizer != ModelRasterizer::plain_line && rasterizer != ModelRasterizer::node_pixels;
  if (needs_images && (task.images == nullptr || task.pixel_lights == nullptr || task.rotated_normals == nullptr)) return;
  switch (rasterizer) {
    case ModelRasterizer::gouraud_triangle:
    case ModelRasterizer::flat_triangle:
    case ModelRasterizer::flat_triangle_float:
      draw_shaded_faces(task, band);
      break;
    case ModelRasterizer::phong_triangle:
    case ModelRasterizer::phong_textured_triangle:
      draw_lit_faces(task, band);
      break;
    case ModelRasterizer::plain_line:
      draw_plain_edges(task);
      break;
    case ModelRasterizer::node_pixels:
      draw_nodes(task);
      break;
    default:
      break;
  }
}

}  // namespace brandlow
