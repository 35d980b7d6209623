// Models 9, 11 and 12: the five walk cases, visibility, attributes and the
// depth test of the two depth-tested lines.
#include "raster/lines.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <utility>
#include <vector>

#include "setup_fixture.h"

namespace brandlow::test {
namespace {

// Every walk case fits inside this target, and the visibility cases are built on these limits:
// column 32 and row 24 are the first ones outside.
constexpr int width = 32, height = 24;

// A line and the pixels expected of it. The walk leaves out its far end, so four columns of travel
// give four pixels; starts_at_b says that the walk, and with it the interpolation, runs from b to
// a.
struct WalkCase {
  const char* what;
  int ax, ay, bx, by;
  bool starts_at_b;
  std::vector<std::pair<int, int>> pixels;  // in walk order, from the start end
};

// Shared by both line models, so each case must give the same pixels with 8 and with 10 fraction
// bits in the minor step. For the steep case the third offset is 3 x 85 >> 8 = 0 in one and 3 x
// 341 >> 10 = 0 in the other. A new case needs the same check.
const std::vector<WalkCase>& walk_cases() {
  static const std::vector<WalkCase> cases = {
      {"shallow, row step 256 / 1024", 10, 10, 14, 11, false, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
      {"same row, right to left",
       20,
       20,
       10,
       20,
       true,
       {{10, 20}, {11, 20}, {12, 20}, {13, 20}, {14, 20}, {15, 20}, {16, 20}, {17, 20}, {18, 20}, {19, 20}}},
      {"coincident ends", 7, 7, 7, 7, false, {}},
      {"upward diagonal", 5, 9, 9, 5, false, {{5, 9}, {6, 8}, {7, 7}, {8, 6}}},
      {"downward diagonal", 2, 2, 5, 5, false, {{2, 2}, {3, 3}, {4, 4}}},
      {"same column, bottom to top", 6, 20, 6, 15, true, {{6, 15}, {6, 16}, {6, 17}, {6, 18}, {6, 19}}},
      // Column step trunc(2 x F / 6): the third pixel's offset 3 x 341 / 1024 is still 0.
      {"steep", 3, 2, 5, 8, false, {{3, 2}, {3, 3}, {3, 4}, {3, 5}, {4, 6}, {4, 7}}},
      // Negative row step: the offset rounds toward minus infinity.
      {"shallow rising, right to left",
       10,
       5,
       2,
       8,
       true,
       {{2, 8}, {3, 7}, {4, 7}, {5, 6}, {6, 6}, {7, 6}, {8, 5}, {9, 5}}},
  };
  return cases;
}

// Counts by depth, not colour, because a drawn pixel may be black. A line drawn at exactly the
// clear depth would go uncounted, so the tests keep their depths away from it.
int written(const TestTarget& t, uint32_t clear) {
  int n = 0;
  for (uint32_t c : t.depth) n += c != clear;
  return n;
}

TEST(Lines, GouraudWalkCases) {
  for (const WalkCase& c : walk_cases()) {
    SCOPED_TRACE(c.what);
    TestTarget t(width, height, depth_clear_float_bits);
    const float attr_a[4] = {0.0f, 0, 0, 0}, attr_b[4] = {120.0f, 240, 120, 60};
    draw_gouraud_line(t.target(), pack_point(c.ax, c.ay), pack_point(c.bx, c.by), attr_a, attr_b);
    // The exact count together with the check of each listed cell rules out stray pixels.
    ASSERT_EQ(written(t, depth_clear_float_bits), int(c.pixels.size()));
    // Interpolation follows the walk, so the ends swap when it starts at b: over ten pixels the
    // depth then runs 120, 108, down to 12.
    const float* s = c.starts_at_b ? attr_b : attr_a;
    const float* e = c.starts_at_b ? attr_a : attr_b;
    const float n = float(c.pixels.size());
    for (size_t k = 0; k < c.pixels.size(); ++k) {
      const auto [x, y] = c.pixels[k];
      EXPECT_NEAR(std::bit_cast<float>(t.cell(x, y)), s[0] + k * (e[0] - s[0]) / n, 1e-3f) << x << "," << y;
      // A channel is rounded to an integer, so it may lie half a step from the exact value; the
      // extra 1e-3 covers float error.
      EXPECT_NEAR(int(t.pixel(x, y) & 0xFF), s[1] + k * (e[1] - s[1]) / n, 0.5f + 1e-3f);
      EXPECT_EQ(t.pixel(x, y) >> 24, 0u);
    }
  }
}

TEST(Lines, MappedWalkCases) {
  const std::vector<uint32_t> image = index_image();
  for (const WalkCase& c : walk_cases()) {
    SCOPED_TRACE(c.what);
    TestTarget t(width, height, depth_clear_fixed);
    const LineEnd a{int16_t(c.ax), int16_t(c.ay), 0, MapCoords{0, 0}};
    const LineEnd b{int16_t(c.bx), int16_t(c.by), 100, MapCoords{0, 0}};
    draw_mapped_line(t.target(), a, b, image.data());
    ASSERT_EQ(written(t, depth_clear_fixed), int(c.pixels.size()));
    // Coincident ends give n = 0, which would divide by zero in the step below.
    if (c.pixels.empty()) continue;
    const int n = int(c.pixels.size());
    // Depth has 8 fraction bits and its step is truncated once, then multiplied up: for six pixels
    // 25600 / 6 = 4266, so the last one holds 5 x 4266 = 21330. The comparison can therefore be
    // exact.
    const int32_t step = (c.starts_at_b ? -100 : 100) * 256 / n;  // trunc toward zero
    for (int k = 0; k < n; ++k) {
      const auto [x, y] = c.pixels[k];
      EXPECT_EQ(int32_t(t.cell(x, y)), (c.starts_at_b ? 100 * 256 : 0) + k * step) << x << "," << y;
      EXPECT_EQ(t.pixel(x, y), image[0]);
    }
  }
}

// The minor-axis step has 8 fraction bits in the mapped line and 10 in the
// Gouraud line. From (1, 1) to (22, 6): n = 21, row step trunc(5 x 256 / 21)
// = 60, so pixel k sits (60 k) >> 8 rows down; at k = 17 that is 3, where
// the 10-bit step trunc(5 x 1024 / 21) = 243 gives (243 x 17) >> 10 = 4.
TEST(Lines, MinorStepFractionBitsOfEachLine) {
  const std::vector<uint32_t> image = index_image();
  TestTarget mapped(width, height, depth_clear_fixed), gouraud(width, height, depth_clear_float_bits);
  draw_mapped_line(mapped.target(), LineEnd{1, 1, 0, MapCoords{}}, LineEnd{22, 6, 0, MapCoords{}}, image.data());
  const float attr[4] = {1.0f, 9, 9, 9};
  draw_gouraud_line(gouraud.target(), pack_point(1, 1), pack_point(22, 6), attr, attr);
  for (int k = 0; k < 21; ++k) {
    EXPECT_TRUE(mapped.cell(1 + k, 1 + (60 * k >> 8)) != depth_clear_fixed) << k;
    EXPECT_TRUE(gouraud.cell(1 + k, 1 + (243 * k >> 10)) != depth_clear_float_bits) << k;
  }
  EXPECT_EQ(written(mapped, depth_clear_fixed), 21);
  EXPECT_EQ(written(gouraud, depth_clear_float_bits), 21);
  // Here k = 17, the column where the two precisions part: row 4 for the mapped line, row 5 for
  // the Gouraud line.
  EXPECT_NE(mapped.cell(18, 4), depth_clear_fixed);
  EXPECT_NE(gouraud.cell(18, 5), depth_clear_float_bits);
}

TEST(Lines, MappedCopiesNearestTexelWithWrap) {
  const std::vector<uint32_t> image = index_image();
  TestTarget t(width, height, depth_clear_fixed);
  // u from 510 to 514 on row 511: past column 511 the index wraps to 0.
  draw_mapped_line(t.target(), LineEnd{1, 1, 0, MapCoords{510, 511}}, LineEnd{5, 1, 0, MapCoords{514, 511}},
                   image.data());
  // Row 511 starts at 511 x 512 = 261632, so column 510 is index 262142. The wrap is over the
  // whole image: after 262143 comes 0, not the start of row 511.
  const uint32_t expected[] = {262142, 262143, 0, 1};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(t.pixel(1 + k, 1), image[expected[k]]) << k;
}

// An end outside the target drops the whole line instead of clipping it, even though the other
// end, (10, 10), is inside. The models differ only at column 0 and row 0, which the Gouraud line
// refuses and the mapped line accepts.
TEST(Lines, VisibilityOfEnds) {
  struct Case {
    int x, y;
    bool gouraud, mapped;
  };
  const Case cases[] = {{0, 5, false, true},         {5, 0, false, true},      {width - 1, 5, true, true},
                        {5, height - 1, true, true}, {width, 5, false, false}, {5, height, false, false},
                        {-1, 5, false, false},       {5, -3, false, false},    {1, 1, true, true}};
  const std::vector<uint32_t> image = index_image();
  for (const Case& c : cases) {
    // Either end alone must be enough to reject the line, so each case is also drawn with its ends
    // swapped.
    for (bool reversed : {false, true}) {
      const int ax = reversed ? 10 : c.x, ay = reversed ? 10 : c.y, bx = reversed ? c.x : 10,
                by = reversed ? c.y : 10;
      TestTarget g(width, height, depth_clear_float_bits);
      const float attr[4] = {1, 50, 50, 50};
      draw_gouraud_line(g.target(), pack_point(ax, ay), pack_point(bx, by), attr, attr);
      EXPECT_EQ(written(g, depth_clear_float_bits) > 0, c.gouraud) << c.x << "," << c.y;
      TestTarget m(width, height, depth_clear_fixed);
      draw_mapped_line(m.target(), LineEnd{int16_t(ax), int16_t(ay), 1, {}},
                       LineEnd{int16_t(bx), int16_t(by), 1, {}}, image.data());
      EXPECT_EQ(written(m, depth_clear_fixed) > 0, c.mapped) << c.x << "," << c.y;
    }
  }
}

TEST(Lines, GouraudChannelsRoundAndClamp) {
  struct Case {
    float value;
    uint32_t byte;
  };
  // Ties go to the even integer: 127.5 becomes 128, but 126.5 becomes 126. The value 1e20 does not
  // fit a 32-bit integer and must still give 255, and NaN must give 0.
  const Case cases[] = {{127.5f, 128}, {126.5f, 126}, {300.0f, 255},
                        {-5.0f, 0},    {1e20f, 255},  {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    TestTarget t(width, height, depth_clear_float_bits);
    const float attr[4] = {1, c.value, c.value, c.value};
    draw_gouraud_line(t.target(), pack_point(2, 2), pack_point(6, 2), attr, attr);
    // The multiplication repeats the byte in the three channels and leaves the fourth at 0: 128
    // gives 0x00808080.
    EXPECT_EQ(t.pixel(2, 2), c.byte * 0x010101u) << c.value;
  }
}

TEST(Lines, DepthTestKeepsNearestAndFirstOfEqual) {
  const std::vector<uint32_t> image = index_image();
  struct Case {
    int16_t second;
    bool replaces;
  };
  // Only a strictly smaller depth replaces, so the tie at 5 keeps the first line. Depth -300
  // checks that the comparison is signed: stored as -76800, it would look like a very far value if
  // read as unsigned.
  for (const Case& c : {Case{4, true}, Case{5, false}, Case{9, false}, Case{-300, true}}) {
    TestTarget g(width, height, depth_clear_float_bits);
    const float first[4] = {5, 10, 10, 10}, second[4] = {float(c.second), 200, 200, 200};
    draw_gouraud_line(g.target(), pack_point(2, 2), pack_point(6, 2), first, first);
    draw_gouraud_line(g.target(), pack_point(2, 2), pack_point(6, 2), second, second);
    EXPECT_EQ(g.pixel(3, 2), c.replaces ? 0x00C8C8C8u : 0x000A0A0Au) << c.second;

    TestTarget m(width, height, depth_clear_fixed);
    draw_mapped_line(m.target(), LineEnd{2, 2, 5, MapCoords{0, 0}}, LineEnd{6, 2, 5, MapCoords{0, 0}},
                     image.data());
    // Texel (7, 7) differs from the first line's (0, 0), so the colour tells which line won.
    draw_mapped_line(m.target(), LineEnd{2, 2, c.second, MapCoords{7, 7}},
                     LineEnd{6, 2, c.second, MapCoords{7, 7}}, image.data());
    EXPECT_EQ(m.pixel(3, 2), image[c.replaces ? 7 * 512 + 7 : 0]) << c.second;
    // The cell must agree with the colour: a losing line leaves 5 x 256 = 1280 in place, while the
    // winner at depth 4 stores 1024.
    EXPECT_EQ(int32_t(m.cell(3, 2)), (c.replaces ? c.second : 5) * 256);
  }
}

}  // namespace
}  // namespace brandlow::test
