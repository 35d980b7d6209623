// The span operations of the float families: ordering, empty spans, the
// band's rows and columns, and the values after the left clip.
#include <gtest/gtest.h>

#include "phong_fixture.h"

namespace brandlow::test {
namespace {

TEST(PhongSpans, ColumnsDrawnByOrderBandAndClip) {
  struct Case {
    const char* what;
    int32_t a, b, row;
    Band band;
    int32_t first, limit;  // columns expected drawn
  };
  const Band whole{0, 8, 0, 32};
  const Case cases[] = {
      {"one pixel", 3, 4, 2, whole, 3, 4},
      {"reversed ends", 4, 3, 2, whole, 3, 4},
      {"equal columns", 5, 5, 2, whole, 0, 0},
      {"left clip at column 0", -10, 10, 2, whole, 0, 10},
      {"right clip at the band", 10, 30, 2, Band{0, 8, 0, 20}, 10, 20},
      {"left clip at the band", 2, 30, 2, Band{0, 8, 16, 32}, 16, 30},
      {"right of the band", 20, 30, 2, Band{0, 8, 0, 20}, 0, 0},
      {"left of the band", 2, 16, 2, Band{0, 8, 16, 32}, 0, 0},
      {"row past the band", 2, 16, 5, Band{0, 4, 0, 32}, 0, 0},
      {"row above the band", 2, 16, 3, Band{4, 8, 0, 32}, 0, 0},
      {"row past the view", 2, 16, 8, Band{0, 100, 0, 32}, 0, 0},
  };
  const PixelLightTable lights = startup_lights();
  const std::vector<uint32_t> white = uniform_image(0x00FFFFFF);
  for (FloatModel m : all_float_models) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      FloatTarget t(32, 8, cells_of(m));
      const bool depth_tested = m == FloatModel::phong || m == FloatModel::phong_textured;
      // Depth-tested: depth 0 at end a, 100 at end b. See-through: every
      // layer matches, so even the weighted pixel is bright.
      t.fill_depth(depth_tested ? depth_clear_float : 50.0f);
      const float depth_b = depth_tested ? 100.0f : 50.0f;
      const FloatSpanEnd a{c.a,
                           {_mm_set_ps(0, -1, 0, 0), _mm_set_ps(0, 100, 100, depth_tested ? 0.0f : 50.0f)}};
      const FloatSpanEnd b{c.b, {_mm_set_ps(0, -1, 0, 0), _mm_set_ps(0, 100, 100, depth_b)}};
      draw_span(m, t.target(), c.band, c.row, a, b, white.data(), lights);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x)
          EXPECT_EQ(t.pixel(x, y) != 0, y == c.row && x >= c.first && x < c.limit)
              << "model " << int(m) << " at " << x << "," << y;
      if (depth_tested && c.limit > c.first) {
        // The first visible pixel has the depth it would have had unclipped.
        const int32_t left = std::min(c.a, c.b);
        const float step = 100.0f / float(c.b - c.a);
        const float at_first = c.a < c.b ? (c.first - left) * step : 100.0f + (c.first - left) * step;
        EXPECT_NEAR(t.depth_at(c.first, c.row), at_first, 1e-3f);
      }
    }
  }
}

}  // namespace
}  // namespace brandlow::test
