/*
 * Checks a pass that keeps the nearest depth per pixel and one that keeps the four nearest in
 * ascending order. The fixture draws one mesh through both passes into guarded buffers, and its
 * tests then read single pixels and the margins. The band and row tests fill buffers of their own,
 * because they compare several runs bit for bit: a band against the whole view, and the passes
 * against a plain per-pixel loop. The last test sets the SIMD insertion against its scalar twin on
 * random records.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "frame/passes.h"
#include "frame/passes_walk.h"
#include "passes_test_buffers.h"

namespace brandlow {
namespace {

// Larger than the finite z values drawn here, so a drawn surface replaces it and unused layers
// sort behind the used ones.
constexpr float cleared = 6000.1f;

struct DepthView : ::testing::Test {
  static constexpr int32_t width = 24, height = 16;
  static constexpr Band whole_view{0, height, 0, width};
  // The guard -77 is not the z of any vertex in these tests, so a stray depth write changes the
  // margin visibly.
  GuardedBuffer<float> nearest{width * height, cleared, -77.0f};
  GuardedBuffer<float> layers{4 * width * height + 4, cleared, -77.0f};  // +4 keeps 16-byte records aligned
  float* records() {
    // Adding 15 and clearing the low four bits rounds the address up to a multiple of 16. An
    // address ending in 4 moves 12 bytes, or three floats, which the four spare floats cover; an
    // aligned one stays put.
    return reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(layers.data()) + 15) & ~uintptr_t{15});
  }
  // A pixel takes four consecutive floats: (5, 13) is pixel 13 * 24 + 5 = 317, so its record
  // starts at float 1268.
  float* record(int x, int y) { return records() + 4 * (y * width + x); }
  float depth(int x, int y) { return nearest.data()[y * width + x]; }
  void run(const std::vector<Vec3>& vertices, const std::vector<Face>& faces) {
    // The mesh only points into the two vectors, so they must stay alive and unresized until both
    // passes return.
    const PassMesh mesh{vertices.data(), static_cast<uint32_t>(vertices.size()), faces.data(),
                        static_cast<uint32_t>(faces.size())};
    // Nothing is cleared here, so a second run in the same test would add its surfaces to those of
    // the first.
    nearest_depth_pass(mesh, RasterTarget{nullptr, nearest.data(), width, height, width}, whole_view);
    four_depth_pass(mesh, RasterTarget{nullptr, records(), width, height, width}, whole_view);
  }
};

// A triangle at constant depth z whose bounding box is (x0, y0)..(x1, y1).
void add_flat_triangle(std::vector<Vec3>& vertices, std::vector<Face>& faces, float x0, float y0, float x1,
                       float y1, float z) {
  // Indices are relative to the vertices already present, which lets several triangles share one
  // mesh. They are 16 bits wide, so the vertex list must stay below 65536 entries.
  const uint16_t base = static_cast<uint16_t>(vertices.size());
  vertices.push_back({x0, y0, z});
  vertices.push_back({x1, y0, z});
  vertices.push_back({x0, y1, z});
  faces.push_back({base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
}

TEST_F(DepthView, FiveSurfacesKeepTheFourNearestSorted) {
  std::vector<Vec3> vertices;
  std::vector<Face> faces;
  // The depths come unsorted, with the farthest first. After four surfaces the record is 10, 20,
  // 40, 50; then 30 goes in the middle and pushes 50 out.
  for (float z : {50.0f, 10.0f, 40.0f, 20.0f, 30.0f}) add_flat_triangle(vertices, faces, 0, 0, 60, 60, z);
  // At row 3 the slanted side lies at x = 60 * (1 - 3 / 12) = 45, so column 5 gets a sixth surface
  // and loses 40 as well as 50.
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
  // The nearer surface is drawn second, so 3 has to move 8 back one layer instead of overwriting
  // it.
  EXPECT_EQ((std::vector<float>(r, r + 4)), (std::vector<float>{3, 8, cleared, cleared}));
}

TEST_F(DepthView, SpanAcrossTheWholeViewFillsEveryColumn) {
  std::vector<Vec3> vertices;
  std::vector<Face> faces;
  // Row 3 runs from x = -500 to about 4997, far past both sides of the view. With equal z at all
  // corners the step per column is zero, so the depth can be compared exactly.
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
  // At row 4 the span runs from x = -10 to 35 and z over the same range, a step of 1 per column.
  // Column 0 must therefore start at -10 + 10 = 0, not at the left end's -10.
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
  // These combine NaN and infinite corners, coordinates beyond 16 bits, a triangle shrunk to a
  // point, and an index far past the nine vertices.
  const std::vector<Face> faces = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 4, 8}, {1, 2, 65000}};
  run(vertices, faces);
  EXPECT_TRUE(nearest.margins_intact());
  EXPECT_TRUE(layers.margins_intact());
  for (int i = 0; i < width * height; ++i) {
    const float* r = records() + 4 * i;
    // A comparison with NaN is false, and the three together touch all four layers, so a NaN in
    // any of them fails the check.
    ASSERT_TRUE(r[0] <= r[1] && r[1] <= r[2] && r[2] <= r[3]) << i;  // still sorted, no NaN stored
  }
}

// Random faces (every three vertices one face) with x and y drawn from
// the ranges and z from -50..50.
struct RandomFaces {
  std::vector<Vec3> vertices;
  std::vector<Face> faces;

  RandomFaces(unsigned seed, uint16_t vertex_count, float x0, float x1, float y0, float y1) {
    std::mt19937 random(seed);
    // The standard fixes the engine's sequence but not the distribution's, so the faces may differ
    // between standard libraries. Tests must not rely on particular coordinates.
    std::uniform_real_distribution<float> x(x0, x1), y(y0, y1), z(-50, 50);
    for (uint16_t i = 0; i < vertex_count; ++i) {
      vertices.push_back({x(random), y(random), z(random)});
      // A face is added once its third vertex exists: i = 5 gives face 3, 4, 5. Vertices left over
      // after the last full three belong to no face.
      if (i % 3 == 2) faces.push_back({static_cast<uint16_t>(i - 2), static_cast<uint16_t>(i - 1), i});
    }
  }
  // Points into this object's vectors, so the object must outlive the mesh.
  PassMesh mesh() const {
    return PassMesh{vertices.data(), static_cast<uint32_t>(vertices.size()), faces.data(),
                    static_cast<uint32_t>(faces.size())};
  }
};

// One pixel of the four-depth pass.
struct alignas(16) Record {
  float layers[4] = {cleared, cleared, cleared, cleared};
};

// Each worker runs the passes over its own band: inside it every depth must
// be the whole-view pass's, bit for bit, and nothing outside it written.
TEST(DepthPassBands, BandsWriteTheWholeViewDepthsInsideAndNothingOutside) {
  constexpr int32_t width = 40, height = 30;
  const RandomFaces random(9, 90, -30, width + 30, -30, height + 30);
  const PassMesh mesh = random.mesh();
  // Starts from a fresh cleared buffer on each call, so a pixel that differs from the clear value
  // was written by that one band.
  const auto nearest = [&](const Band& band) {
    std::vector<float> depth(width * height, cleared);
    nearest_depth_pass(mesh, RasterTarget{nullptr, depth.data(), width, height, width}, band);
    return depth;
  };
  const auto four = [&](const Band& band) {
    std::vector<Record> records(width * height);
    four_depth_pass(mesh, RasterTarget{nullptr, records.data()->layers, width, height, width}, band);
    std::vector<float> layers;
    // Flattens the records so that layer k of pixel i is at 4 * i + k, the index used in the
    // comparison below.
    for (const Record& r : records) layers.insert(layers.end(), r.layers, r.layers + 4);
    return layers;
  };
  const std::vector<float> whole_nearest = nearest({0, height, 0, width});
  const std::vector<float> whole_four = four({0, height, 0, width});
  int written = 0;
  for (float d : whole_nearest) written += d != cleared;
  // Without this the comparisons could pass on buffers that are nearly all clear value. More than
  // 600 of the 1200 pixels must be drawn.
  ASSERT_GT(written, width * height / 2);
  // Quadrants, halves, a band of one row and one of one column.
  const Band bands[] = {{0, 15, 0, 20}, {0, 15, 20, 40}, {15, 30, 0, 20}, {15, 30, 20, 40},
                        {0, 15, 0, 40}, {15, 30, 0, 40}, {7, 8, 0, 40},   {0, 30, 33, 34}};
  for (const Band& band : bands) {
    const std::vector<float> part_nearest = nearest(band), part_four = four(band);
    for (int32_t py = 0; py < height; ++py) {
      for (int32_t px = 0; px < width; ++px) {
        const bool inside =
            py >= band.first_row && py < band.row_limit && px >= band.first_column && px < band.column_limit;
        const size_t i = static_cast<size_t>(py * width + px);
        const float expected = inside ? whole_nearest[i] : cleared;
        // Comparing bit patterns also tells -0 from +0, which == on floats would treat as equal.
        ASSERT_EQ(std::bit_cast<uint32_t>(part_nearest[i]), std::bit_cast<uint32_t>(expected))
            << px << ", " << py << " in band " << band.first_row << ".." << band.row_limit << " x "
            << band.first_column << ".." << band.column_limit;
        for (size_t k = 0; k < 4; ++k) {
          ASSERT_EQ(std::bit_cast<uint32_t>(part_four[4 * i + k]),
                    std::bit_cast<uint32_t>(inside ? whole_four[4 * i + k] : cleared))
              << px << ", " << py << " layer " << k;
        }
      }
    }
  }
}

// Each row's z written out as one chain of adds from the row's first column
// in the view (after the jump over columns left of it), stored where the
// band holds the pixel: what the passes must give bit for bit, however they
// group their rows.
void plain_depth_pass(const std::vector<Vec3>& vertices, const std::vector<Face>& faces, int32_t width,
                      int32_t height, const Band& band, float* cells, int cells_per_pixel) {
  for (const Face& f : faces) {
    const Vec3 v[3] = {vertices[f.i0], vertices[f.i1], vertices[f.i2]};
    const PackedPoint p[3] = {pack_point(v[0].x, v[0].y), pack_point(v[1].x, v[1].y),
                              pack_point(v[2].x, v[2].y)};
    const float z[3] = {v[0].z, v[1].z, v[2].z};
    walk_pass_triangle<10>(p, z, height, [&](int32_t y, int64_t xa, int64_t xb, float za, float zb) {
      PassSpan span;
      if (y < band.first_row || y >= band.row_limit || !pass_span(width, height, y, xa, xb, span)) return;
      // The depths must change places along with the ends, so that za belongs to span.left;
      // otherwise the slope would have the wrong sign.
      if (span.swapped) std::swap(za, zb);
      const float dz = (zb - za) / static_cast<float>(span.right - span.left);
      // The jump to column 0 is one multiplication: left = -10, za = -10 and dz = 1 give 0. Adding
      // dz ten times could round differently and break the bitwise match.
      if (span.left < 1) za += static_cast<float>(-span.left) * dz;
      float depth = za;
      for (int32_t x = span.first; x < span.limit; ++x, depth += dz) {
        // Skipping only the store keeps the loop's depth += dz running, so a pixel gets the same
        // rounded sum whichever band holds it. Starting the chain at the band's first column would
        // change the bits.
        if (x < band.first_column || x >= band.column_limit) continue;
        float* cell = cells + cells_per_pixel * (y * width + x);
        if (cells_per_pixel == 1) {
          // The strict comparison leaves the cell alone for an equal depth and for NaN.
          if (depth < *cell) *cell = depth;
        } else {
          insert_depth4_scalar(cell, depth);
        }
      }
    });
  }
}

TEST(DepthPassRows, EveryRowStepsItsOwnChainFromItsFirstColumn) {
  // Slanted faces, so neighbouring rows start at other columns; faces
  // reaching left of the view, so rows start at a jump; bands that cut
  // rows, so rows are stepped where nothing is stored.
  constexpr int32_t width = 44, height = 34;
  const RandomFaces random(31, 150, -40, width + 40, -10, height + 10);
  const PassMesh mesh = random.mesh();
  const Band bands[] = {{0, height, 0, width}, {0, 17, 22, 44}, {17, 34, 0, 22}, {0, 34, 21, 22}};
  for (const Band& band : bands) {
    SCOPED_TRACE(testing::Message() << "band " << band.first_row << ".." << band.row_limit << " x "
                                    << band.first_column << ".." << band.column_limit);
    // The copy is taken before either pass runs, so both start from the same cleared cells.
    std::vector<float> nearest(width * height, cleared), plain_nearest = nearest;
    nearest_depth_pass(mesh, RasterTarget{nullptr, nearest.data(), width, height, width}, band);
    plain_depth_pass(random.vertices, random.faces, width, height, band, plain_nearest.data(), 1);
    for (size_t i = 0; i < nearest.size(); ++i)
      ASSERT_EQ(std::bit_cast<uint32_t>(nearest[i]), std::bit_cast<uint32_t>(plain_nearest[i]))
          << "pixel " << i;
    std::vector<Record> four(width * height), plain_four = four;
    four_depth_pass(mesh, RasterTarget{nullptr, four.data()->layers, width, height, width}, band);
    plain_depth_pass(random.vertices, random.faces, width, height, band, plain_four.data()->layers, 4);
    for (size_t i = 0; i < four.size(); ++i) {
      for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(std::bit_cast<uint32_t>(four[i].layers[k]),
                  std::bit_cast<uint32_t>(plain_four[i].layers[k]))
            << "pixel " << i << " layer " << k;
      }
    }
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
    // Sorting has to come before a NaN is planted, because std::sort needs a consistent ordering
    // and NaN breaks it.
    if (i % 2 == 0) std::sort(simd, simd + 4);  // sorted records as in the pass, and arbitrary ones
    if (i % 97 == 0) simd[random() % 4] = nan;
    std::copy(simd, simd + 4, scalar);
    // Every seventh z repeats a value already in the record to exercise ties. The NaN case is
    // tested first, so i = 0 inserts NaN although it is also a multiple of 7.
    const float z = i % 101 == 0 ? nan : (i % 7 == 0 ? simd[random() % 4] : value(random));
    insert_depth4(simd, z);
    insert_depth4_scalar(scalar, z);
    for (int k = 0; k < 4; ++k) {
      // NaN never equals itself, so two NaNs in the same layer need their own test to count as a
      // match.
      ASSERT_TRUE(simd[k] == scalar[k] || (std::isnan(simd[k]) && std::isnan(scalar[k]))) << i << " " << k;
    }
  }
}

}  // namespace
}  // namespace brandlow
