/*
 * Renders whole frames of small scenes and checks the transformed vertices left in the mesh as
 * well as the words written to the colour, depth and shadow-mask buffers. Angles count 256 steps
 * to a full turn, and without rotation a point lands at the view centre plus zoom times its
 * coordinates. Tests that cover every model loop over drawing_models, so a new row in that table
 * is tested too. The last test draws the same scenes at different row pitches and expects equal
 * pictures and unchanged guard values past the view.
 */
#include "frame/frame_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "frame/drawing_models.h"
#include "frame/edit_frame.h"
#include "frame/frame_fixture.h"
#include "frame/overlays.h"
#include "geometry/long_pipe.h"
#include "geometry/objects.h"
#include "raster/phong.h"
#include "raster/raster.h"

namespace brandlow {
namespace {

using test::make_frame_app;
using test::set_mesh;

TEST(FrameDriver, IdentityAnglesPlaceVerticesByZoomAroundTheCentre) {
  auto app = make_frame_app();
  app->buttons.set(DrawingModel::nodes);
  const std::vector<Vec3> points = {{0, 0, 0}, {0.5f, -0.25f, 0.75f}, {-1, 1, -1}};
  set_mesh(*app, points, {{0, 1, 2}});
  render_frame(*app);
  const Mat3 identity;
  for (int i = 0; i < 9; ++i) EXPECT_EQ(app->scene.rotation_matrix.m[i], identity.m[i]);
  const float zoom = app->scene.zoom_scale;
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec3& v = app->mesh.screen_vertices[i];
    // With zoom 24, (0.5, -0.25, 0.75) lands at (44, 18, 18). The third point lands on y = 48, one
    // row below the view, and still has to be placed exactly.
    EXPECT_FLOAT_EQ(v.x, 32 + zoom * points[i].x);
    EXPECT_FLOAT_EQ(v.y, 24 + zoom * points[i].y);
    EXPECT_FLOAT_EQ(v.z, zoom * points[i].z);
  }
}

TEST(FrameDriver, QuarterTurnAboutYBringsPlusXToTheFrontAtTheCentre) {
  auto app = make_frame_app();
  app->buttons.set(DrawingModel::nodes);
  app->scene.angle_y = 64;
  set_mesh(*app, {{1, 0, 0}}, {});
  render_frame(*app);
  const Vec3& v = app->mesh.screen_vertices[0];
  const float zoom = app->scene.zoom_scale;
  // The sine and cosine of a quarter turn need not come out as exactly 1 and 0, so the error
  // allowed grows with the zoom.
  EXPECT_NEAR(v.x, 32, 1e-4f * zoom);
  EXPECT_NEAR(v.y, 24, 1e-4f * zoom);
  EXPECT_NEAR(v.z, -zoom, 1e-4f * zoom);
  // Normals turn with the rotation, without the zoom.
  EXPECT_NEAR(app->mesh.rotated_normals[0].x, -1.0f, 1e-6f);
}

TEST(FrameDriver, MergedObjectIsScaledAndPlacedByItsSettings) {
  auto app = make_frame_app();
  app->buttons.set(DrawingModel::nodes);
  set_mesh(*app, {{0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}}, {});
  app->scene.merged_vertex_count = 1;
  app->scene.merge_scale_setting = 100;
  app->scene.merge_position[0] = 210;
  render_frame(*app);
  const float zoom = app->scene.zoom_scale;
  const Vec3& main = app->mesh.screen_vertices[0];
  const Vec3& merged = app->mesh.screen_vertices[1];
  EXPECT_FLOAT_EQ(main.x, 32 + 0.5f * zoom);
  // Scale 0.5 gives 32 + 0.25 * 24 = 38, and the position setting 210 adds 20 pixels, so x is 58;
  // the main vertex is at 44.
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
  // The offset must not depend on rotation or zoom. At zoom 250 vertex 3 lies outside the 64 x 48
  // view and still has to follow the pointer.
  const Case cases[] = {{0, 0, 0, 24}, {17, 93, 201, 13.7f}, {255, 1, 64, 250}};
  for (const Case& c : cases) {
    auto app = make_frame_app();
    app->buttons.set(DrawingModel::nodes);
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
    // The two selections cover vertices 0, 1 and 3; vertex 2 is in neither and must keep its exact
    // place. The offset is (105 - 100, 97 - 100) = (5, -3), and z does not change.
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

// Every model's depth clear, by its row: the clear value in each of its
// depth words of every pixel of the view, whichever thread clears it.
TEST(FrameDriver, DepthClearCoversEveryDepthWordOfEveryPixel) {
  for (const DrawingModelInfo& row : drawing_models) {
    // The floor writes depth over the clear.
    if (row.pre_pass == PrePass::floor_and_shadow) continue;
    const uint32_t pattern =
        row.depth_clear == DepthClear::fixed ? depth_clear_fixed : depth_clear_float_bits;
    const size_t words_per_pixel = row.depth_layers;
    SCOPED_TRACE(std::string(drawing_model_name(row.model)));
    auto app = make_frame_app();
    app->buttons.set(row.model);
    const size_t pitch = static_cast<size_t>(app->buffers.pitch), cells = pitch * 48;
    uint32_t* words = reinterpret_cast<uint32_t*>(app->buffers.depth_buffer.data());
    // Replaces the fixture's guards as well. The extra word lets the one just past the last cell
    // be checked even when a model has four depth words a pixel.
    std::fill_n(words, cells * 4 + 1, 0xABCDEF01u);
    render_frame(*app);
    // Every word of the view, whichever thread clears it; none of the
    // cells past a row's end.
    size_t missed = 0, past_view = 0;
    for (size_t i = 0; i < cells * words_per_pixel; ++i) {
      // The division drops the layer and the remainder gives the column: with 2 words a pixel,
      // word 140 belongs to pixel 70, column 70 of a 76-pixel row, which is past the view.
      const bool in_view = i / words_per_pixel % pitch < 64;
      if (in_view) missed += words[i] != pattern;
      if (!in_view) past_view += words[i] != 0xABCDEF01u;
    }
    EXPECT_EQ(missed, 0u);
    EXPECT_EQ(past_view, 0u);
    EXPECT_EQ(words[cells * words_per_pixel], 0xABCDEF01u);
  }
}

TEST(FrameDriver, EveryPixelIsClearedWhenBlurIsOffInEveryBandSplit) {
  for (const DrawingModelInfo& row : drawing_models) {
    SCOPED_TRACE(std::string(drawing_model_name(row.model)));
    // 50 rows cannot be shared evenly among 3 or 4 bands, so a split that lost the remainder would
    // leave grey rows behind.
    auto app = make_frame_app(64, 50);
    app->buttons.set(row.model);
    test::fill_view(*app, 0x00808080u);
    render_frame(*app);
    if (row.pre_pass == PrePass::floor_and_shadow) {
      // The floor covers the view from row 1 and column 1.
      EXPECT_NE(test::view_pixel(*app, 32, 25), 0x00808080u);
      continue;
    }
    const std::vector<uint32_t> frame = test::view_pixels(*app);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 0u), 64 * 50);
  }
}

TEST(FrameDriver, ColourIsClearedWhenBlurIsOffAndKeptFadingWhenOn) {
  auto app = make_frame_app();
  app->buttons.set(DrawingModel::nodes);
  // A reference into the picture, so each later read sees what the last frame left.
  uint32_t& centre = view_row(*app, 24)[32];
  centre = 0x00808080;
  render_frame(*app);
  EXPECT_EQ(centre, 0u);

  // The whole view is refilled for this part because the blur averages neighbours: a lone grey
  // pixel among black ones would darken far more than the bounds below allow.
  app->buttons.set(MotBlur::on);
  test::fill_view(*app, 0x00808080u);
  render_frame(*app);
  // Not cleared: the previous frame stays, slightly faded.
  EXPECT_LT(centre, 0x00808080u);
  EXPECT_GT(centre, 0x00707070u);
}

TEST(FrameDriver, SpotLightModelDrawsTheObjectOverTheFloor) {
  auto app = make_frame_app();
  app->buttons.set(DrawingModel::shadow_spot_light);
  // One grey for every texel, so the expected colour does not depend on which texel the centre
  // pixel reads.
  std::fill_n(app->images.texture_map, image_texels, 0x00404040u);
  // A triangle over the view centre; its normals face +z, away from the light.
  set_mesh(*app, {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0.5f, 0}}, {{0, 1, 2}, {0, 2, 1}});
  // Has to follow set_mesh, which sets every normal to -z.
  for (int i = 0; i < 3; ++i) app->mesh.vertex_normals[i] = Vec3{0, 0, 1};
  render_frame(*app);
  EXPECT_EQ(test::view_pixel(*app, 32, 24), 0x0047330Bu);  // red 71, green 51, blue 11
  EXPECT_NE(test::view_pixel(*app, 62, 46), 0u);           // the floor fills the rest of the view
}

TEST(FrameDriver, NonFiniteVerticesAndStaleSelectionsAreHarmless) {
  auto app = make_frame_app();
  app->buttons.set(DrawingModel::nodes);
  set_mesh(*app, {{NAN, 0, 0}, {INFINITY, -INFINITY, 0}}, {{0, 1, 0}});
  // None of these numbers fits a mesh of two vertices and one face, so the frame must not use them
  // as indices.
  app->scene.selected_vertex = 900;
  app->scene.selected_face[0] = 7;
  app->scene.selected_face[1] = 8;
  app->scene.merged_vertex_count = 50;  // more than the mesh holds
  render_frame(*app);
  for (uint32_t pixel : test::view_pixels(*app)) ASSERT_EQ(pixel, 0u);
  EXPECT_TRUE(test::margins_untouched(*app, 1));
}

// The heart, turned, over random images, with the texture-area overlay on
// and the vertex handles of "edit mesh." drawn after each frame; or the
// path editor of "Long pipe".
struct PitchScene {
  DrawingModel model;
  bool blur;
  // True draws with edit_frame in place of render_frame and the edit overlay.
  bool path_editor;
};

std::unique_ptr<App> draw_scene(const PitchScene& c, int32_t margin) {
  auto app = make_frame_app(64, 48, margin);
  EXPECT_TRUE(build_heart(app->mesh, 0));
  init_path(app->path, 6);
  // The fixed seed gives every call the same images, so two pictures of one case can differ only
  // through the margin.
  std::mt19937 random(7);
  for (int t = 0; t < image_texels; ++t) {
    app->images.texture_map[t] = static_cast<uint32_t>(random()) & 0x00FFFFFF;
    app->images.environment_map[t] = static_cast<uint32_t>(random()) | 0xFF000000;
    app->images.shade_map[t] = static_cast<uint32_t>(random()) & 0x00FFFFFF;
    app->images.bump_map[t] = static_cast<uint8_t>(random());
  }
  app->pixel_light_table = default_pixel_light_table();
  normalise_pixel_lights(app->pixel_light_table);
  app->buttons.set(c.model);
  app->buttons.set(c.blur ? MotBlur::on : MotBlur::off);
  app->buttons.set(SetTArea::on);
  app->buttons.set(EditMode::vert);
  app->scene.angle_x = 20;
  app->scene.angle_y = 40;
  // Two frames, so that the blur works on a picture the frame drew.
  for (int frame = 0; frame < 2; ++frame) {
    if (c.path_editor) {
      edit_frame(*app);
    } else {
      render_frame(*app);
      draw_edit_overlay(*app);
    }
    // The turn makes the second picture differ from the first, so a blurred frame mixes two
    // different pictures.
    app->scene.angle_y += 9;
  }
  return app;
}

TEST(FrameDriver, PictureIsTheSameWhateverThePitchAndNothingPastTheViewChanges) {
  // Margins 1 and 6 leave the rows off 16-byte alignment; 12 keeps it.
  std::vector<PitchScene> cases;
  for (const DrawingModelInfo& row : drawing_models) {
    for (bool blur : {false, true}) cases.push_back({row.model, blur, false});
  }
  cases.push_back({DrawingModel::shadow_spot_light, false, true});
  for (const PitchScene& c : cases) {
    const std::unique_ptr<App> packed = draw_scene(c, 0);
    const std::vector<uint32_t> expected = test::view_pixels(*packed);
    // Two empty pictures would compare equal, so the reference must first show more than 100 lit
    // pixels.
    ASSERT_GT(std::count_if(expected.begin(), expected.end(), [](uint32_t p) { return p != 0; }), 100)
        << "model " << int{value_number(c.model)} << ": too little drawn to compare";
    for (int32_t margin : {1, 6, 12}) {
      const std::unique_ptr<App> apart = draw_scene(c, margin);
      // The guard of pixel i starts at depth word layers * i, so the check needs this model's own
      // layer count.
      const size_t layers = model_info(c.model).depth_layers;
      EXPECT_EQ(test::view_pixels(*apart), expected)
          << "model " << int{value_number(c.model)} << " blur " << c.blur << " path " << c.path_editor
          << " margin " << margin;
      EXPECT_TRUE(test::margins_untouched(*apart, layers))
          << "model " << int{value_number(c.model)} << " blur " << c.blur << " path " << c.path_editor
          << " margin " << margin;
    }
  }
}

}  // namespace
}  // namespace brandlow
