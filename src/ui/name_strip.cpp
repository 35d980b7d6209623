/*
 * Renders a short text as black glyphs on a white bitmap supplied by the caller.
 */
#include "ui/name_strip.h"

#include <algorithm>

#include "draw2d/draw_kit.h"
#include "draw2d/fill_words.h"

namespace brandlow {

void render_text_strip(const char* text, int chars, uint32_t* strip) {
  chars = std::clamp(chars, 0, std::max(name_strip_chars, strip_notice_chars));
  const int width = chars * 8;
  fill_words(strip, static_cast<uint32_t>(width * name_strip_rows), 0x00FFFFFF);
  // Zero-filled and one byte longer than the clamp allows, so the copy always ends in a NUL.
  char shown[std::max(name_strip_chars, strip_notice_chars) + 1] = {};
  for (int i = 0; i < chars && text[i] != '\0'; ++i) shown[i] = text[i];
  draw_text_ink(0, 0, shown, strip, width, name_strip_rows, 0x00000000);
}

}  // namespace brandlow
