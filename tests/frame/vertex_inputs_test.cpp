#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "frame/render_band.h"
#include "frame/vertex_inputs.h"
#include "io/lights.h"
#include "raster/phong.h"

namespace brandlow {
namespace {

TEST(VertexInputs, NormalIndexRoundsAndStaysInsideTheImage) {
  struct Case {
    float n;
    uint16_t index;
  };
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
  const Case cases[] = {{1.5f, 2}, {2.5f, 2}, {-1.5f, -2}, {-200.25f, -200}, {40000, -25536},
                        {NAN, 0},  {3e9f, 0}, {-INFINITY, 0}};
  for (const Case& c : cases) EXPECT_EQ(integer_depth(c.z), c.depth) << c.z;
}

// A shade map whose pixel names its own row and column.
std::unique_ptr<uint32_t[]> coordinate_map() {
  auto map = std::make_unique<uint32_t[]>(image_texels);
  for (uint32_t row = 0; row < 512; ++row) {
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
  // Partly lit: a light straight ahead along -z and a normal at d = 0.9 from
  // it. d^32 = 0.0343 gives red 71 + 89.1 + 8.76 = 169, green 51 + 13.5 +
  // 8.76 = 73, blue 11 + 15.3 + 0.17 = 26 (d^16 = 0.185 would give 207, 112
  // and 27).
  {
    const float ahead[3] = {0, 0, -1000};
    const VertexColour colour =
        spot_light_colour(lights.light[0], ahead, Vec3{0, 0, 0}, Vec3{std::sqrt(0.19f), 0, -0.9f});
    EXPECT_EQ(colour.red, 169);
    EXPECT_EQ(colour.green, 73);
    EXPECT_EQ(colour.blue, 26);
  }
  // A vertex on the light itself has no direction: unlit, not NaN.
  const VertexColour on_light =
      spot_light_colour(lights.light[0], light_position, Vec3{-500, -500, -900}, facing);
  EXPECT_EQ(on_light.red, 71);
}

// Model 0 hands the Gouraud triangle the face's corners as C, B, A. The
// triangle draws the same pixels in any corner order, so only its inputs
// show the order. The default light 0 sits far along -z, so d is about the
// normal's -z:
//   A faces away, d = 0:  red 71, green 51, blue 11 (the first triple)
//   B faces it, d = 1:    red and green capped at 255, blue 11 + 17 + 5 = 33
//   C at d = 0.8:         red 71 + 79.2 + 255 x 0.8^32 (0.20) = 150,
//                         green 51 + 12 + 0.20 = 63, blue 11 + 13.6 = 25
// Zi rounds z to nearest, ties to even: 1.4 -> 1, 2.6 -> 3, -3.5 -> -4.
TEST(VertexInputs, SpotLitCornersGoToTheTriangleAsCBA) {
  const LightTable lights;
  const float light_position[3] = {0, 0, -1e6f};
  const Vec3 screen[] = {{7, 9, 0}, {10, 20, 1.4f}, {30, 5, 2.6f}, {12, 40, -3.5f}};
  const Vec3 normals[] = {{0, 0, -1}, {0, 0, 1}, {0, 0, -1}, {0.6f, 0, -0.8f}};
  const uint16_t face[3] = {1, 2, 3};  // A, B, C; vertex 0 is not in the face
  const auto images = std::make_unique<Images>();
  CornerInputs inputs[4];
  FrameTask task;
  task.model = DrawingModel::shadow_spot_light;
  task.screen_vertices = screen;
  task.rotated_normals = normals;
  task.vertex_count = 4;
  task.corner_inputs = inputs;
  task.images = images.get();
  task.light0 = lights.light[0];
  std::copy(light_position, light_position + 3, task.light_position);
  prepare_corner_inputs(task);
  PackedPoint p[3];
  GouraudVertex g[3];
  spot_lit_corners(inputs, face, p, g);
  struct Corner {
    int16_t x, y;
    uint16_t red, green, blue;
    int16_t depth;
  };
  const Corner expected[3] = {{12, 40, 150, 63, 25, -4}, {30, 5, 255, 255, 33, 3}, {10, 20, 71, 51, 11, 1}};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(packed_x(p[k]), expected[k].x);
    EXPECT_EQ(packed_y(p[k]), expected[k].y);
    EXPECT_EQ(g[k].red, expected[k].red);
    EXPECT_EQ(g[k].green, expected[k].green);
    EXPECT_EQ(g[k].blue, expected[k].blue);
    EXPECT_EQ(g[k].depth, expected[k].depth);
  }
}

// Which coordinates address which image: the environment models look up
// the normal's map coordinates E, the texture models the vertex texture
// coordinates T. Every vertex has normal (0.6, -0.8, 0), so E = (408, 51),
// and T = (100, 200); each image holds a distinct value per texel.
TEST(ModelInputs, EnvironmentModelsUseTheNormalTextureModelsTheTextureCoordinates) {
  auto images = std::make_unique<Images>();
  for (uint32_t i = 0; i < uint32_t(image_texels); ++i) {
    images->environment_map[i] = 0xFF000000u | (i * 2654435761u >> 8);
    images->texture_map[i] = (i * 40503u) & 0x00FFFFFF;
  }
  const auto env = [&](int row, int column) { return images->environment_map[row * 512 + column]; };
  const auto tex = [&](int row, int column) { return images->texture_map[row * 512 + column]; };
  const auto product = [](uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) out |= ((((a >> s) & 0xFF) * ((b >> s) & 0xFF)) >> 8) << s;
    return out;
  };
  struct Case {
    DrawingModel model;
    int x, y;  // a pixel inside the face (or on the edge for the lines)
    uint32_t expected;
  };
  const Case cases[] = {
      {DrawingModel::environment_mapping, 10, 10, env(51, 408)},
      {DrawingModel::bump_mapping, 10, 10, env(408, 51)},  // row from E.u, column from E.v
      {DrawingModel::texture_mapping, 10, 10, tex(200, 100)},
      {DrawingModel::double_texture_mapping, 10, 10, product(env(51, 408), tex(200, 100)) | 0xFF000000u},
      {DrawingModel::environment_line, 10, 4, env(51, 408)},
      {DrawingModel::textured_line, 10, 4, tex(200, 100)},
  };
  const std::vector<Vec3> screen = {{4, 4, 0}, {40, 4, 0}, {4, 40, 0}, {}};
  const std::vector<Vec3> normals(4, Vec3{0.6f, -0.8f, 0});
  const std::vector<MapCoords> uv(4, MapCoords{100, 200});
  const Face face{0, 1, 2};
  const Edge edge{0, 1};
  const PixelLightTable lights = default_pixel_light_table();
  for (const Case& c : cases) {
    std::vector<uint32_t> frame(64 * 48, 0), depth(64 * 48, depth_clear_fixed);
    FrameTask t;
    t.target = RasterTarget{frame.data(), depth.data(), 64, 48, 64};
    t.model = c.model;
    t.faces = &face;
    t.face_count = 1;
    t.edges = &edge;
    t.edge_count = 1;
    t.screen_vertices = screen.data();
    t.rotated_normals = normals.data();
    t.texture_coords = uv.data();
    t.vertex_count = 3;
    t.images = images.get();
    t.pixel_lights = &lights;
    CornerInputs corners[3];
    t.corner_inputs = corners;
    prepare_corner_inputs(t);
    render_band(t, Band{0, 48, 0, 64});
    EXPECT_EQ(frame[c.y * 64 + c.x], c.expected) << "model " << int(c.model);
  }
}

TEST(Bands, HalvesQuadrantsAndWholeViewTileTheView) {
  struct Case {
    BandSplit split;
    int k;
    Band band;
  };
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
