/*
 * Turns mouse positions into edits of the merged object and the profile. A press reads the item id
 * that drawing left in the bitmap's top byte, so the panel must have been drawn first, and records
 * the drag in SidePanel. Moves act on that record, write the new values, redraw the editor and
 * tell the caller what to do next; a release clears it.
 */
#include <algorithm>
#include <cstdint>

#include "ui/side_panel.h"

namespace brandlow {
namespace {

constexpr uint8_t no_segment = 0xFF;
constexpr int32_t side_panel_top_from_bottom = 500;  // the panel starts at H - 500 on a tall screen

bool inside(SidePoint p) { return p.x >= 0 && p.x < side_panel_size && p.y >= 0 && p.y < side_panel_size; }

// Does not check its point: call inside first, or the index may leave the bitmap.
uint8_t id_at(const SidePanel& panel, SidePoint p) {
  return static_cast<uint8_t>(panel.side_panel_bitmap[p.y * side_panel_size + p.x] >> 24);
}

}  // namespace

int32_t side_panel_top(uint16_t screen_height) {
  // A height of 1080 gives 580; a height of 720 would give 220 and is raised to 250.
  const int32_t top = int32_t{screen_height} - side_panel_top_from_bottom;
  return top > side_panel_lowest_top ? top : side_panel_lowest_top;
}

SidePoint side_panel_point(const SidePanel& panel, uint16_t screen_width, uint16_t screen_height, int32_t x,
                           int32_t y) {
  // On a 1920 x 1080 screen without scroll, client point (1530, 600) becomes (10, 20). Points left
  // of or above the panel come out negative, which inside rejects.
  return SidePoint{x - (int32_t{screen_width} - side_panel_size),
                   y - side_panel_top(screen_height) + panel.scroll};
}

void scroll_side_panel(SidePanel& panel, int32_t rows, int32_t shown_rows) {
  // With 300 rows shown the scroll may reach 100; with 400 or more it is held at 0.
  const int32_t most = std::clamp(side_panel_size - shown_rows, 0, side_panel_size);
  // 64-bit sum: the wheel's steps come from outside.
  panel.scroll = static_cast<int32_t>(std::clamp<int64_t>(int64_t{panel.scroll} + rows, 0, most));
}

void merge_grab(SidePanel& panel, NextmEdit nextm_edit, SidePoint p) {
  if (nextm_edit != NextmEdit::on || !inside(p)) return;
  const uint8_t id = id_at(panel, p);
  if (id >= 1 && id <= 3) panel.merge_handle_drag = id;
}

void profile_grab(SidePanel& panel, CurObject cur_object, uint8_t selected_segment, SidePoint p) {
  if (!is_profile_object(cur_object)) return;
  if (inside(p)) {
    const uint8_t id = id_at(panel, p);
    if (id != no_item) {
      panel.profile_drag_id = id;
      panel.profile_drag = true;
    }
  } else if (selected_segment != no_segment) {
    // A press outside the panel turns the selected segment; one on an empty spot inside starts
    // nothing.
    panel.segment_drag = true;
  }
}

SideAction merge_drag(SidePanel& panel, SceneState& scene, NextmEdit nextm_edit, SidePoint p) {
  if (nextm_edit != NextmEdit::on) return SideAction::none;
  // The pointer is not limited to the panel: past its edges the values go
  // on following it, negative above and left of it.
  switch (panel.merge_handle_drag) {
    case 1:
      scene.merge_position[0] = static_cast<uint16_t>(p.x);
      scene.merge_position[1] = static_cast<uint16_t>(p.y);
      break;
    case 2:
      scene.merge_position[2] = static_cast<uint16_t>(p.y);
      break;
    case 3:
      scene.merge_scale_setting = static_cast<int16_t>(p.y);
      break;
    default:
      // No handle is held, so the caller can go on to its other drags.
      return SideAction::none;
  }
  draw_merge_editor(panel, scene);
  return SideAction::show_and_end;
}

SideAction segment_drag(SidePanel& panel, Profile& profile, DrawContext& context, CurObject cur_object,
                        uint8_t selected_segment, int32_t client_x, int32_t client_y,
                        ProfileRefresh refresh) {
  if (!panel.segment_drag || !is_profile_object(cur_object)) return SideAction::none;
  // No segment selected: nothing to turn (the press only starts a drag
  // with one selected, but the selection may change meanwhile).
  if (selected_segment > 1) return SideAction::none;
  // Angles wrap at 256 steps; & 255 keeps a negative position in 0..255.
  profile.segment_angles[selected_segment][0] = client_x & 255;
  // The vertical angle is 0 at client row 100; row 90 gives -10 & 255 = 246.
  profile.segment_angles[selected_segment][1] = (client_y - 100) & 255;
  draw_profile_editor(panel, profile, context, refresh);
  return SideAction::rebuild_profile;
}

SideAction profile_drag(SidePanel& panel, Profile& profile, DrawContext& context, SidePoint p,
                        ProfileRefresh refresh) {
  // Leaving the panel only pauses the drag: the flag stays set, and the point moves again once the
  // pointer is back.
  if (!panel.profile_drag || !inside(p)) return SideAction::none;
  const uint32_t id = panel.profile_drag_id;
  // Ids 0..7 index the profile points directly; 0xFD and 0xFE become axis handles 0 and 1.
  if (id < 8) {
    profile.profile_points[id][0] = static_cast<int16_t>(p.x);
    profile.profile_points[id][1] = static_cast<int16_t>(p.y);
  } else if (id == axis_a_id || id == axis_b_id) {
    auto& handle = profile.axis_handles[id - axis_a_id];
    handle[0] = static_cast<uint16_t>(p.x);
    handle[1] = static_cast<uint16_t>(p.y);
  } else {
    return SideAction::none;
  }
  // Redrawing also moves the ids in the bitmap, so the next press finds the handle at its new
  // place.
  draw_profile_editor(panel, profile, context, refresh);
  return SideAction::rebuild_profile;
}

void end_merge_drag(SidePanel& panel) { panel.merge_handle_drag = 0; }

// profile_drag_id may keep its old value, as it is read only while profile_drag is set.
void end_profile_drags(SidePanel& panel) {
  panel.segment_drag = false;
  panel.profile_drag = false;
}

}  // namespace brandlow
