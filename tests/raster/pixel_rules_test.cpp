// The per-pixel rules every rasterizer shares: the depth tests, the view
// bounds and the view pixel of a screen position.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "raster/raster.h"

namespace brandlow {
namespace {

// Runs nearer_fixed, nearer_float, view_pixel and within_view over small tables of chosen cases.
// The depth helpers update the cell they are given, so each case works on its own copy and checks
// both the returned flag and the value left behind. The position cases all use a view 8 wide and 6
// high.
TEST(PixelRules, DepthTestsKeepTheFirstOfEqualDepthsAndRefuseNaN) {
  struct FixedCase {
    int32_t cell;
    int32_t depth;
    bool written;
  };
  const FixedCase fixed_cases[] = {
      {static_cast<int32_t>(depth_clear_fixed), 100, true}, {100, 100, false}, {100, 101, false},
      {-5, -6, true},  // the cells compare signed
      {-5, 3, false},
  };
  for (const FixedCase& c : fixed_cases) {
    int32_t cell = c.cell;
    EXPECT_EQ(nearer_fixed(cell, from_raw<Fixed24_8>(c.depth)), c.written) << c.cell << " " << c.depth;
    EXPECT_EQ(cell, c.written ? c.depth : c.cell);
  }
  struct FloatCase {
    float stored, depth;
    bool written;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const FloatCase float_cases[] = {
      {depth_clear_float, 1.5f, true}, {1.5f, 1.5f, false}, {1.5f, 2.0f, false}, {1.5f, nan, false},
      {-1.0f, -2.0f, true},
  };
  for (const FloatCase& c : float_cases) {
    float cell = c.stored;
    EXPECT_EQ(nearer_float(cell, c.depth), c.written) << c.stored << " " << c.depth;
    // For the NaN case this expects the stored 1.5, so the comparison never has NaN on either
    // side, where equality would always fail.
    EXPECT_EQ(cell, c.written ? c.depth : c.stored);
  }
}

TEST(PixelRules, ViewPixelRoundsToNearestEvenAndLeavesNaNOutside) {
  struct Case {
    float x, y;
    bool inside;
    int32_t px, py;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Ties go to the even neighbour: 2.5 gives column 2, 3.5 gives row 4, and 7.5 gives 8, one past
  // the last column.
  const Case cases[] = {
      {0.0f, 0.0f, true, 0, 0},  {2.5f, 3.5f, true, 2, 4},    {7.4f, 4.6f, true, 7, 5},
      {7.5f, 1.0f, false, 8, 1}, {-0.6f, 1.0f, false, -1, 1}, {1.0f, 5.5f, false, 1, 6},
      {nan, 1.0f, false, 0, 0},  {1.0f, nan, false, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t x = 0, y = 0;
    EXPECT_EQ(view_pixel(c.x, c.y, 8, 6, x, y), c.inside) << c.x << " " << c.y;
    // The px and py of an outside case are not compared; only the refusal counts.
    if (c.inside) {
      EXPECT_EQ(x, c.px);
      EXPECT_EQ(y, c.py);
    }
  }
  struct Bounds {
    int32_t x, y, first;
    bool inside;
  };
  // The lower bound applies to both axes: with first 1, (0, 3) fails on x and (3, 0) on y.
  const Bounds bounds[] = {{1, 1, 1, true}, {0, 3, 1, false}, {3, 0, 1, false},
                           {7, 5, 0, true}, {8, 5, 0, false}, {7, 6, 0, false}};
  for (const Bounds& b : bounds)
    EXPECT_EQ(within_view(b.x, b.y, b.first, 8, 6), b.inside) << b.x << " " << b.y << " " << b.first;
}

}  // namespace
}  // namespace brandlow
