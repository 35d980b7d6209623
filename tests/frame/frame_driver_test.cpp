#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include "frame/frame_driver.h"
#include "frame/drawing_models.h"
#include "frame/frame_fixture.h"
#include "raster/raster.h"

namespace brandlow {
namespace {

using test::make_frame_app;
using test::set_mesh;

constexpr int nodes_model = static_cast<int>(DrawingModel::nodes);

TEST(FrameDriver, IdentityAnglesPlaceVerticesByZoomAroundTheCentre) {
  auto app = make_frame_app();
  app->buttons.row(Button::dr_model).value = nodes_model;
  const std::vector<Vec3> points = {{0, 0, 0}, {0.5f, -0.25f, 0.75f}, {-1, 1, -1}};
  set_mesh(*app, points, {{0, 1, 2}});
  render_frame(*app);
  const Mat3 identity;
  for (int i = 0; i < 9; ++i) EXPECT_EQ(app->scene.rotation_matrix.m[i], identity.m[i]);
  const float zoom = app->scene.zoom_scale;
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec3& v = app->mesh.screen_vertices[i];
    EXPECT_FLOAT_EQ(v.x, 32 + zoom * points[i].x);
    EXPECT_FLOAT_EQ(v.y, 24 + zoom * points[i].y);
    EXPECT_FLOAT_EQ(v.z, zoom * points[i].z);
  }
}

TEST(FrameDriver, QuarterTurnAboutYBringsPlusXToTheFrontAtTheCentre) {
  auto app = make_frame_app();
  app->buttons.row(Button::dr_model).value = nodes_model;
  app->scene.angle_y = 64;
  set_mesh(*app, {{1, 0, 0}}, {});
  render_frame(*app);
  const Vec3& v = app->mesh.screen_vertices[0];
  const float zoom = app->scene.zoom_scale;
  EXPECT_NEAR(v.x, 32, 1e-4f * zoom);
  EXPECT_NEAR(v.y, 24, 1e-4f * zoom);
  EXPECT_NEAR(v.z, -zoom, 1e-4f * zoom);
  // Normals turn with the rotation, without the zoom.
  EXPECT_NEAR(app->mesh.rotated_normals[0].x, -1.0f, 1e-6f);
}

TEST(FrameDriver, MergedObjectIsScaledAndPlacedByItsSettings) {
  auto app = make_frame_app();
  app->buttons.row(Button::dr_model).value = nodes_model;
  set_mesh(*app, {{0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}}, {});
  app->scene.merged_vertex_count = 1;
  app->scene.merge_scale_setting = 100;
  app->scene.merge_position[0] = 210;
  render_frame(*app);
  const float zoom = app->scene.zoom_scale;
  const Vec3& main = app->mesh.screen_vertices[0];
  const Vec3& merged = app->mesh.screen_vertices[1];
  EXPECT_FLOAT_EQ(main.x, 32 + 0.5f * zoom);
  EXPECT_FLOAT_EQ(merged.x, 32 + 0.25f * zoom + 20);
  EXPECT_FLOAT_EQ(merged.y, 24 + 0.25f * zoom);
  EXPECT_FLOAT_EQ(app->scene.merge_scale, 0.5f);
  // The merged scale stays in view_matrix; main_view_matrix keeps the main one.
  EXPECT_FLOAT_EQ(app->scene.view_matrix.m[0], 0.5f * zoom);
  EXPECT_FLOAT_EQ(app->scene.main_view_matrix.m[0], zoom);
}

TEST(FrameDriver, DraggedElementsMoveByTheExactPointerOffset) {
  struct Case {
    int angle_x, angle_y, angle_z;
    float zoom;
  };
  const Case cases[] = {{0, 0, 0, 24}, {17, 93, 201, 13.7f}, {255, 1, 64, 250}};
  for (const Case& c : cases) {
    auto app = make_frame_app();
    app->buttons.row(Button::dr_model).value = nodes_model;
    app->scene.angle_x = c.angle_x;
    app->scene.angle_y = c.angle_y;
    app->scene.angle_z = c.angle_z;
    app->scene.zoom_scale = c.zoom;
    set_mesh(*app, {{0.1f, 0.2f, 0.3f}, {-0.4f, 0.5f, 0.1f}, {0.3f, -0.3f, -0.2f}, {0.7f, 0.1f, 0.2f}}, {{0, 1, 2}});
    render_frame(*app);
    Vec3 before[4];
    for (int i = 0; i < 4; ++i) before[i] = app->mesh.screen_vertices[i];

    app->scene.drag_start = ScreenPair{100, 100};
    app->scene.drag_current = ScreenPair{105, 97};
    app->scene.selected_vertex = 4;     // vertex 3
    app->scene.selected_edge[0] = 1;    // vertex 0 ...
    app->scene.selected_edge[1] = 1;    // ... and vertex 1
    render_frame(*app);
    for (int i : {0, 1, 3}) {
      EXPECT_FLOAT_EQ(app->mesh.screen_vertices[i].x, before[i].x + 5) << i;
      EXPECT_FLOAT_EQ(app->mesh.screen_vertices[i].y, before[i].y - 3) << i;
      EXPECT_FLOAT_EQ(app->mesh.screen_vertices[i].z, before[i].z) << i;
    }
    EXPECT_EQ(app->mesh.screen_vertices[2].x, before[2].x);
    // The mesh itself is untouched until the drop.
    EXPECT_FLOAT_EQ(app->mesh.vertex_array[3].x, 0.7f);
  }
}

TEST(FrameDriver, DepthClearCoversOneOrFourWordsPerPixel) {
  struct Case {
    int model;
    uint32_t pattern;
    size_t words_per_pixel;
  };
  // Model 0 is left out: its floor writes depth over the clear.
  const Case cases[] = {{1, depth_clear_fixed, 1},        {2, depth_clear_fixed, 1},
                        {5, depth_clear_fixed, 1},
                        {9, depth_clear_float_bits, 1},   {10, depth_clear_float_bits, 1},
                        {13, depth_clear_fixed, 1},       {15, depth_clear_float_bits, 1},
                        {16, depth_clear_float_bits, 1},  {18, depth_clear_float_bits, 1},
                        {19, depth_clear_float_bits, 4}};
  for (const Case& c : cases) {
    auto app = make_frame_app();
    app->buttons.row(Button::dr_model).value = static_cast<uint8_t>(c.model);
    const size_t pixels = 64 * 48;
    uint32_t* words = reinterpret_cast<uint32_t*>(app->buffers.depth_buffer.data());
    std::fill_n(words, pixels * 4 + 1, 0xABCDEF01u);
    render_frame(*app);
    const size_t cleared = pixels * c.words_per_pixel;
    // Every word, whichever thread clears it.
    const size_t first_missed = static_cast<size_t>(std::find_if(words, words + cleared, [&](uint32_t word) {
                                                      return word != c.pattern;
                                                    }) - words);
    EXPECT_EQ(first_missed, cleared) << c.model;
    EXPECT_EQ(words[cleared], 0xABCDEF01u) << c.model;
  }
}

TEST(FrameDriver, EveryPixelIsClearedWhenBlurIsOffInEveryBandSplit) {
  // Nodes (calling thread), spot light (floor pass), flat and texture
  // (halves), Phong, glass and weighted (quadrants).
  for (int model : {14, 0, 1, 5, 15, 17, 19}) {
    auto app = make_frame_app(64, 50);
    app->buttons.row(Button::dr_model).value = static_cast<uint8_t>(model);
    uint32_t* frame = app->buffers.frame_buffer.data();
    std::fill_n(frame, 64 * 50, 0x00808080u);
    render_frame(*app);
    if (model == 0) {
      // The floor covers the view from row 1 and column 1.
      EXPECT_NE(frame[25 * 64 + 32], 0x00808080u);
      continue;
    }
    EXPECT_EQ(std::count(frame, frame + 64 * 50, 0u), 64 * 50) << model;
  }
}

TEST(FrameDriver, ColourIsClearedWhenBlurIsOffAndKeptFadingWhenOn) {
  auto app = make_frame_app();
  app->buttons.row(Button::dr_model).value = nodes_model;
  uint32_t* frame = app->buffers.frame_buffer.data();
  const size_t centre = 24 * 64 + 32;
  frame[centre] = 0x00808080;
  render_frame(*app);
  EXPECT_EQ(frame[centre], 0u);

  app->buttons.row(Button::mot_blur).value = 0;
  std::fill_n(frame, 64 * 48, 0x00808080u);
  render_frame(*app);
  // Not cleared: the previous frame stays, slightly faded.
  EXPECT_LT(frame[centre], 0x00808080u);
  EXPECT_GT(frame[centre], 0x00707070u);
}

TEST(FrameDriver, SpotLightModelDrawsTheObjectOverTheFloor) {
  auto app = make_frame_app();
  app->buttons.row(Button::dr_model).value = static_cast<uint8_t>(DrawingModel::shadow_spot_light);
  std::fill_n(app->images.texture_map, image_texels, 0x00404040u);
  // A triangle over the view centre; its normals face +z, away from the light.
  set_mesh(*app, {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0.5f, 0}}, {{0, 1, 2}, {0, 2, 1}});
  for (int i = 0; i < 3; ++i) app->mesh.vertex_normals[i] = Vec3{0, 0, 1};
  render_frame(*app);
  const uint32_t* frame = app->buffers.frame_buffer.data();
  EXPECT_EQ(frame[24 * 64 + 32], 0x0047330Bu);  // red 71, green 51, blue 11
  EXPECT_NE(frame[46 * 64 + 62], 0u);           // the floor fills the rest of the view
}

TEST(FrameDriver, NonFiniteVerticesAndStaleSelectionsAreHarmless) {
  auto app = make_frame_app();
  app->buttons.row(Button::dr_model).value = nodes_model;
  set_mesh(*app, {{NAN, 0, 0}, {INFINITY, -INFINITY, 0}}, {{0, 1, 0}});
  app->scene.selected_vertex = 900;
  app->scene.selected_face[0] = 7;
  app->scene.selected_face[1] = 8;
  app->scene.merged_vertex_count = 50;  // more than the mesh holds
  render_frame(*app);
  const uint32_t* frame = app->buffers.frame_buffer.data();
  for (size_t i = 0; i < 64 * 48; ++i) ASSERT_EQ(frame[i], 0u);
}

}  // namespace
}  // namespace brandlow
