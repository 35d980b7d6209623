#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "frame/passes.h"
#include "passes_test_buffers.h"

namespace brandlow {
namespace {

constexpr float cleared = 6000.1f;

struct DepthView : ::testing::Test {
  static constexpr int32_t width = 24, height = 16;
  GuardedBuffer<float> nearest{width * height, cleared, -77.0f};
  GuardedBuffer<float> layers{4 * width * height + 4, cleared, -77.0f};  // +4 keeps 16-byte records aligned
  float* records() {
    return reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(layers.data()) + 15) & ~uintptr_t{15});
  }
  float* record(int x, int y) { return records() + 4 * (y * width + x); }
  float depth(int x, int y) { return nearest.data()[y * width + x]; }
  void run(const std::vector<Vec3>& vertices, const std::vector<Face>& faces) {
    const PassMesh mesh{vertices.data(), static_cast<uint32_t>(vertices.size()), faces.data(),
                        static_cast<uint32_t>(faces.size())};
    nearest_depth_pass(mesh, nearest.data(), width, height);
    four_depth_pass(mesh, records(), width, height);
  }
};

// A triangle at constant depth z whose bounding box is (x0, y0)..(x1, y1).
void add_flat_triangle(std::vector<Vec3>& vertices, std::vector<Face>& faces, float x0, float y0, float x1,
                       float y1, float z) {
  const uint16_t base = static_cast<uint16_t>(vertices.size());
  vertices.push_back({x0, y0, z});
  vertices.push_back({x1, y0, z});
  vertices.push_back({x0, y1, z});
  faces.push_back({base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
}

TEST_F(DepthView, FiveSurfacesKeepTheFourNearestSorted) {
  std::vector<Vec3> vertices;
  std::vector<Face> faces;
  for (float z : {50.0f, 10.0f, 40.0f, 20.0f, 30.0f}) add_flat_triangle(vertices, faces, 0, 0, 60, 60, z);
  add_flat_triangle(vertices, faces, 0, 0, 60, 12, -1.0f);  // only rows up to 11: row 12 keeps five
  run(vertices, faces);
  EXPECT_EQ(depth(5, 13), 10.0f);
  const float* r = record(5, 13);
  EXPECT_EQ((std::vector<float>(r, r + 4)), (std::vector<float>{10, 20, 30, 40}));
  const float* top = record(5, 3);
  EXPECT_EQ((std::vector<float>(top, top + 4)), (std::vector<float>{-1, 10, 20, 30}));
  EXPECT_EQ(depth(5, 3), -1.0f);
  // Row 0 is never written.
  EXPECT_EQ(depth(5, 0), cleared);
  EXPECT_EQ(record(5, 0)[0], cleared);
  EXPECT_TRUE(nearest.margins_intact());
  EXPECT_TRUE(layers.margins_intact());
}

TEST_F(DepthView, FewerSurfacesLeaveTheClearValueBehind) {
  std::vector<Vec3> vertices;
  std::vector<Face> faces;
  add_flat_triangle(vertices, faces, 0, 0, 60, 60, 8.0f);
  add_flat_triangle(vertices, faces, 0, 0, 60, 60, 3.0f);
  run(vertices, faces);
  const float* r = record(2, 2);
  EXPECT_EQ((std::vector<float>(r, r + 4)), (std::vector<float>{3, 8, cleared, cleared}));
}

TEST_F(DepthView, SpanAcrossTheWholeViewFillsEveryColumn) {
  std::vector<Vec3> vertices;
  std::vector<Face> faces;
  add_flat_triangle(vertices, faces, -500, 2, 5000, 2000, 7.0f);
  run(vertices, faces);
  for (int x = 0; x < width; ++x) {
    ASSERT_EQ(depth(x, 3), 7.0f) << x;
    ASSERT_EQ(record(x, 3)[0], 7.0f) << x;
  }
  EXPECT_EQ(depth(0, 1), cleared);  // above the triangle
  EXPECT_TRUE(nearest.margins_intact());
  EXPECT_TRUE(layers.margins_intact());
}

TEST_F(DepthView, DepthFollowsTheSurface) {
  // z = x across the triangle, entering from left of the view.
  const std::vector<Vec3> vertices = {{-10, 0, -10}, {40, 0, 40}, {-10, 40, -10}};
  run(vertices, {{0, 1, 2}});
  for (int x : {0, 5, 11}) EXPECT_NEAR(depth(x, 4), static_cast<float>(x), 1.5f) << x;
  EXPECT_LT(depth(3, 4), depth(9, 4));
}

TEST_F(DepthView, HostileVerticesStayInsideTheView) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<Vec3> vertices = {{nan, 3, 1},         {50, nan, 2},    {1e30f, -1e30f, 3},
                                      {-40000, -40000, 1}, {40000, 0, nan}, {0, 40000, inf},
                                      {5, 5, 1},           {5, 5, 1},       {5, 5, 1}};
  const std::vector<Face> faces = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 4, 8}, {1, 2, 65000}};
  run(vertices, faces);
  EXPECT_TRUE(nearest.margins_intact());
  EXPECT_TRUE(layers.margins_intact());
  for (int i = 0; i < width * height; ++i) {
    const float* r = records() + 4 * i;
    ASSERT_TRUE(r[0] <= r[1] && r[1] <= r[2] && r[2] <= r[3]) << i;  // still sorted, no NaN stored
  }
}

TEST(InsertDepth4, SimdMatchesScalarTwin) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> value(-10.0f, 10.0f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int i = 0; i < 20000; ++i) {
    alignas(16) float simd[4];
    float scalar[4];
    for (float& r : simd) r = value(random);
    if (i % 2 == 0) std::sort(simd, simd + 4);  // sorted records as in the pass, and arbitrary ones
    if (i % 97 == 0) simd[random() % 4] = nan;
    std::copy(simd, simd + 4, scalar);
    const float z = i % 101 == 0 ? nan : (i % 7 == 0 ? simd[random() % 4] : value(random));
    insert_depth4(simd, z);
    insert_depth4_scalar(scalar, z);
    for (int k = 0; k < 4; ++k) {
      ASSERT_TRUE(simd[k] == scalar[k] || (std::isnan(simd[k]) && std::isnan(scalar[k]))) << i << " " << k;
    }
  }
}

}  // namespace
}  // namespace brandlow
