/*
 * Composes the help text from the live button table and a fixed list of other keys and mouse
 * actions, then paints it as a box of text columns. The two steps are separate: help_lines returns
 * plain strings, and draw_help_overlay lays out whatever lines it is given, cutting what does not
 * fit.
 */
#include "ui/help_overlay.h"

#include <algorithm>
#include <cstddef>

#include "draw2d/draw_kit.h"
#include "platform/platform.h"
#include "ui/button_ids.h"

namespace brandlow {
namespace {

// Wide enough for the longest entry, "F3 Num+", and a blank. With the label (10) and one more
// blank, 17 of the 36 characters remain for a button_help text.
constexpr int key_chars = 8;  // the key's column
constexpr int glyph_width = 8;
constexpr int glyph_height = 16;
constexpr int margin = 8;  // around the text, in pixels
constexpr uint32_t box_colour = 0x00181818;

// What each button does, in table order, short enough for one line.
constexpr const char* button_help[button_count] = {
    "spin axis; cust",  "fading trails",   "zoom x 1.2",      "zoom x 0.8",      "texture layout",
    "random lights",    "drawing model",   "bump source",     "made texture",    "write object.*",
    "spin or stop",     "other segment",   "push by texture", "split in area",   "choose object",
    "random shadow",    "edit by handles", "texture area",    "colour kept",     "displace amount",
    "teapot/cup/spoon", "weld tolerance",  "control net",     "whole or facing", "idle or full",
    "drop unused vert", "path edit, tube", "path segments",   "path curve",      "path samples",
    "merged obj. edit",
};

// The name of a key code the table uses; empty for a code no key of an
// ordinary keyboard gives (the input-method key of "NextM edit").
std::string key_name(uint16_t key) {
  // Relies on the function keys having consecutive codes; letters and digits have their ASCII
  // codes.
  if (key >= vk_f1 && key <= vk_f12) return "F" + std::to_string(key - vk_f1 + 1);
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
  switch (key) {
    case vk_tab:
      return "Tab";
    case vk_space:
      return "Space";
    case vk_add:
      return "Num+";
    case vk_subtract:
      return "Num-";
    default:
      return "";
  }
}

// The keys that fire `row`: its own keys, where no earlier row takes them.
std::string keys_of(const ButtonTable& table, int row) {
  std::string keys;
  for (const uint16_t key : {table.rows[row].key, table.rows[row].alt_key}) {
    // Asking the real look-up keeps the help true for shared keys: 'I' is listed at "Lp segs cn"
    // only, and the two later rows with 'I' show "mouse".
    if (key == 0 || key_name(key).empty() || find_button_by_key(table, key) != row) continue;
    keys += (keys.empty() ? "" : " ") + key_name(key);
  }
  return keys.empty() ? "mouse" : keys;
}

// Only lengthens: a text already wider than the column is kept whole and pushes the rest right.
std::string padded(std::string text, std::size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

}  // namespace

std::vector<std::string> help_lines(const ButtonTable& table) {
  std::vector<std::string> lines = {"Keys and buttons (a key hides this)", ""};
  for (int row = 0; row < button_count; ++row) {
    // The length is given so that the trailing blanks stay and the help texts line up.
    std::string label(table.rows[row].label, 10);
    lines.push_back(padded(keys_of(table, row), key_chars) + label + " " + button_help[row]);
  }
  for (const char* line : {
           "",
           "N       replace by a 3DS file",
           "M       merge a 3DS file",
           "X       load a RAW texture",
           "Esc     quit",
           "Sh+F1   this help",
           "",
           "click   fire a button",
           "L drag  turn (rotary cust)",
           "R drag  scroll the texture",
           "wheel   zoom; scroll side panel",
           "drag    area, mesh, path handles",
           "side    drag profile and merge",
       }) {
    lines.emplace_back(line);
  }
  return lines;
}

void draw_help_overlay(const std::vector<std::string>& lines, uint32_t* view, int32_t pitch, int32_t width,
                       int32_t height) {
  // 36 x 8 + 8 = 296 pixels, so a view 624 wide fits (624 - 8) / 296 = 2 columns.
  const int32_t column_width = help_line_chars * glyph_width + margin;
  const int32_t rows = (height - 2 * margin) / glyph_height;
  const int32_t columns_fit = (width - margin) / column_width;
  // Rejects a view too small for one column or one row, which also prevents the division by zero
  // below.
  if (view == nullptr || rows <= 0 || columns_fit <= 0) return;
  const auto count = static_cast<int32_t>(lines.size());
  // Rounds up: 46 lines at 24 rows need (46 + 23) / 24 = 2 columns.
  const int32_t columns = std::min(columns_fit, (count + rows - 1) / rows);
  const int32_t box_width = columns * column_width + margin;
  const int32_t box_height = std::min(count, rows) * glyph_height + 2 * margin;
  for (int32_t y = 0; y < box_height; ++y) {
    // pitch counts pixels, not bytes. The box stays inside the view because columns and rows were
    // limited to what fits.
    std::fill_n(view + static_cast<std::ptrdiff_t>(y) * pitch, box_width, box_colour);
  }
  for (int32_t i = 0; i < count && i < columns * rows; ++i) {
    const std::string line = lines[static_cast<std::size_t>(i)].substr(0, help_line_chars);
    draw_text(margin + (i / rows) * column_width, margin + (i % rows) * glyph_height, line.c_str(), view,
              static_cast<uint32_t>(pitch), static_cast<uint32_t>(height));
  }
}

}  // namespace brandlow
