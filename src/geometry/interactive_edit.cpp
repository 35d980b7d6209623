/*
 * Turns a mouse press and release into an edit of object-space points. The press decodes the pick
 * record under the pointer and keeps the element in SceneState; the release takes it from there,
 * carries its last screen position back through an inverse view matrix and clears the selection.
 * Since the selection lives in the scene between the two calls, both must use the same edit mode.
 */
#include "geometry/interactive_edit.h"

#include <algorithm>

#include "geometry/vector_ops.h"

namespace brandlow {

namespace {

// The all-ones value of an empty 16-bit record, also used to fill unused index slots.
constexpr uint16_t no_index = 0xFFFF;

// The element a pick record names, as the vertex indices it moves.
struct PickedElement {
  uint16_t index[3] = {no_index, no_index, no_index};
  int count = 0;
};

// Gives an element with count 0 for a missing buffer, a position beyond the view, an empty record
// or an index out of range, so callers test count alone.
PickedElement read_record(const PickView& view, ScreenPair position, EditMode mode, uint32_t point_count) {
  PickedElement picked;
  if (view.pick_buffer == nullptr || position.x >= view.width || position.y >= view.height) return picked;
  // The record size depends on the mode. At width 640, pixel (10, 2) is record 1290: byte 2580 for
  // a vertex, 5160 for an edge, 7740 for a face.
  const std::size_t record = static_cast<std::size_t>(position.y) * static_cast<std::size_t>(view.width) + position.x;
  switch (mode) {
    case EditMode::face: {
      // Copied out with memcpy because a byte buffer promises no alignment for the record type.
      Face face;
      std::memcpy(&face, view.pick_buffer + record * sizeof(Face), sizeof face);
      if (face.i0 == no_index && face.i1 == no_index) return picked;
      picked = PickedElement{{face.i0, face.i1, face.i2}, 3};
      break;
    }
    case EditMode::edge: {
      uint32_t edge;
      std::memcpy(&edge, view.pick_buffer + record * sizeof edge, sizeof edge);
      if (edge == 0xFFFFFFFFu) return picked;
      // The first index sits in the low half: 0x00050003 names vertices 3 and 5.
      picked = PickedElement{{static_cast<uint16_t>(edge & 0xFFFF), static_cast<uint16_t>(edge >> 16), no_index}, 2};
      break;
    }
    default: {
      uint16_t vertex;
      std::memcpy(&vertex, view.pick_buffer + record * sizeof vertex, sizeof vertex);
      if (vertex == no_index) return picked;
      picked = PickedElement{{vertex, no_index, no_index}, 1};
      break;
    }
  }
  // A record left from an older mesh may name points that no longer exist.
  for (int k = 0; k < picked.count; ++k) {
    // One bad index rejects the whole element, so a face or edge is not moved in part.
    if (picked.index[k] >= point_count) return PickedElement{};
  }
  return picked;
}

// Zero means "nothing selected" in the scene, so the vertex and the first edge index are stored
// one higher: vertex 0 becomes 1. Face indices and the second edge index are stored unchanged, and
// selected_element must reverse exactly this.
void select(SceneState& scene, EditMode mode, const PickedElement& picked) {
  switch (mode) {
    case EditMode::face:
      std::copy_n(picked.index, 3, scene.selected_face);
      break;
    case EditMode::edge:
      scene.selected_edge[0] = static_cast<uint16_t>(picked.index[0] + 1);
      scene.selected_edge[1] = picked.index[1];
      break;
    default:
      scene.selected_vertex = static_cast<uint16_t>(picked.index[0] + 1);
      break;
  }
}

// The vertices of the element selected at the press, in the current mode.
PickedElement selected_element(const SceneState& scene, EditMode mode) {
  switch (mode) {
    case EditMode::face:
      // Faces carry no shift, so two leading zeros mark an empty selection; a face such as (0, 4,
      // 5) still counts as selected.
      if (scene.selected_face[0] == 0 && scene.selected_face[1] == 0) return {};
      return PickedElement{{scene.selected_face[0], scene.selected_face[1], scene.selected_face[2]}, 3};
    case EditMode::edge:
      if (scene.selected_edge[0] == 0) return {};
      return PickedElement{{static_cast<uint16_t>(scene.selected_edge[0] - 1), scene.selected_edge[1], no_index}, 2};
    default:
      if (scene.selected_vertex == 0) return {};
      return PickedElement{{static_cast<uint16_t>(scene.selected_vertex - 1), no_index, no_index}, 1};
  }
}

// Solves screen = offset - M p for p: the screen position is subtracted from the offset, and the
// inverse of M is applied to the difference. With an offset of 320 and a screen x of 300, the
// view-space x is 20.
void drop(const SceneState& scene, const EditPoints& points, const PickedElement& element) {
  const Mat3 main_inverse = mat3_inverse(scene.main_view_matrix);
  const Mat3 merged_inverse = mat3_inverse(scene.view_matrix);
  for (int k = 0; k < element.count; ++k) {
    const uint32_t v = element.index[k];
    // Checked again here because the selection dates from the press, and the point count may have
    // changed since.
    if (v >= points.point_count) continue;
    const bool merged = v >= points.merged_first;
    const Vec3 p = vec_sub(view_offset(scene, merged), points.screen_points[v]);
    points.object_points[v] = transform_point(p, merged ? merged_inverse : main_inverse);
  }
}

// Equal drag positions matter too: until they are changed, a release without a press does not
// count as a drag.
void clear_selection(SceneState& scene) {
  scene.selected_vertex = 0;
  std::fill_n(scene.selected_face, 3, uint16_t{0});
  std::fill_n(scene.selected_edge, 2, uint16_t{0});
  scene.drag_start = ScreenPair{};
  scene.drag_current = ScreenPair{};
}

}  // namespace

// Tests all three kinds regardless of mode, which works because clear_selection zeroes them
// together.
bool element_selected(const SceneState& scene) {
  return scene.selected_vertex != 0 || scene.selected_face[0] != 0 || scene.selected_face[1] != 0 ||
         scene.selected_edge[0] != 0 || scene.selected_edge[1] != 0;
}

Vec3 view_offset(const SceneState& scene, bool merged) {
  float offset[3];
  for (int axis = 0; axis < 3; ++axis) {
    offset[axis] = static_cast<float>(scene.view_centre[axis]);
    // The difference is taken in signed 32-bit integers, so a position below the origin gives a
    // negative shift; 10 above it adds 20.
    if (merged) {
      offset[axis] += 2.0f * static_cast<float>(static_cast<int32_t>(scene.merge_position[axis]) -
                                                static_cast<int32_t>(SceneState::merge_origin[axis]));
    }
  }
  return {offset[0], offset[1], offset[2]};
}

bool pick_and_move(ScreenPair position, PickPhase phase, EditMode mode, const PickView& view,
                   const EditPoints& points, SceneState& scene) {
  if (mode == EditMode::off) mode = EditMode::vert;
  const PickedElement under = read_record(view, position, mode, points.point_count);
  // A press on empty space leaves the scene as it was. A press returns false in either case, as no
  // point has moved yet.
  if (phase == PickPhase::press) {
    if (under.count == 0) return false;
    select(scene, mode, under);
    scene.drag_start = position;
    scene.drag_current = position;
    return false;
  }
  bool moved = false;
  // A release where the press was moves nothing: no drop through the
  // inverse matrix, which would shift the points by its rounding.
  const bool dragged = scene.drag_current.x != scene.drag_start.x || scene.drag_current.y != scene.drag_start.y;
  // The record under the release merely permits the drop; the element moved is the one stored at
  // the press.
  if (under.count != 0 && dragged) {
    const PickedElement element = selected_element(scene, mode);
    if (element.count != 0 && points.object_points != nullptr && points.screen_points != nullptr) {
      drop(scene, points, element);
      moved = true;
    }
  }
  // Runs after the drop because the steps above still read the selection and drag positions, and
  // also when nothing moved, so no selection outlives its release.
  clear_selection(scene);
  return moved;
}

}  // namespace brandlow
