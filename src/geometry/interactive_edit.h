// Interactive editing of the mesh (and of the Long pipe's control points):
// the handles that mark every vertex, face or edge with a pick record in
// pick_buffer, the press that selects the element under the pointer and
// the release that writes the dragged position back into object space.
//
// Order per frame: the frame is drawn, reset_pick_buffer, the frame's own
// overlays, then the handles of the current mode (docs/frame.md). Between
// frames the mouse handling calls pick_and_move with the press and the
// release; the frame driver draws the selected element displaced while the
// button is held.
//
// The pick buffer has two planes. The element plane comes first: records
// by mode, record index y * width + x: vertex 2 bytes (the index), face
// 6 bytes (its three indices), edge 4 bytes (first index low, second high).
// The overlay plane follows it at byte 6 * width * height: one 32-bit id per
// pixel for the handles of the texture area and the control net. All ones
// means nothing in both. The buffer holds at least 10 * width * height bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/vec.h"
#include "geometry/mesh.h"
#include "scene/scene_state.h"

namespace brandlow {

inline constexpr uint32_t handle_colour = 0x00FFFF00;  // yellow
inline constexpr int32_t handle_size = 6;              // covers x - 3 .. x + 2

// What handles may have written into a pick buffer since its last reset,
// so that a reset rewrites those bytes only: a frame without handles
// costs nothing, where rewriting both planes of a large view would cost
// a pass over 10 bytes a pixel. A new record knows nothing yet: its reset
// covers both planes whole.
struct PickWritten {
  bool everything = true;
  uint8_t* first = nullptr;  // otherwise bytes first .. limit - 1, or none when equal
  uint8_t* limit = nullptr;

  void add(uint8_t* from, uint8_t* to) {
    if (everything) return;
    if (first == limit) {
      first = from;
      limit = to;
      return;
    }
    first = std::min(first, from);
    limit = std::max(limit, to);
  }
};

// Where handles are drawn: the view's frame buffer, whose rows are
// frame_pitch pixels apart, and the pick buffer, whose records are indexed
// y * width + x whatever the frame's pitch; and the record of the pick
// bytes written (none kept when null).
struct PickTarget {
  uint32_t* frame_buffer = nullptr;
  uint8_t* pick_buffer = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t frame_pitch = 0;  // at least width
  PickWritten* written = nullptr;
};

// The "edit mesh." values.
enum class EditMode : uint8_t { off = 0, vert, face, edge };

// "off" picks and drops in vertex mode (the path editor's handles).
constexpr EditMode pick_mode_of(EditMode mode) { return mode == EditMode::off ? EditMode::vert : mode; }

inline constexpr std::size_t element_plane_bytes_per_pixel = 6;  // the largest record, a face's
inline constexpr std::size_t overlay_plane_bytes_per_pixel = 4;

// The start of the overlay plane of a pick buffer for a width x height view.
inline std::size_t overlay_plane_offset(int32_t width, int32_t height) {
  return element_plane_bytes_per_pixel * static_cast<std::size_t>(width > 0 ? width : 0) *
         static_cast<std::size_t>(height > 0 ? height : 0);
}

// Makes both planes, the first 10 * width * height bytes of the pick
// buffer, all ones again by rewriting the bytes `written` names (only
// handles write there); `written` then names none.
void reset_pick_buffer(uint8_t* pick_buffer, int32_t width, int32_t height, PickWritten& written);

// The 6 x 6 square around (x, y) in handle_colour, with `record` in the
// pick entry (of the record's size) of each of its pixels. The caller has
// checked that the square lies inside the view.
template <class Record>
void paint_handle(const PickTarget& target, int32_t x, int32_t y, const Record& record) {
  for (int32_t row = y - 3; row < y + 3; ++row) {
    const auto r = static_cast<std::size_t>(row);
    for (int32_t column = x - 3; column < x + 3; ++column) {
      const auto c = static_cast<std::size_t>(column);
      target.frame_buffer[r * static_cast<std::size_t>(target.frame_pitch) + c] = handle_colour;
      const std::size_t pick = r * static_cast<std::size_t>(target.width) + c;
      std::memcpy(target.pick_buffer + pick * sizeof(Record), &record, sizeof(Record));
    }
  }
  if (target.written != nullptr) {
    const auto record_at = [&](int32_t column, int32_t row) {
      return target.pick_buffer + (static_cast<std::size_t>(row) * static_cast<std::size_t>(target.width) +
                                   static_cast<std::size_t>(column)) *
                                      sizeof(Record);
    };
    target.written->add(record_at(x - 3, y - 3), record_at(x + 2, y + 2) + sizeof(Record));
  }
}

// A handle with a 32-bit pick id at the rounded (x, y), drawn only when
// 4 < x < x_limit and 4 < y < y_limit (every caller passes w - 4, h - 4).
void draw_handle(const PickTarget& target, float x, float y, uint32_t id, int32_t x_limit, int32_t y_limit);

// One handle per point, record = the point's 16-bit index, for the points
// whose rounded position satisfies 4 <= x < w - 4 and 4 <= y < h - 4.
void draw_point_handles(const PickTarget& target, const Vec3* points, uint32_t n);

// The screen positions and faces the face and edge overlays mark.
struct EditMesh {
  const Vec3* screen_vertices = nullptr;
  uint32_t vertex_count = 0;
  const Face* faces = nullptr;
  uint32_t face_count = 0;
};

// The overlay of `mode`: vertex handles, a handle on each face centre, or
// a handle on the midpoint of each face edge (shared edges twice). Later
// handles win where they overlap. Off draws nothing.
void draw_edit_overlay(const PickTarget& target, EditMode mode, const EditMesh& mesh);

enum class PickPhase : uint8_t { press = 0, release = 1 };

// The points an edit moves: object-space positions and the screen positions
// of the last frame (drag offset included). Points from merged_first on
// belong to the merged object (point_count when there is none).
struct EditPoints {
  Vec3* object_points = nullptr;
  const Vec3* screen_points = nullptr;
  uint32_t point_count = 0;
  uint32_t merged_first = 0;
};

// The pick records of the last frame.
struct PickView {
  const uint8_t* pick_buffer = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

// True while a vertex, an edge or a face is picked for a drag.
bool element_selected(const SceneState& scene);

// What a frame adds to a transformed point to place it in the view:
// view_centre, and for a point of the merged object also its placement,
// 2 (merge_position - merge_origin), on each axis.
Vec3 view_offset(const SceneState& scene, bool merged);

// Press: selects the element under `position` (view-relative) and sets
// drag_start = drag_current = position. Release: when a record lies under
// `position` and drag_current differs from drag_start, moves the selected element's points to their screen
// position of the last frame, keeping their view depth, through the inverse of the matrix that placed them
// (main_view_matrix, or view_matrix with the merged placement removed for merged points); then clears the
// selection and the drag positions in any case. Returns true when a release moved points (the caller then
// recomputes the texture coordinates).
bool pick_and_move(ScreenPair position, PickPhase phase, EditMode mode, const PickView& view,
                   const EditPoints& points, SceneState& scene);

}  // namespace brandlow
