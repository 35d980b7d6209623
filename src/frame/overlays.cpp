/*
 * Paints the editing aids into the frame buffer and records their handles in the pick buffer.
 * draw_frame_overlays has to run first: it resets the pick records, rebuilds app.draw for the
 * current view and draws the aids that the settings ask for. draw_edit_overlay then adds its
 * handles, which a later reset would wipe out. Both start from view_pick_target; the overlay plane
 * is that same target with its pick pointer moved on.
 */
#include "frame/overlays.h"

#include <algorithm>

#include "draw2d/draw_kit.h"
#include "frame/app.h"
#include "frame/render_band.h"
#include "raster/raster.h"

namespace brandlow {

namespace {

struct ScreenPoint {
  int32_t x = 0, y = 0;
};

ScreenPoint rounded(const Vec3& p) { return ScreenPoint{round_saturate16(p.x), round_saturate16(p.y)}; }

}  // namespace

void control_net_overlay(const PickTarget& target, const DrawContext& context, const BezierSelection& bezier,
                         const Vec3* screen_control_points) {
  const int32_t w = target.width, h = target.height;
  if (bezier.bezier_indices == nullptr || screen_control_points == nullptr) return;
  // The same cap as in transform_mesh: an index at or past it has no transformed point this frame,
  // so segments and handles both reject it.
  const uint32_t point_count = std::min<uint32_t>(bezier.bezier_point_count, 306);
  const auto inside = [w, h](ScreenPoint p) { return within_view(p.x, p.y, 1, w, h); };
  const auto segment = [&](uint16_t a, uint16_t b) {
    if (a >= point_count || b >= point_count) return;
    const ScreenPoint pa = rounded(screen_control_points[a]), pb = rounded(screen_control_points[b]);
    // A segment with one end outside is dropped whole, not clipped at the view's edge.
    if (inside(pa) && inside(pb)) draw_line(context, pa.x, pa.y, pb.x, pb.y);
  };
  for (uint32_t patch = 0; patch < bezier.bezier_patch_count; ++patch) {
    const uint16_t* k = bezier.bezier_indices + patch * 16;
    // Sixteen indices make a 4 by 4 grid stored row by row; r = 1 joins k[4] to k[5], k[5] to k[6]
    // and k[6] to k[7].
    for (int r = 0; r < 4; ++r) {
      for (int i = 0; i < 3; ++i) segment(k[4 * r + i], k[4 * r + i + 1]);
    }
    // Column neighbours lie four entries apart, so j ends at 11, whose partner is k[15], the
    // patch's last index.
    for (int j = 0; j < 12; ++j) segment(k[j], k[j + 4]);
  }
  // Handles wait until the lines of all patches are drawn, so no net line crosses over them. A
  // point shared by several patches is drawn again at the same place with the same id.
  const uint32_t entries = static_cast<uint32_t>(bezier.bezier_patch_count) * 16;
  for (uint32_t e = 0; e < entries; ++e) {
    const uint16_t index = bezier.bezier_indices[e];
    if (index >= point_count) continue;
    const Vec3& p = screen_control_points[index];
    draw_handle(target, p.x, p.y, index, w - 4, h - 4);
  }
}

void texture_area_overlay(const PickTarget& target, const DrawContext& context, const float texture_area[4]) {
  const int32_t x0 = round_saturate16(texture_area[0]), y0 = round_saturate16(texture_area[1]);
  const int32_t x1 = round_saturate16(texture_area[2]), y1 = round_saturate16(texture_area[3]);
  draw_frame(context, x0, y0, x1, y1);
  const int32_t x_limit = target.width - 4, y_limit = target.height - 4;
  draw_handle(target, static_cast<float>(x0), static_cast<float>(y0), texture_area_top_left_id, x_limit, y_limit);
  draw_handle(target, static_cast<float>(x1), static_cast<float>(y1), texture_area_bottom_right_id, x_limit,
              y_limit);
}

VertexRange segment_vertex_range(CurObject cur_object, uint8_t segment, uint16_t segment_split) {
  const uint32_t k = segment_split;
  if (segment > 1) return {};
  // With a segment_split of 100, segment 1 of pipe is 100 up to 200, while that of rsp is 100 up
  // to 244, because its second part has a fixed 144 vertices.
  switch (cur_object) {
    case CurObject::rs:
      return segment == 0 ? VertexRange{0, 144} : VertexRange{144, 288};
    case CurObject::pipe:
      return segment == 0 ? VertexRange{0, k} : VertexRange{k, 2 * k};
    case CurObject::rsp:
      return segment == 0 ? VertexRange{0, k} : VertexRange{k, k + 144};
    case CurObject::file:
    case CurObject::hrt:
    case CurObject::tetr:
      break;
  }
  return {};
}

bool segment_box(const Vec3* screen_vertices, uint32_t vertex_count, VertexRange range, int32_t width,
                 int32_t height, BoxCorners& box) {
  // The range follows the settings and may reach past the mesh: 144 up to 288 over 200 vertices
  // measures 144 to 199, and over 144 vertices it returns false with box untouched.
  const uint32_t end = std::min(range.end, vertex_count);
  if (screen_vertices == nullptr || range.first >= end) return false;
  // A NaN in a later vertex loses each comparison and is skipped; one in the first vertex stays,
  // and the clamps below then stretch that axis across the view.
  float min_x = screen_vertices[range.first].x, max_x = min_x;
  float min_y = screen_vertices[range.first].y, max_y = min_y;
  for (uint32_t i = range.first + 1; i < end; ++i) {
    const Vec3& v = screen_vertices[i];
    min_x = std::min(min_x, v.x);
    max_x = std::max(max_x, v.x);
    min_y = std::min(min_y, v.y);
    max_y = std::max(max_y, v.y);
  }
  // Clamps written so that NaN ends at the limit, not past it.
  const auto at_most = [](float v, float limit) { return v < limit ? v : limit; };
  const auto at_least = [](float v, float limit) { return v > limit ? v : limit; };
  // Each bound gets both limits, so a segment wholly off screen collapses onto the view's edge: at
  // width 640, x from 700 to 900 gives 637 for both min_x and max_x.
  box.max_x = round_saturate16(at_least(at_most(max_x, static_cast<float>(width - 3)), 1.0f));
  box.max_y = round_saturate16(at_least(at_most(max_y, static_cast<float>(height - 3)), 1.0f));
  box.min_x = round_saturate16(at_most(at_least(min_x, 1.0f), static_cast<float>(width - 3)));
  box.min_y = round_saturate16(at_most(at_least(min_y, 1.0f), static_cast<float>(height - 3)));
  return true;
}

void segment_box_overlay(const DrawContext& context, const Vec3* screen_vertices, uint32_t vertex_count,
                         VertexRange range, int32_t width, int32_t height) {
  BoxCorners box;
  if (segment_box(screen_vertices, vertex_count, range, width, height, box)) {
    draw_frame(context, box.max_x, box.max_y, box.min_x, box.min_y);
  }
}

PickTarget view_pick_target(App& app) {
  const RasterTarget view = view_target(app);
  return PickTarget{view.frame_buffer, app.buffers.pick_buffer.data(), view.width, view.height, view.pitch,
                    &app.buffers.pick_written};
}

PickTarget overlay_pick_target(App& app) {
  PickTarget target = view_pick_target(app);
  // A null buffer must stay null, since adding the offset would hide it from later null tests.
  if (target.pick_buffer != nullptr) target.pick_buffer += overlay_plane_offset(target.width, target.height);
  return target;
}

void draw_frame_overlays(App& app) {
  const SceneState& scene = app.scene;
  if (app.buffers.picture == nullptr || app.buffers.pick_buffer.data() == nullptr) return;
  // Every frame starts its pick records afresh, so a handle that is no
  // longer drawn can no longer be grabbed.
  reset_pick_buffer(app.buffers.pick_buffer.data(), scene.view_width, scene.view_height, app.buffers.pick_written);
  const PickTarget target = overlay_pick_target(app);
  app.draw = view_drawing(view_target(app), app.draw.draw_colour);
  // "bezier sr." returns to "off" whenever another object replaces the
  // Bezier surface, so the net is drawn only over its own object.
  if (!app.buttons.is(BezierSr::off) && app.buttons.is(BDerives::on)) {
    control_net_overlay(target, app.draw, app.bezier, app.screen_control_points);
  }
  if (app.buttons.is(SetTArea::on)) texture_area_overlay(target, app.draw, scene.texture_area);
  // The box marks a segment of the profile object; over any other object
  // (a Bezier surface, the Long pipe tube, a file read with N) there is none.
  const CurObject cur_object = app.buttons.setting<CurObject>();
  // 0xFF means no segment is selected; other values above 1 yield an empty range and so no box
  // either.
  if (profile_object_shown(app) && scene.selected_segment != 0xFF) {
    const VertexRange range = segment_vertex_range(cur_object, scene.selected_segment, app.profile.segment_split);
    // An empty array forces the count to 0, so segment_box returns before it reads a vertex.
    const uint32_t n = app.mesh.screen_vertices.empty() ? 0 : app.mesh.vertex_count;
    segment_box_overlay(app.draw, app.mesh.screen_vertices.data(), n, range, target.width, target.height);
  }
}

void draw_edit_overlay(App& app) {
  const PickTarget target = view_pick_target(app);
  if (target.frame_buffer == nullptr || target.pick_buffer == nullptr) return;
  const Mesh& mesh = app.mesh;
  // Both counts drop to 0 when either array is empty, so faces are never passed on without the
  // vertices they index.
  const bool present = !mesh.screen_vertices.empty() && !mesh.face_array.empty();
  const EditMesh edit{mesh.screen_vertices.data(), present ? mesh.vertex_count : 0u, mesh.face_array.data(),
                      present ? mesh.face_count : 0u};
  // The three-argument overload, not a recursive call.
  draw_edit_overlay(target, app.buttons.setting<EditMode>(), edit);
}

}  // namespace brandlow
