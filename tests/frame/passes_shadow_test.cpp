#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/estimates.h"
#include "frame/passes.h"
#include "passes_test_buffers.h"

namespace brandlow {
namespace {

constexpr uint32_t floor_grey = 0x00C8C8C8;     // 200 per channel
constexpr uint32_t shadowed_grey = 0x00191919;  // 200 - 175; the fourth byte saturates at 0

struct ShadowView : ::testing::Test {
  static constexpr int32_t width = 40, height = 30;
  GuardedBuffer<uint32_t> frame{width * height, floor_grey, 0xA5A5A5A5u};
  GuardedBuffer<uint8_t> mask{width * height, 0, 0x5A};
  RasterTarget target{frame.data(), nullptr, width, height, width};
  uint32_t pixel(int x, int y) { return frame.data()[y * width + x]; }
  void fill(PackedPoint a, PackedPoint b, PackedPoint c) {
    const PackedPoint p[3] = {a, b, c};
    fill_shadow_triangle(target, mask.data(), p);
  }
  int shadowed_count() {
    return static_cast<int>(std::count(frame.data(), frame.data() + width * height, shadowed_grey));
  }
};

TEST_F(ShadowView, OverlappingShadowsDarkenOnce) {
  // Two rectangles of two triangles each; they overlap on columns 10..19 of
  // rows 10..19.
  fill(pack_point(0, 5), pack_point(20, 5), pack_point(0, 20));
  fill(pack_point(20, 5), pack_point(20, 20), pack_point(0, 20));
  fill(pack_point(10, 10), pack_point(30, 10), pack_point(10, 25));
  fill(pack_point(30, 10), pack_point(30, 25), pack_point(10, 25));
  EXPECT_EQ(pixel(15, 15), shadowed_grey);  // in both
  EXPECT_EQ(pixel(5, 7), shadowed_grey);    // first only
  EXPECT_EQ(pixel(25, 22), shadowed_grey);  // second only
  EXPECT_EQ(pixel(25, 7), floor_grey);      // neither
  EXPECT_EQ(pixel(20, 15), shadowed_grey);  // the second one's columns 10..29
  EXPECT_EQ(pixel(30, 15), floor_grey);     // right ends are exclusive
  // 15 rows x 20 columns plus 15 x 20, minus the 10 x 10 overlap.
  EXPECT_EQ(shadowed_count(), 300 + 300 - 100);
  EXPECT_TRUE(frame.margins_intact());
  EXPECT_TRUE(mask.margins_intact());
}

TEST_F(ShadowView, ClipsToTheViewAndNeverShadowsRowZero) {
  struct Case {
    float ax, ay, bx, by, cx, cy;
    int shadowed;         // expected count, or -1 for any
    bool fills_rows_1_2;  // a span from left of the view to right of it
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {-1000, -5, 1000, -5, 1000, 30, -1, true},
      {-30000, 0, 30000, 0, 0, 30000, width * (height - 1), true},  // 16-bit extremes
      {-5, -5, -1, -9, -3, 20, 0, false},                           // all x negative: skipped
      {5, -5, 9, -1, 30, -20, 0, false},                            // all y negative: skipped
      {nan, 3, 50, nan, 1e30f, -1e30f, -1, false},                  // NaN and out of range saturate
      {5, 5, 15, 5, 10, 5, 0, false},                               // flat: no rows
  };
  for (const Case& c : cases) {
    std::fill(frame.data(), frame.data() + width * height, floor_grey);
    std::fill(mask.data(), mask.data() + width * height, uint8_t{0});
    fill(pack_point(c.ax, c.ay), pack_point(c.bx, c.by), pack_point(c.cx, c.cy));
    for (int x = 0; x < width; ++x) ASSERT_EQ(pixel(x, 0), floor_grey) << c.ax;
    if (c.fills_rows_1_2) {
      for (int y = 1; y < 3; ++y) {
        for (int x = 0; x < width; ++x) ASSERT_EQ(pixel(x, y), shadowed_grey) << x << "," << y;
      }
    }
    if (c.shadowed >= 0) {
      EXPECT_EQ(shadowed_count(), c.shadowed) << c.ax << "," << c.ay;
    }
    EXPECT_TRUE(frame.margins_intact());
    EXPECT_TRUE(mask.margins_intact());
  }
}

TEST(ShadowVertex, ProjectsAlongTheLightRay) {
  struct Case {
    Vec3 p;
    ShadowSetup setup;
  };
  const Case cases[] = {
      {{10, 20, 0}, {{0, 0, -1000}, {0, 0, 1, 0}, {100, 50}}},
      {{-37.3f, 81.9f, 40.2f}, {{-500, -500, -900}, {0.40825f, 0.40825f, 0.8165f, 0}, {300, 200}}},
      {{120, -64, -88}, {{-500, -500, -900}, {0.2f, 0.7f, 0.3f, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    const float* l = c.setup.light_position;
    const float* P = c.setup.shadow_plane;
    const double dx = c.p.x - l[0], dy = c.p.y - l[1], dz = c.p.z - l[2];
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double d[3] = {dx / length, dy / length, dz / length};
    const double pp = P[0] * c.p.x + P[1] * c.p.y + P[2] * c.p.z;
    const double pd = P[0] * d[0] + P[1] * d[1] + P[2] * d[2];
    const double sx = pp * d[0] + pd * c.p.x, sy = pp * d[1] + pd * c.p.y;
    // The estimate may move the result by its relative error; the cases keep
    // clear of rounding boundaries by more than that.
    const double slack_x = std::fabs(sx) * estimate_relative_error + 1e-3;
    const double slack_y = std::fabs(sy) * estimate_relative_error + 1e-3;
    ASSERT_LT(slack_x, std::fabs(std::fabs(sx - std::floor(sx)) - 0.5));
    ASSERT_LT(slack_y, std::fabs(std::fabs(sy - std::floor(sy)) - 0.5));
    const PackedPoint s = shadow_vertex(c.p, c.setup);
    EXPECT_EQ(packed_x(s), std::nearbyint(sx) + c.setup.view_centre[0]);
    EXPECT_EQ(packed_y(s), std::nearbyint(sy) + c.setup.view_centre[1]);
  }
}

TEST_F(ShadowView, DrawShadowsClearsTheMaskAndWalksEveryFace) {
  std::fill(mask.data(), mask.data() + width * height, uint8_t{1});
  const Vec3 vertices[5] = {{-20, -15, 0}, {20, -15, 0}, {-20, 15, 0}, {20, 15, 0}, {0, 0, 0}};
  const Face faces[3] = {{0, 1, 2}, {1, 3, 2}, {0, 1, 9}};  // the last indexes past the vertices
  // A light far behind the viewer and the screen plane: the shadow is the
  // face itself, centred.
  const ShadowSetup setup{{0, 0, -1e6f}, {0, 0, 1, 0}, {20, 15}};
  draw_shadows(target, mask.data(), PassMesh{vertices, 5, faces, 0}, setup);
  EXPECT_EQ(std::count(mask.data(), mask.data() + width * height, 0), width * height);
  EXPECT_EQ(shadowed_count(), 0);
  draw_shadows(target, mask.data(), PassMesh{vertices, 5, faces, 3}, setup);
  EXPECT_EQ(shadowed_count(), width * (height - 1));  // everything but row 0
  EXPECT_TRUE(frame.margins_intact());
  EXPECT_TRUE(mask.margins_intact());
}

}  // namespace
}  // namespace brandlow
