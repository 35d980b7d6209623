/*
 * Compares what the drawing routines write with small pictures worked out in advance. Most cases
 * draw on a fresh Canvas, whose written() turns the non-zero words into a set of points. It scans
 * the full pitch, not just the drawable columns, so a pixel written past the width appears as an
 * extra point. The text test fills the canvas first and therefore compares the words themselves.
 */
#include "draw2d/draw_kit.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "draw2d/panel_font.h"

namespace brandlow {
namespace {

using Pixels = std::set<std::pair<int, int>>;  // (x, y)

constexpr uint32_t pitch = 24;
constexpr uint32_t columns = 20;  // the last four pixels of each row belong to others
constexpr uint32_t rows = 12;
// Must not be 0, since written() takes a zero word as untouched.
constexpr uint32_t ink = 0x0012AB34;

// bits has to be declared before context, which takes its address during construction. A copied
// Canvas would still draw into the first one's words.
struct Canvas {
  std::vector<uint32_t> bits = std::vector<uint32_t>(pitch * rows, 0);
  DrawContext context{bits.data(), pitch, ink, rows, columns};

  Pixels written() const {
    Pixels p;
    for (uint32_t y = 0; y < rows; ++y)
      for (uint32_t x = 0; x < pitch; ++x)
        if (bits[y * pitch + x] != 0) p.insert({static_cast<int>(x), static_cast<int>(y)});
    return p;
  }
};

TEST(DrawKit, SpanIsHalfOpenExceptWhenEmpty) {
  const struct {
    int xa, xb;
    Pixels expected;
  } cases[] = {
      {2, 5, {{2, 3}, {3, 3}, {4, 3}}},
      {5, 2, {{2, 3}, {3, 3}, {4, 3}}},
      {7, 7, {{7, 3}}},
      {0, 1, {{0, 3}}},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    draw_span(canvas.context, 3, c.xa, c.xb);
    EXPECT_EQ(canvas.written(), c.expected) << c.xa << ".." << c.xb;
  }
}

// Worked through the 16.16 steps by hand: the run is split over
// |ya - yb| + 1 rows, so the last row stops short of the far end point.
TEST(DrawKit, LineSplitsTheRunOverOneRowMore) {
  // Nine columns over five rows make 1.8 per row: the borders 0, 1.8, 3.6, 5.4, 7.2 and 9 round to
  // 0, 2, 4, 5, 7 and 9, so the middle row gets one pixel and the others two.
  const Pixels down_right = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 3}, {6, 3}, {7, 4}, {8, 4}};
  const Pixels down_left = {{7, 0}, {8, 0}, {5, 1}, {6, 1}, {4, 2}, {2, 3}, {3, 3}, {0, 4}, {1, 4}};
  const struct {
    int xa, ya, xb, yb;
    Pixels expected;
  } cases[] = {
      {9, 4, 0, 0, down_right},
      {0, 0, 9, 4, down_right},  // the end points are ordered first
      {0, 4, 9, 0, down_left},
      {9, 0, 0, 4, down_left},
      {3, 1, 3, 4, {{3, 1}, {3, 2}, {3, 3}, {3, 4}}},
      {1, 6, 4, 6, {{1, 6}, {2, 6}, {3, 6}}},
      {5, 5, 5, 5, {{5, 5}}},
      // Steep: 2 columns over 4 rows, each row one pixel.
      {2, 0, 4, 3, {{2, 0}, {2, 1}, {3, 2}, {3, 3}}},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    draw_line(canvas.context, c.xa, c.ya, c.xb, c.yb);
    EXPECT_EQ(canvas.written(), c.expected) << c.xa << "," << c.ya << " -> " << c.xb << "," << c.yb;
  }
}

TEST(DrawKit, FrameIsAClosedOutline) {
  const struct { int x0, y0, x1, y1; } cases[] = {{2, 2, 5, 4}, {0, 0, 19, 11}, {4, 3, 5, 4}, {6, 6, 6, 9}};
  for (const auto& c : cases) {
    Canvas canvas;
    draw_frame(canvas.context, c.x0, c.y0, c.x1, c.y1);
    Pixels expected;
    // Both corners belong to the frame, unlike the far end of a span; equal x values give a single
    // column.
    for (int x = c.x0; x <= c.x1; ++x) expected.insert({{x, c.y0}, {x, c.y1}});
    for (int y = c.y0; y <= c.y1; ++y) expected.insert({{c.x0, y}, {c.x1, y}});
    EXPECT_EQ(canvas.written(), expected) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    // written() only shows that a pixel is not 0, so the colour is checked once here.
    EXPECT_EQ(canvas.bits[c.y0 * pitch + c.x0], ink);
  }
}

TEST(DrawKit, DrawingOutsideTheTargetIsSkipped) {
  Canvas canvas;
  draw_span(canvas.context, -1, 0, 5);
  draw_span(canvas.context, rows, 0, 5);
  draw_line(canvas.context, -40, 2, 100, 2);
  draw_line(canvas.context, 3, -100, 3, 100);
  // The ends lie 4294967294 columns apart, more than a signed 32-bit difference can hold.
  draw_line(canvas.context, -2147483647, -5, 2147483647, 50);
  Pixels expected;
  for (int x = 0; x < static_cast<int>(columns); ++x) expected.insert({x, 2});
  for (int y = 0; y < static_cast<int>(rows); ++y) expected.insert({3, y});
  Pixels got = canvas.written();
  // Only containment is asked, so pixels added by the far diagonal would not fail here.
  for (const auto& p : expected) EXPECT_TRUE(got.count(p)) << p.first << "," << p.second;
  // Columns past the bitmap's width, inside the pitch, stay untouched.
  for (const auto& p : got) EXPECT_LT(p.first, static_cast<int>(columns)) << p.first << "," << p.second;
}

TEST(DrawKit, TextWritesWhiteInkAndLeavesTheBackground) {
  Canvas canvas;
  // A non-zero background reveals glyph pixels that are written although they are not ink.
  for (auto& p : canvas.bits) p = 0x00445566;
  draw_text(3, -2, "A\xDB", canvas.bits.data(), pitch, rows);
  for (int y = 0; y < static_cast<int>(rows); ++y) {
    for (int x = 0; x < static_cast<int>(pitch); ++x) {
      // The text starts two rows above the canvas, so canvas row 0 shows glyph row 2 and row 11
      // shows glyph row 13.
      const int r = y + 2;
      bool is_ink = false;
      if (x >= 3 && x < 11) is_ink = glyph_ink('A', x - 3, r);
      if (x >= 11 && x < 19) is_ink = glyph_ink(0xDB, x - 11, r);
      ASSERT_EQ(canvas.bits[y * pitch + x], is_ink ? text_white : 0x00445566u) << x << "," << y;
    }
  }
  // The full block is ink in every pixel, so the second glyph starts 8 in.
  EXPECT_EQ(canvas.bits[0 * pitch + 11], text_white);
  EXPECT_EQ(canvas.bits[11 * pitch + 18], text_white);
}

}  // namespace
}  // namespace brandlow
