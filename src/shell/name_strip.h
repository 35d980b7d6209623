// Size and place of the drawing-model name above the view: 36 characters,
// blanks included, so that a shorter name covers a longer one completely.
// ui/name_strip.h renders the text; the main loop copies it to (10, 10).
#pragma once

namespace brandlow {

inline constexpr int name_strip_chars = 36;
inline constexpr int name_strip_width = name_strip_chars * 8;
inline constexpr int name_strip_rows = 16;
inline constexpr int name_strip_x = 10;
inline constexpr int name_strip_y = 10;

}  // namespace brandlow
