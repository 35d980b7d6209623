/*
 * Checks how the button panel is drawn, both against a full reference image and by reading single
 * pixels at places worked out from the row rectangles. A test fills a Panel with a junk colour,
 * draws a ButtonTable into it and compares the pixels. The table carries what the picture depends
 * on, so a test changes a value there and draws again to see the new look. The armed frame is a
 * separate drawing step on top of a finished panel, and the next redraw removes it.
 */
#include "ui/button_panel.h"

#include <gtest/gtest.h>

#include <vector>

#include "draw2d/draw_kit.h"
#include "draw2d/panel_font.h"

namespace brandlow {
namespace {

// Pixels are compared as whole 32-bit words, so the top byte has to be zero as well as the colour
// right.
constexpr uint32_t black = 0x00000000;
constexpr uint32_t green = 0x0000FF00;
constexpr uint32_t white = 0x00FFFFFF;

// The starting fill is none of the three panel colours, so a pixel that the redraw leaves
// untouched fails the comparison.
struct Panel {
  std::vector<uint32_t> bits = std::vector<uint32_t>(panel_width * panel_height, 0x12345678);
  uint32_t at(int x, int y) const { return bits[y * panel_width + x]; }
};

// Both corners belong to the rectangle: with x0 = 2 and x1 = 85 the frame is 84 pixels wide.
bool on_frame(const ButtonRecord& r, int x, int y) {
  const bool in_x = x >= r.x0 && x <= r.x1, in_y = y >= r.y0 && y <= r.y1;
  return (in_x && (y == r.y0 || y == r.y1)) || (in_y && (x == r.x0 || x == r.x1));
}

// The panel as it must look, built pixel by pixel from the
// table and the glyphs: black, green frames, white label and value ink.
std::vector<uint32_t> expected_panel(const ButtonTable& table) {
  std::vector<uint32_t> image(panel_width * panel_height, black);
  for (int row = 0; row < button_count; ++row) {
    const ButtonRecord& r = table.rows[row];
    for (int y = r.y0; y <= r.y1; ++y)
      for (int x = r.x0; x <= r.x1; ++x)
        if (on_frame(r, x, y)) image[y * panel_width + x] = green;
    // Writes ink only, so the blank part of a glyph keeps what lies beneath. Glyph row 0 falls on
    // the frame's top border, and ink there replaces green because the text comes after the frame.
    const auto put_text = [&](int x, const char* text) {
      for (int i = 0; text[i] != '\0'; ++i)
        for (int gy = 0; gy < glyph_height; ++gy)
          for (int gx = 0; gx < glyph_width; ++gx)
            if (glyph_ink(static_cast<uint8_t>(text[i]), gx, gy))
              image[(r.y0 + gy) * panel_width + x + 8 * i + gx] = white;
    };
    put_text(r.x0 + 3, r.label);
    // Rows without value labels show no value; for the others the value is the index, so it must
    // stay below the row's value_count.
    if (r.value_labels != nullptr) put_text(r.x0 + 93, r.value_labels[r.value]);
  }
  return image;
}

TEST(ButtonPanel, RedrawShowsFramesLabelsAndValues) {
  ButtonTable table;
  Panel panel;
  redraw_button_panel(table, panel.bits.data());
  EXPECT_EQ(panel.bits, expected_panel(table));

  // Some values moved: the redraw follows the table.
  advance_button(table, static_cast<int>(Button::cur_object));
  advance_button(table, static_cast<int>(Button::edit_mesh));
  advance_button(table, static_cast<int>(Button::edit_mesh));
  // Draws over the first picture, so ink left from an old value would show up as a difference.
  redraw_button_panel(table, panel.bits.data());
  EXPECT_EQ(panel.bits, expected_panel(table));
}

TEST(ButtonPanel, FramesAreGreenAndLabelsStartThreeIn) {
  const ButtonTable table;
  Panel panel;
  redraw_button_panel(table, panel.bits.data());
  for (int row = 0; row < button_count; ++row) {
    const ButtonRecord& r = table.rows[row];
    SCOPED_TRACE(row);
    EXPECT_EQ(panel.at(r.x0, r.y1), green);
    EXPECT_EQ(panel.at(r.x1, r.y1), green);
    EXPECT_EQ(panel.at(r.x1, r.y0), green);
    EXPECT_EQ(panel.at(r.x0, r.y0 + 9), green);
    for (int y = r.y0 + 1; y < r.y1; ++y) {
      EXPECT_EQ(panel.at(r.x0 + 1, y), black);
      EXPECT_EQ(panel.at(r.x0 + 2, y), black);
    }
  }
  // The "r" of "rotary" sits in columns x0 + 3 .. x0 + 10.
  bool any_ink = false;
  // Row 0 starts at (2, 2), so its first character cell covers columns 5 to 12 and rows 2 to 17.
  for (int y = 2; y < 18; ++y)
    for (int x = 5; x < 13; ++x) any_ink |= panel.at(x, y) == white;
  EXPECT_TRUE(any_ink);
}

TEST(ButtonPanel, ValueLabelWithALeadingSpaceStartsEightIn) {
  ButtonTable table;
  ButtonRecord& segs = table.row(Button::lp_segs_cn);
  for (uint8_t value : {uint8_t{0}, uint8_t{2}}) {
    segs.value = value;
    Panel panel;
    redraw_button_panel(table, panel.bits.data());
    const int left = segs.x0 + 93;
    const char digit = value == 0 ? '2' : '8';
    bool digit_ink = false;
    for (int y = segs.y0; y < segs.y0 + 16; ++y) {
      // The leading space takes up the first cell, eight black columns, and the digit follows in
      // the second.
      for (int x = left; x < left + 8; ++x) EXPECT_EQ(panel.at(x, y), black) << x << "," << y;
      for (int x = 0; x < 8; ++x) {
        const bool ink = glyph_ink(static_cast<uint8_t>(digit), x, y - segs.y0);
        EXPECT_EQ(panel.at(left + 8 + x, y), ink ? white : black);
        digit_ink |= ink;
      }
    }
    // Guards against a blank glyph, with which the pixel comparisons above would pass without
    // showing a digit.
    EXPECT_TRUE(digit_ink);
  }
}

TEST(ButtonPanel, ArmedFrameIsASecondFrameUntilTheNextRedraw) {
  ButtonTable table;
  Panel panel;
  redraw_button_panel(table, panel.bits.data());
  const ButtonRecord& r = table.row(Button::speed);
  draw_armed_frame(table, static_cast<int>(Button::speed), panel.bits.data());
  // The second frame lies two pixels inside the first, with a black column left between them.
  for (int x = r.x0 + 2; x <= r.x1 - 2; ++x) EXPECT_EQ(panel.at(x, r.y1 - 2), green) << x;
  for (int y = r.y0 + 2; y <= r.y1 - 2; ++y) {
    EXPECT_EQ(panel.at(r.x0 + 2, y), green) << y;
    EXPECT_EQ(panel.at(r.x1 - 2, y), green) << y;
    EXPECT_EQ(panel.at(r.x0 + 1, y), black) << y;
  }
  // Its state is not what the look depends on.
  EXPECT_EQ(r.state, 0);
  // Both numbers lie just outside the buttons: -1 comes before the first, and button_count is the
  // index of the terminator row.
  draw_armed_frame(table, -1, panel.bits.data());
  draw_armed_frame(table, button_count, panel.bits.data());
  redraw_button_panel(table, panel.bits.data());
  EXPECT_EQ(panel.bits, expected_panel(table));
}

}  // namespace
}  // namespace brandlow
