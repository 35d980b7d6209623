// The drawing-model name above the view: 36 characters, blanks included,
// white in the panel font on black, so that a shorter name covers a longer
// one completely. Drawn into its own bitmap and copied to client (10, 10).
#pragma once

#include <cstdint>
#include <string_view>

namespace brandlow {

inline constexpr int name_strip_chars = 36;
inline constexpr int name_strip_width = name_strip_chars * 8;
inline constexpr int name_strip_rows = 16;
inline constexpr int name_strip_x = 10;
inline constexpr int name_strip_y = 10;

// Draws the first 36 characters of `name` (blank-padded when shorter) into
// `bitmap` (name_strip_width x name_strip_rows pixels).
void draw_name_strip(uint32_t* bitmap, std::string_view name);

}  // namespace brandlow
