// The drawing-model name above the view as the window system's default text
// draws it: black panel-font text on an opaque white strip, which the main
// loop copies to (name_strip_x, name_strip_y).
#pragma once

#include <cstdint>

namespace brandlow {

// Size and place of the strip: 36 characters, blanks included, so that a
// shorter name covers a longer one completely.
inline constexpr int name_strip_chars = 36;
inline constexpr int name_strip_width = name_strip_chars * 8;
inline constexpr int name_strip_rows = 16;
inline constexpr int name_strip_x = 10;
inline constexpr int name_strip_y = 10;

// Renders text into a name_strip_width x name_strip_rows bitmap: white
// everywhere, black glyphs from the left; characters past 36 are dropped.
void render_name_strip(const char* text, uint32_t* strip);

}  // namespace brandlow
