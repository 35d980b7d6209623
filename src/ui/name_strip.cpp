/*
 * Clears the strip to white, then draws at most 36 characters in black from a bounded copy.
 */
#include "ui/name_strip.h"

#include "draw2d/draw_kit.h"
#include "draw2d/fill_words.h"

namespace brandlow {

void render_name_strip(const char* text, uint32_t* strip) {
  fill_words(strip, name_strip_width * name_strip_rows, 0x00FFFFFF);
  // Zeroed and one longer than the limit, so 36 copied characters still end in a terminator.
  char shown[name_strip_chars + 1] = {};
  for (int i = 0; i < name_strip_chars && text[i] != '\0'; ++i) shown[i] = text[i];
  draw_text_ink(0, 0, shown, strip, name_strip_width, name_strip_rows, 0x00000000);
}

}  // namespace brandlow
