/*
 * Draws frames into a small view in memory and checks that control points and mesh vertices can be
 * shown, picked and dragged. The drag tests run one loop: a frame writes screen positions and puts
 * handles in the pick buffer, a press looks up the handle under the pointer, a second frame shows
 * the point at its offset, and a release writes the new place back to the model. A last frame must
 * then put the point where the drag showed it. The steps share one App, so their order matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "frame/drawing_models.h"
#include "frame/edit_frame.h"
#include "frame/frame_driver.h"
#include "frame/frame_fixture.h"
#include "frame/overlays.h"
#include "geometry/interactive_edit.h"

namespace brandlow {
namespace {

using test::make_frame_app;
using test::set_mesh;

// Reads the 2-byte record of one view pixel from the start of the pick buffer. Rows here lie
// view_width apart, not buffers.pitch: (10, 24) is at byte 2 * (24 * 64 + 10) = 3092.
uint16_t vertex_record(const App& app, int x, int y) {
  uint16_t r;
  std::memcpy(&r, app.buffers.pick_buffer.data() + 2 * (y * app.scene.view_width + x), 2);
  return r;
}

TEST(EditFrame, DrawsSamplesPolygonAndHandlesOfThePath) {
  auto app = make_frame_app();
  LongPipePath& path = app->path;
  path.path_segments = 2;  // 7 control points
  const float zoom = app->scene.zoom_scale;  // 24: identity rotation maps (x, y) to (32 + 24 x, 24 + 24 y)
  for (int i = 0; i < 7; ++i) path.path_points[i] = Vec3{-0.9f + 0.3f * i, 0.4f * (i % 2), 0.5f};
  path.path_points[7] = Vec3{5, 5, 0};  // past the used points: no handle
  view_row(*app, 0)[5] = 0x00123456;  // the previous frame is cleared

  edit_frame(*app);
  const auto pixel = [&](int x, int y) { return test::view_pixel(*app, x, y); };
  EXPECT_EQ(pixel(5, 0), 0u);
  // Two Bezier spans of 12 samples, white where nothing is drawn over them.
  ASSERT_EQ(path.sample_count, 24);
  int white = 0;
  for (int i = 0; i < 24; ++i) {
    const Vec3& s = path.path_samples[i];
    // Samples are already in screen coordinates, so each is only rounded to a pixel. Handles and
    // polygon lines cover some of them, hence the low bound below.
    white += pixel(static_cast<int>(std::nearbyint(s.x)), static_cast<int>(std::nearbyint(s.y))) == 0x00FFFFFFu;
  }
  EXPECT_GT(white, 4);
  for (int i = 0; i < 7; ++i) {
    const Vec3& p = path.path_screen_points[i];
    EXPECT_FLOAT_EQ(p.x, 32 + zoom * path.path_points[i].x);
    EXPECT_FLOAT_EQ(p.z, zoom * 0.5f);
    EXPECT_EQ(vertex_record(*app, static_cast<int>(p.x), static_cast<int>(p.y)), i);
    EXPECT_EQ(pixel(static_cast<int>(p.x), static_cast<int>(p.y)), handle_colour);
  }
  // Between two handles the polygon runs in green: points 0 (10, 24) and 1 (18, 34).
  int green = 0;
  // The segment goes down 9.6 rows over 7.2 columns, so it crosses row 29 near x = 14.
  for (int x = 11; x <= 16; ++x) green += pixel(x, 29) == 0x0000FF00u;
  EXPECT_GT(green, 0);
}

TEST(EditFrame, DraggedControlPointIsDrawnAtThePointerAndDropsThere) {
  auto app = make_frame_app();
  LongPipePath& path = app->path;
  path.path_segments = 2;
  app->scene.angle_y = 40;
  app->scene.angle_x = 7;
  for (int i = 0; i < 7; ++i) path.path_points[i] = Vec3{0.3f * i - 0.9f, 0.05f * i, 0.2f};
  edit_frame(*app);
  // Copied by value, because the next frame overwrites path_screen_points.
  const Vec3 before = path.path_screen_points[2];
  const ScreenPair grab{static_cast<uint16_t>(std::nearbyint(before.x)), static_cast<uint16_t>(std::nearbyint(before.y))};
  const EditPoints points{path.path_points, path.path_screen_points, 7, 7};
  const PickView view{app->buffers.pick_buffer.data(), 64, 48};
  pick_and_move(grab, PickPhase::press, EditMode::vert, view, points, app->scene);
  ASSERT_EQ(app->scene.selected_vertex, 3);
  app->scene.drag_current = ScreenPair{static_cast<uint16_t>(grab.x + 6), static_cast<uint16_t>(grab.y - 4)};
  edit_frame(*app);
  // The offset (6, -4) is added to the unrounded position, so the fraction lost in rounding grab
  // does not shift the point.
  EXPECT_FLOAT_EQ(path.path_screen_points[2].x, before.x + 6);
  EXPECT_FLOAT_EQ(path.path_screen_points[2].y, before.y - 4);
  EXPECT_TRUE(pick_and_move(app->scene.drag_current, PickPhase::release, EditMode::vert, view, points, app->scene));
  edit_frame(*app);
  // The dropped position has gone back through the rotation into path_points and out again, so it
  // is compared with a tolerance.
  EXPECT_NEAR(path.path_screen_points[2].x, before.x + 6, 1e-3f);
  EXPECT_NEAR(path.path_screen_points[2].y, before.y - 4, 1e-3f);
  EXPECT_NEAR(path.path_screen_points[2].z, before.z, 1e-3f);
}

// The whole round: frame, handles, press, drag, frame, release, frame, for a
// vertex of the main and of the merged object.
TEST(InteractiveFrame, DroppedVertexOfEitherObjectLandsUnderThePointer) {
  // Vertex 0 belongs to the main object, vertex 1 to the merged one, whose own scale and position
  // the drop has to undo.
  for (uint16_t picked : {uint16_t{0}, uint16_t{1}}) {
    auto app = make_frame_app();
    app->buttons.set(DrawingModel::nodes);
    app->buttons.set(EditMode::vert);
    app->scene.angle_y = 30;
    app->scene.angle_z = 200;
    set_mesh(*app, {{0.3f, -0.2f, 0.1f}, {-0.4f, 0.3f, -0.2f}}, {{0, 1, 0}});
    app->scene.merged_vertex_count = 1;
    app->scene.merge_scale_setting = 150;
    app->scene.merge_position[0] = 195;
    app->scene.merge_position[1] = 203;

    render_frame(*app);
    // Has to come before draw_edit_overlay, which adds the handles that the press looks up.
    reset_pick_buffer(app->buffers.pick_buffer.data(), 64, 48, app->buffers.pick_written);
    draw_edit_overlay(*app);
    const Vec3 before = app->mesh.screen_vertices[picked];
    const ScreenPair grab{static_cast<uint16_t>(std::nearbyint(before.x)), static_cast<uint16_t>(std::nearbyint(before.y))};
    const EditPoints points{app->mesh.vertex_array.data(), app->mesh.screen_vertices.data(), 2, 1};
    const PickView view{app->buffers.pick_buffer.data(), 64, 48};
    pick_and_move(grab, PickPhase::press, EditMode::vert, view, points, app->scene);
    ASSERT_EQ(app->scene.selected_vertex, picked + 1);

    app->scene.drag_current = ScreenPair{static_cast<uint16_t>(grab.x + 5), static_cast<uint16_t>(grab.y - 3)};
    render_frame(*app);
    reset_pick_buffer(app->buffers.pick_buffer.data(), 64, 48, app->buffers.pick_written);
    draw_edit_overlay(*app);
    EXPECT_TRUE(pick_and_move(app->scene.drag_current, PickPhase::release, EditMode::vert, view, points, app->scene));
    render_frame(*app);
    const Vec3& after = app->mesh.screen_vertices[picked];
    EXPECT_NEAR(after.x, before.x + 5, 1e-3f) << picked;
    EXPECT_NEAR(after.y, before.y - 3, 1e-3f) << picked;
    EXPECT_NEAR(after.z, before.z, 1e-3f) << picked;
  }
}

}  // namespace
}  // namespace brandlow
