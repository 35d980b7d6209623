// The drawing-model name above the view as the window system's default text
// draws it: black panel-font text on an opaque white strip. The strip's
// size and place (name_strip_width x name_strip_rows at name_strip_x,
// name_strip_y) are the shell's; the caller copies the bitmap there.
#pragma once

#include <cstdint>

#include "shell/name_strip.h"

namespace brandlow {

// Renders text into a name_strip_width x name_strip_rows bitmap: white
// everywhere, black glyphs from the left; characters past 36 are dropped.
void render_name_strip(const char* text, uint32_t* strip);

}  // namespace brandlow
