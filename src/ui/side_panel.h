// The side panel: a 400 x 400 bitmap whose fourth byte holds the id of the
// item under each pixel (0xFF: nothing), with the profile editor and the
// merged-object editor, and the mouse steps the window procedure calls.
//
// Drawing: draw_profile_editor every frame while a profile object is
// shown; draw_merge_editor on the "NextM edit" command, during its drags
// and every frame while it is on and no profile object is shown. Mouse, at the window procedure's fixed places: press
// merge_grab ... profile_grab; move merge_drag (ends the message when it
// applies) ... segment_drag, profile_drag; release end_merge_drag first,
// end_profile_drags later. Points are side-panel points (side_panel_point)
// except the segment drag's, which is the client point.
#pragma once

#include <cstdint>

#include "draw2d/draw_context.h"
#include "geometry/profile.h"
#include "scene/scene_state.h"
#include "ui/button_values.h"

namespace brandlow {

inline constexpr int side_panel_size = 400;
inline constexpr int side_panel_rows = 430;  // the bitmap header declares 430 rows

inline constexpr uint32_t side_background = 0xFF1F1F1F;
inline constexpr uint8_t no_item = 0xFF;
inline constexpr uint8_t axis_a_id = 0xFD;
inline constexpr uint8_t axis_b_id = 0xFE;
inline constexpr uint32_t handle_red = 0xFF0000;
inline constexpr uint32_t handle_cyan = 0x00FFFF;
inline constexpr uint32_t handle_magenta = 0xFF00FF;
inline constexpr uint32_t handle_yellow = 0xFFFF00;
inline constexpr uint32_t sample_white = 0x00FFFFFF;

struct SidePanel {
  alignas(64) uint32_t side_panel_bitmap[side_panel_size * side_panel_rows] = {};
  uint16_t merge_handle_drag = 0;  // 0 none, 1..3
  bool profile_drag = false;
  uint32_t profile_drag_id = 0;  // 0..7, 0xFD or 0xFE
  bool segment_drag = false;
  bool on_screen = false;  // the window's side-panel area shows this bitmap (cleared when unused)
  // Rows of the bitmap above the first one the window shows: a window too
  // short for the whole panel shows a part of it, scrolled by the wheel.
  int32_t scroll = 0;
};

struct SidePoint {
  int32_t x = 0, y = 0;
};

// What the window procedure does after a mouse step.
enum class SideAction : uint8_t {
  none,
  show_and_end,     // copy the side panel to the window and end the message
  rebuild_profile,  // rebuild the current profile object (no prepare_mesh)
};

// Appends the samples of one profile segment to profile.profile_samples
// (the profile builders' profile_refresh).
using ProfileRefresh = void (*)(Profile& profile, int segment);

// The client row of the side panel's first row: H - 500, under the button
// panel, but never above row side_panel_lowest_top, so that on a screen under
// 750 rows the side panel does not cover the lower buttons; there its last
// rows fall past the window's bottom and are not shown.
inline constexpr int32_t side_panel_lowest_top = 250;  // the first row under the button panel
int32_t side_panel_top(uint16_t screen_height);

// Side-panel point of a client point: (x - (W - 400), y - side_panel_top(H)
// + the panel's scroll).
SidePoint side_panel_point(const SidePanel& panel, uint16_t screen_width, uint16_t screen_height, int32_t x,
                           int32_t y);

// Scrolls the panel by `rows` (positive shows lower rows), kept within what
// a window showing `shown_rows` of it can reach: 0 .. 400 - shown_rows.
void scroll_side_panel(SidePanel& panel, int32_t rows, int32_t shown_rows);

// A 5 x 5 block left of (x, y), each clamped to 5..395, carrying id in the
// fourth byte.
void draw_side_handle(uint32_t* bitmap, int32_t x, int32_t y, uint8_t id, uint32_t colour);

// Axis, control-polygon legs, handles, then the curve samples (refresh runs
// for segment 0, then 1). Sets the context to the side panel.
void draw_profile_editor(SidePanel& panel, Profile& profile, DrawContext& context, ProfileRefresh refresh);

// The three handles of the merged object on the background.
void draw_merge_editor(SidePanel& panel, const SceneState& scene);

// Press. nextm_edit and cur_object are the button values.
void merge_grab(SidePanel& panel, NextmEdit nextm_edit, SidePoint p);
void profile_grab(SidePanel& panel, CurObject cur_object, uint8_t selected_segment, SidePoint p);

// Move. merge_drag returns show_and_end when it applied.
SideAction merge_drag(SidePanel& panel, SceneState& scene, NextmEdit nextm_edit, SidePoint p);
SideAction segment_drag(SidePanel& panel, Profile& profile, DrawContext& context, CurObject cur_object,
                        uint8_t selected_segment, int32_t client_x, int32_t client_y, ProfileRefresh refresh);
SideAction profile_drag(SidePanel& panel, Profile& profile, DrawContext& context, SidePoint p,
                        ProfileRefresh refresh);

// Release: the first step and the fifth step of the left-button release.
void end_merge_drag(SidePanel& panel);
void end_profile_drags(SidePanel& panel);

}  // namespace brandlow
