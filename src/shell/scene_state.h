// The one record of view geometry, rotation, zoom, light, shadow, drag and
// selection state shared by the frame pipeline, the interface and the
// geometry code. App holds the single instance.
#pragma once

#include <bit>
#include <cstdint>

#include "geometry/vec.h"

namespace brandlow {

// Two 16-bit values in one 32-bit word, x in the low half (mouse and drag
// positions). Arithmetic on them is done per 16-bit lane, as unsigned.
struct ScreenPair {
  uint16_t x = 0, y = 0;
};
static_assert(sizeof(ScreenPair) == 4);

// 2 pi / 256 rounded down by one unit in the last place.
inline const float angle_unit = std::bit_cast<float>(0x3CC90FDAu);

struct SceneState {
  // View geometry, set once by start-up.
  uint16_t screen_width = 0;   // W, even
  uint16_t screen_height = 0;  // H, even
  uint16_t view_width = 0;     // w = (W - 400) rounded down to a multiple of 4
  uint16_t view_height = 0;    // h = H - 100
  int32_t view_centre[3] = {0, 0, 0};  // (w/2, h/2, 0)
  float view_limit[2] = {0, 0};        // (w - 3, h - 3)
  ScreenPair mouse_clamp_min{6, 6};
  ScreenPair mouse_clamp_max{0, 0};    // (w - 6, h - 6)

  // View transform; angles in steps of angle_unit, always 0..255.
  int32_t angle_y = 0;
  int32_t angle_x = 0;
  int32_t angle_z = 0;
  float zoom_scale = 200.0f;  // set to h/2 by start-up
  // The zoom before and after the last "pipe" step (x 0.2) that no "r.sp"
  // step (x 5) has undone yet; 0 = none. Lets "r.sp" undo it exactly when
  // the zoom limits cut it.
  float zoom_before_pipe = 0;
  float zoom_after_pipe = 0;
  Mat3 rotation_matrix;
  Mat3 view_matrix;       // holds the merged object's scale after a frame with one
  Mat3 main_view_matrix;  // rotation * zoom of the last frame, without the merged scale
  ScreenPair mouse_rotation;
  ScreenPair rotation_anchor;  // x == 0: no rotation drag

  // Editing state; positions are view-relative (client minus (0, 30)).
  ScreenPair drag_start;
  ScreenPair drag_current;
  uint16_t selected_vertex = 0;       // 1-based, 0 = none
  uint16_t selected_face[3] = {0, 0, 0};  // first two both 0 = none
  uint16_t selected_edge[2] = {0, 0};     // first 1-based (0 = none), second 0-based
  uint8_t selected_segment = 0;           // 0 or 1; 0xFF = none
  float texture_area[4] = {7, 7, 0, 0};   // x0, y0, x1, y1; (w - 7, h - 7) set by start-up

  // Light and shadow.
  float light_position[3] = {-500, -500, -900};
  float shadow_plane[4] = {0.5f, 0.5f, 1.0f, 0.0f};  // normalised by start-up

  // Merged object (key M).
  uint16_t merged_vertex_count = 0;
  uint16_t merged_face_count = 0;
  uint16_t merge_position[3] = {200, 200, 200};
  static constexpr uint16_t merge_origin[3] = {200, 200, 200};
  int16_t merge_scale_setting = 200;
  float merge_scale = 1.0f;  // merge_scale_setting / 200, every frame
};

}  // namespace brandlow
