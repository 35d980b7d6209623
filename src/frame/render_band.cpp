#include "frame/render_band.h"

#include <cmath>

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

}  // namespace

void render_band(const FrameTask& task, const Band& band) {
  (void)band;
  switch (model_info(task.model).rasterizer) {
    case ModelRasterizer::node_pixels:
      draw_nodes(task);
      break;
    default:
      break;
  }
}

}  // namespace brandlow
