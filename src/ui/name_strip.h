// The drawing-model name above the view: up to 36 characters of black
// panel-font text on an opaque white strip, which the caller copies to the
// window at (name_strip_x, name_strip_y).
#pragma once

#include <cstdint>

namespace brandlow {

inline constexpr int name_strip_chars = 36;
inline constexpr int name_strip_width = name_strip_chars * 8;
inline constexpr int name_strip_height = 16;
inline constexpr int name_strip_x = 10;
inline constexpr int name_strip_y = 10;

// Renders text into a name_strip_width x name_strip_height bitmap: white
// everywhere, black glyphs from the left; characters past 36 are dropped.
void render_name_strip(const char* text, uint32_t* strip);

}  // namespace brandlow
