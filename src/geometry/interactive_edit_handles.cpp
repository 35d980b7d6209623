/*
 * Paints the handles of the vertex, face and edge edit modes into a pick target and refills the
 * pick buffer. draw_edit_overlay chooses a drawer by mode; the drawer rounds a screen position to
 * a pixel, drops it when too near the border, and passes it to paint_handle with a value naming
 * the element. The reset covers just the byte range held in PickWritten, then empties that record.
 */
#include <algorithm>

#include "common/rounding.h"
#include "geometry/interactive_edit.h"

namespace brandlow {

void reset_pick_buffer(uint8_t* pick_buffer, int32_t width, int32_t height, PickWritten& written) {
  if (pick_buffer == nullptr || width <= 0 || height <= 0) return;
  // Widened before the product, so a large view does not overflow int32_t.
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  uint8_t* const end = pick_buffer + (element_plane_bytes_per_pixel + overlay_plane_bytes_per_pixel) * pixels;
  // Handles lie inside the view, so the written bytes lie inside the planes;
  // the limits keep the reset there whatever the record says.
  uint8_t* const first = written.everything ? pick_buffer : std::clamp(written.first, pick_buffer, end);
  // Clamped from first, not from pick_buffer, so limit - first cannot go negative: a record whose
  // limit lies below its start fills zero bytes.
  uint8_t* const limit = written.everything ? end : std::clamp(written.limit, first, end);
  std::memset(first, 0xFF, static_cast<std::size_t>(limit - first));
  written = PickWritten{false, nullptr, nullptr};
}

void draw_handle(const PickTarget& target, float x, float y, uint32_t id, int32_t x_limit, int32_t y_limit) {
  // A limit past w - 3 would put the square's last column outside the view.
  x_limit = std::min(x_limit, target.width - 2);
  y_limit = std::min(y_limit, target.height - 2);
  const int32_t cx = round_saturate16(x), cy = round_saturate16(y);  // NaN becomes 0: not drawn
  if (cx > 4 && cx < x_limit && cy > 4 && cy < y_limit) paint_handle(target, cx, cy, id);
}

void draw_point_handles(const PickTarget& target, const Vec3* points, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    const int32_t x = round_saturate16(points[i].x), y = round_saturate16(points[i].y);
    // Accepts 4 itself, unlike the face and edge handles, which begin at 5: a view 640 wide takes
    // x from 4 to 635.
    if (x >= 4 && x < target.width - 4 && y >= 4 && y < target.height - 4) {
      paint_handle(target, x, y, static_cast<uint16_t>(i));
    }
  }
}

namespace {

void draw_face_handles(const PickTarget& target, const EditMesh& mesh) {
  for (uint32_t f = 0; f < mesh.face_count; ++f) {
    const Face& face = mesh.faces[f];
    // A bad index would read past screen_vertices, so such a face gets no handle.
    if (!face_in_range(face, mesh.vertex_count)) continue;
    const Vec3& a = mesh.screen_vertices[face.i0];
    const Vec3& b = mesh.screen_vertices[face.i1];
    const Vec3& c = mesh.screen_vertices[face.i2];
    const int32_t x = round_saturate16((a.x + b.x + c.x) / 3.0f);
    const int32_t y = round_saturate16((a.y + b.y + c.y) / 3.0f);
    if (x > 4 && x < target.width - 4 && y > 4 && y < target.height - 4) paint_handle(target, x, y, face);
  }
}

void draw_edge_handles(const PickTarget& target, const EditMesh& mesh) {
  for (uint32_t f = 0; f < mesh.face_count; ++f) {
    const Face& face = mesh.faces[f];
    if (!face_in_range(face, mesh.vertex_count)) continue;
    // Repeating i0 closes the triangle, so e = 2 yields the edge from i2 back to i0.
    const uint16_t ends[4] = {face.i0, face.i1, face.i2, face.i0};
    for (int e = 0; e < 3; ++e) {
      const Vec3& a = mesh.screen_vertices[ends[e]];
      const Vec3& b = mesh.screen_vertices[ends[e + 1]];
      // The edge from 3 to 7 gives 7 * 65536 + 3 = 458755; a neighbour running it from 7 to 3
      // gives 196615.
      const uint32_t record = ends[e] | static_cast<uint32_t>(ends[e + 1]) << 16;
      draw_handle(target, (a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, record, target.width - 4,
                  target.height - 4);
    }
  }
}

}  // namespace

void draw_edit_overlay(const PickTarget& target, EditMode mode, const EditMesh& mesh) {
  switch (mode) {
    case EditMode::vert:
      draw_point_handles(target, mesh.screen_vertices, mesh.vertex_count);
      break;
    case EditMode::face:
      draw_face_handles(target, mesh);
      break;
    case EditMode::edge:
      draw_edge_handles(target, mesh);
      break;
    case EditMode::off:
      break;
  }
}

}  // namespace brandlow
