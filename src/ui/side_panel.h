// The side panel: a 400 x 400 bitmap whose fourth byte holds the id of the
// item under each pixel (0xFF: nothing), with the profile editor and the
// merged-object editor.
#pragma once

#include <cstdint>

namespace brandlow {

inline constexpr int side_panel_size = 400;
inline constexpr int side_panel_rows = 430;  // the bitmap header declares 430 rows

struct SidePanel {
  alignas(64) uint32_t side_panel_bitmap[side_panel_size * side_panel_rows] = {};
  uint16_t merge_handle_drag = 0;  // 0 none, 1..3
  bool profile_drag = false;
  uint32_t profile_drag_id = 0;    // 0..7, 0xFD or 0xFE
  bool segment_drag = false;
};

}  // namespace brandlow
