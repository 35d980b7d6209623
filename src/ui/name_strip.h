// The drawing-model name above the view as the window system's default text
// draws it: black panel-font text on an opaque white strip, which the main
// loop copies to (name_strip_x, name_strip_y); and beside it, for a few
// seconds, a notice (a save, a refused edit) drawn the same way.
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

// The notice: at most strip_notice_chars characters from strip_notice_x on
// the name's rows, cut where the view ends.
inline constexpr int strip_notice_chars = 120;
inline constexpr int strip_notice_x = name_strip_x + name_strip_width + 16;
inline constexpr uint64_t strip_notice_ns = 4'000'000'000;  // how long one is shown

struct StripNotice {
  char text[strip_notice_chars + 1] = {};
  uint64_t until_ns = 0;   // shown until this time of the platform's clock
  bool on_screen = false;  // drawn in the window and not yet cleared
};

// Renders the first `chars` characters of text (at most strip_notice_chars)
// into a chars * 8 x name_strip_rows bitmap: white everywhere, black glyphs
// from the left; characters past `chars` are dropped.
void render_text_strip(const char* text, int chars, uint32_t* strip);
inline void render_name_strip(const char* text, uint32_t* strip) {
  render_text_strip(text, name_strip_chars, strip);
}

}  // namespace brandlow
