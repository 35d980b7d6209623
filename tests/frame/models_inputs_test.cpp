/*
 * Checks the conversions that feed drawing: normals to shade-map indices, depths to 16-bit values,
 * a spot light to vertex colours, and a view to rectangular bands. Expected results are worked out
 * by hand. NaN, infinite or oversized floats sit among the ordinary normals and depths, since the
 * results index an image or fill narrow integers. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "frame/render_band.h"
#include "frame/vertex_inputs.h"
#include "io/lights.h"

namespace brandlow {
namespace {

TEST(VertexInputs, NormalIndexRoundsAndStaysInsideTheImage) {
  struct Case {
    float n;
    uint16_t index;
  };
  // The expected values follow (n + 1) * 255, rounded and held within 0..511: 1/255 gives 256, 1.5
  // gives 637.5 and stops at 511, and NaN lands on 0.
  const Case cases[] = {{0, 255},          {1, 510},         {-1, 0},        {0.5f, 382},  // 382.5 ties to even
                        {1.5f, 511},       {-7, 0},          {NAN, 0},       {INFINITY, 511},
                        {-INFINITY, 0},    {1.0f / 255, 256}};
  for (const Case& c : cases) EXPECT_EQ(normal_index(c.n), c.index) << c.n;
  const MapCoords e = normal_map_coords(Vec3{1, -1, 0});
  EXPECT_EQ(e.u, 510);
  EXPECT_EQ(e.v, 0);
}

TEST(VertexInputs, IntegerDepthKeepsTheLowHalfOfTheRoundedValue) {
  struct Case {
    float z;
    int16_t depth;
  };
  // 40000 does not fit 16 bits and wraps to 40000 - 65536 = -25536. NaN, 3e9 and minus infinity
  // fit no 32-bit integer either and must give 0.
  const Case cases[] = {{1.5f, 2}, {2.5f, 2}, {-1.5f, -2}, {-200.25f, -200}, {40000, -25536},
                        {NAN, 0},  {3e9f, 0}, {-INFINITY, 0}};
  for (const Case& c : cases) EXPECT_EQ(integer_depth(c.z), c.depth) << c.z;
}

// A shade map whose pixel names its own row and column.
std::unique_ptr<uint32_t[]> coordinate_map() {
  auto map = std::make_unique<uint32_t[]>(image_texels);
  for (uint32_t row = 0; row < 512; ++row) {
    // Both coordinates stay below 512, so the column fills bits 0..8 and the row bits 12..20. They
    // overlap neither each other nor the top byte that face_shade_colour forces.
    for (uint32_t column = 0; column < 512; ++column) map[row * 512 + column] = row << 12 | column;
  }
  return map;
}

TEST(VertexInputs, ShadeLookupsUseRowFromYButTheFaceColourIsTransposed) {
  const auto map = coordinate_map();
  const Vec3 n{1, -1, 0};
  EXPECT_EQ(shade_of_normal(map.get(), n), 0u << 12 | 510u);
  // Models 1 and 10: row from the x mean, column from the y mean, top byte forced.
  EXPECT_EQ(face_shade_colour(map.get(), n, n, n), 0xFF000000u | 510u << 12 | 0u);
  // The mean x is (0.2 + 0.4 + 0) / 3 = 0.2, so the row is 1.2 * 255 = 306. The mean y is 0.31, so
  // the column is 1.31 * 255 = 334.05, rounded to 334.
  const Vec3 tilted{0.2f, 0.6f, 0};
  EXPECT_EQ(face_shade_colour(map.get(), tilted, Vec3{0.4f, 0, 0}, Vec3{0, 0.33f, 0}),
            0xFF000000u | 306u << 12 | 334u);
  const Vec3 broken{NAN, 1e30f, 0};
  EXPECT_EQ(face_shade_colour(map.get(), broken, broken, broken), 0xFF000000u | 0u << 12 | 511u);
}

TEST(VertexInputs, SpotLightColoursFromLightZero) {
  const LightTable lights;
  const float light_position[3] = {-500, -500, -900};
  const Vec3 vertex{100, 80, 3};
  float to_light[3] = {light_position[0] - vertex.x, light_position[1] - vertex.y, light_position[2] - vertex.z};
  const float length = std::sqrt(to_light[0] * to_light[0] + to_light[1] * to_light[1] + to_light[2] * to_light[2]);
  // Unit vector from the vertex to the light: as a normal it meets the light head on, and negated
  // it faces straight away.
  const Vec3 facing{to_light[0] / length, to_light[1] / length, to_light[2] / length};
  struct Case {
    Vec3 normal;
    uint16_t red, green, blue;
  };
  const Case cases[] = {
      {Vec3{-facing.x, -facing.y, -facing.z}, 71, 51, 11},  // facing away: the first triple
      {facing, 255, 255, 33},                                // full light: capped, blue 11 + 17 + 5
      {Vec3{NAN, 0, 0}, 71, 51, 11},
      {Vec3{facing.x * 1e20f, facing.y * 1e20f, facing.z * 1e20f}, 255, 255, 255},
  };
  for (const Case& c : cases) {
    const VertexColour colour = spot_light_colour(lights.light[0], light_position, vertex, c.normal);
    EXPECT_EQ(colour.red, c.red);
    EXPECT_EQ(colour.green, c.green);
    EXPECT_EQ(colour.blue, c.blue);
  }
  // A vertex on the light itself has no direction: unlit, not NaN.
  const VertexColour on_light =
      spot_light_colour(lights.light[0], light_position, Vec3{-500, -500, -900}, facing);
  EXPECT_EQ(on_light.red, 71);
}

TEST(Bands, HalvesQuadrantsAndWholeViewTileTheView) {
  struct Case {
    BandSplit split;
    int k;
    Band band;
  };
  // Limits are exclusive, so row 24 belongs to the lower half alone. For quadrants the low bit of
  // k picks the column half and the high bit the row half; whole_view gives the full view even for
  // k = 1.
  const Case cases[] = {
      {BandSplit::halves, 0, {0, 24, 0, 64}},     {BandSplit::halves, 1, {24, 48, 0, 64}},
      {BandSplit::quadrants, 0, {0, 24, 0, 32}},  {BandSplit::quadrants, 1, {0, 24, 32, 64}},
      {BandSplit::quadrants, 2, {24, 48, 0, 32}}, {BandSplit::quadrants, 3, {24, 48, 32, 64}},
      {BandSplit::whole_view, 1, {0, 48, 0, 64}},
  };
  for (const Case& c : cases) {
    const Band b = band_of(c.split, c.k, 64, 48);
    EXPECT_EQ(b.first_row, c.band.first_row);
    EXPECT_EQ(b.row_limit, c.band.row_limit);
    EXPECT_EQ(b.first_column, c.band.first_column);
    EXPECT_EQ(b.column_limit, c.band.column_limit);
  }
}

}  // namespace
}  // namespace brandlow
