// The help overlay: every key and button with what it does, drawn in the
// panel font over the view (Shift+F1 shows it, the next key hides it).
// The keys of the buttons come from the button table, so the help always
// names the key that really fires each one ("mouse" where none does).
//
// help_lines gives the text; draw_help_overlay draws it into the view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/buttons.h"

namespace brandlow {

// Characters of the longest help line: two columns fit a view 624 pixels
// wide (a 1024-pixel screen).
inline constexpr int help_line_chars = 36;

// The lines of the help, none longer than help_line_chars: a title, one
// line a button (key, label, what it does), the keys of no button, and the
// mouse.
std::vector<std::string> help_lines(const ButtonTable& table);

// Draws the lines on a dark box over the top-left of a width x height view
// (rows `pitch` pixels apart), in as many columns as needed; what the view
// cannot hold is left out.
void draw_help_overlay(const std::vector<std::string>& lines, uint32_t* view, int32_t pitch, int32_t width,
                       int32_t height);

}  // namespace brandlow
