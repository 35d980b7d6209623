/*
 * Clears the strip to zero, then draws the name cut or padded with blanks to exactly
 * name_strip_chars characters, so the drawn text has the same length for any name.
 */
#include "shell/name_strip.h"

#include <algorithm>

#include "ui/draw_kit.h"

namespace brandlow {

void draw_name_strip(uint32_t* bitmap, std::string_view name) {
  std::fill(bitmap, bitmap + name_strip_width * name_strip_rows, 0u);
  char text[name_strip_chars + 1];
  for (int i = 0; i < name_strip_chars; ++i) {
    text[i] = static_cast<std::size_t>(i) < name.size() ? name[static_cast<std::size_t>(i)] : ' ';
  }
  text[name_strip_chars] = '\0';
  draw_text(0, 0, text, bitmap, name_strip_width);
}

}  // namespace brandlow
