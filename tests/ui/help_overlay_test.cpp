#include "ui/help_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/button_ids.h"

namespace brandlow {
namespace {

// The help line of a button, found by its label.
std::string line_of(const std::vector<std::string>& lines, const std::string& label) {
  for (const std::string& line : lines)
    if (line.find(label) != std::string::npos) return line;
  return "";
}

TEST(HelpOverlay, NamesEveryButtonWithTheKeyThatReallyFiresIt) {
  const ButtonTable table;
  const std::vector<std::string> lines = help_lines(table);
  for (const std::string& line : lines) EXPECT_LE(line.size(), std::size_t{help_line_chars}) << line;
  for (int row = 0; row < button_count; ++row) {
    EXPECT_NE(line_of(lines, std::string(table.rows[row].label, 10)), "") << row;
  }
  struct Case {
    const char* label;
    const char* keys;
  };
  // F, I and H fire their first rows only; "NextM edit"'s first key is on
  // no ordinary keyboard.
  for (const Case c :
       {Case{"rotary    ", "F12     "}, Case{"zoom in   ", "F3 Num+ "}, Case{"dr. model ", "Space   "},
        Case{"dsp factor", "F       "}, Case{"t&d wh|pos", "mouse   "}, Case{"Lp segs cn", "I       "},
        Case{"Lp quality", "mouse   "}, Case{"rm unu ver", "H       "}, Case{"NextM edit", "mouse   "}}) {
    EXPECT_EQ(line_of(lines, c.label).substr(0, 8), c.keys) << c.label;
  }
  for (const char* key : {"N ", "M ", "X ", "Esc ", "Sh+F1 ", "wheel "}) {
    bool found = false;
    for (const std::string& line : lines) found = found || line.rfind(key, 0) == 0;
    EXPECT_TRUE(found) << key;
  }
}

TEST(HelpOverlay, FillsColumnsAsTheViewAllowsAndNothingOutsideIt) {
  const std::vector<std::string> lines(30, std::string(help_line_chars, 'W'));
  struct Case {
    int width, height;
    int box_width, box_height;  // 0: nothing drawn
  };
  // 30 lines: one column in a tall view, two in a short wide one, cut in
  // a short narrow one, nothing where not one line fits.
  for (const Case c : {Case{624, 520, 304, 496}, Case{624, 256, 600, 256}, Case{320, 256, 304, 256},
                       Case{300, 256, 0, 0}, Case{624, 31, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const int pitch = c.width + 4;
    std::vector<uint32_t> view(static_cast<std::size_t>(pitch) * (c.height + 1), 0xABCDEF);
    draw_help_overlay(lines, view.data(), pitch, c.width, c.height);
    int right = 0, bottom = 0;
    for (int y = 0; y <= c.height; ++y)
      for (int x = 0; x < pitch; ++x)
        if (view[static_cast<std::size_t>(y) * pitch + x] != 0xABCDEF) {
          right = std::max(right, x + 1);
          bottom = std::max(bottom, y + 1);
        }
    EXPECT_EQ(right, c.box_width);
    EXPECT_EQ(bottom, c.box_height);
  }
}

}  // namespace
}  // namespace brandlow
