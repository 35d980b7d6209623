#include "frame/edit_frame.h"

#include <algorithm>

#include "draw2d/draw_kit.h"
#include "frame/app.h"
#include "frame/frame_driver.h"
#include "frame/overlays.h"
#include "frame/render_band.h"
#include "geometry/interactive_edit.h"
#include "geometry/long_pipe.h"
#include "geometry/vector_ops.h"
#include "raster/raster.h"
#include "raster/triangle_setup.h"

namespace brandlow {

namespace {

constexpr uint32_t path_sample_colour = 0x00FFFFFF;

}  // namespace

void edit_frame(App& app) {
  SceneState& scene = app.scene;
  LongPipePath& path = app.path;
  const int32_t w = scene.view_width, h = scene.view_height;
  const RasterTarget view = view_target(app);
  if (view.frame_buffer == nullptr || app.buffers.pick_buffer.empty()) return;

  // 1, 2: the control points in view pixels, the dragged one displaced.
  build_view_matrices(scene);
  // init_path keeps the segments in 2..11 and the steps are 4, 8, 12 or 16;
  // clamped again here so the samples always fit their room.
  const int segments = std::clamp(path.path_segments, 2, 11);
  const uint32_t n = static_cast<uint32_t>(path_point_count(segments));
  transform_points(path.path_points, path.path_screen_points, n, scene.view_matrix);
  translate_points(path.path_screen_points, n, view_offset(scene, false));
  if (scene.selected_vertex != 0 && scene.selected_vertex <= n) {
    Vec3& dragged = path.path_screen_points[scene.selected_vertex - 1];
    const DragOffset offset = drag_offset(scene);
    dragged.x += offset.dx;
    dragged.y += offset.dy;
  }

  // 3: the curve through the points as drawn.
  const CurveKind kind = app.buttons.setting<CurveKind>();
  const int steps = std::clamp(app.input.path_steps / 4 * 4, 4, 16);
  path.sample_count = evaluate_path(path.path_screen_points, path_spans(segments, kind), steps, kind, path.path_samples);

  // 4, 5: black, then the curve samples inside the view.
  BandSetup black;
  black.colour = true;
  clear_area(view, whole_view(view), black);
  const int sample_count = std::clamp(path.sample_count, 0, path_sample_room);
  for (int i = 0; i < sample_count; ++i) {
    const Vec3& s = path.path_samples[i];
    int32_t x, y;
    if (view_pixel(s.x, s.y, w, h, x, y)) view.frame_buffer[row_offset(view, y) + x] = path_sample_colour;
  }

  // 6: the control polygon, segments with both ends inside.
  const DrawContext context = view_drawing(view, overlay_green);
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const Vec3& a = path.path_screen_points[i];
    const Vec3& b = path.path_screen_points[i + 1];
    int32_t xa, ya, xb, yb;
    if (view_pixel(a.x, a.y, w, h, xa, ya) && view_pixel(b.x, b.y, w, h, xb, yb))
      draw_line(context, xa, ya, xb, yb);
  }

  // 7: handles with the point indices as pick records.
  const PickTarget target = view_pick_target(app);
  reset_pick_buffer(target.pick_buffer, w, h, app.buffers.pick_written);
  draw_point_handles(target, path.path_screen_points, n);
}

}  // namespace brandlow
