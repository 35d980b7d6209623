// Dragging with the left button in the view: a mesh vertex in "edit mesh."
// "vert", and the corners of the texture area.
#include <cmath>

#include "e2e_fixture.h"

namespace brandlow::e2e {
namespace {

TEST_F(E2e, DraggingAVertexHandleMovesThatVertex) {
  start_running();
  press_key(vk_f1 + 3);  // zoom out: every vertex well inside the view
  press_key('V');        // "edit mesh." "vert": the rotation holds
  passes(1);
  const Vec3 object_before = app_->mesh.vertex_array[0];
  const Vec3 screen = app_->mesh.screen_vertices[0];
  const int x = static_cast<int>(std::lrint(screen.x));
  const int y = static_cast<int>(std::lrint(screen.y));
  // The press picks one column left of the pointer; the release drops at it.
  pass(mouse_message(wm_lbuttondown, x + 1, y + 30));
  ASSERT_EQ(app_->scene.selected_vertex, 1);
  pass(mouse_message(wm_mousemove, x + 41, y + 30));
  EXPECT_EQ(app_->scene.drag_current.x, x + 41);
  pass(mouse_message(wm_lbuttonup, x + 40, y + 30));
  EXPECT_EQ(app_->scene.selected_vertex, 0);
  const Vec3 object_after = app_->mesh.vertex_array[0];
  EXPECT_GT(std::abs(object_after.x - object_before.x) + std::abs(object_after.z - object_before.z), 0.01f);
  passes(1);
  EXPECT_NEAR(app_->mesh.screen_vertices[0].x, screen.x + 40, 1.5f);
  EXPECT_NEAR(app_->mesh.screen_vertices[0].y, screen.y, 1.5f);
}

TEST_F(E2e, TextureAreaCornersFollowTheirHandlesWithinTheMouseClamp) {
  start_running();
  press_key('W');  // "set t.area" "on  ": corner handles drawn
  passes(1);
  const float bottom_right[2] = {app_->scene.texture_area[2], app_->scene.texture_area[3]};
  pass(mouse_message(wm_lbuttondown, 7 + 1, 7 + 30));  // on the top-left handle
  EXPECT_EQ(app_->input.area_handle_drag, 2);
  EXPECT_EQ(app_->scene.selected_vertex, 0);
  pass(mouse_message(wm_mousemove, 51, 90));
  EXPECT_EQ(app_->scene.texture_area[0], 50.0f);
  EXPECT_EQ(app_->scene.texture_area[1], 60.0f);
  pass(mouse_message(wm_mousemove, -100, -100));  // clamped to (6, 6)
  EXPECT_EQ(app_->scene.texture_area[0], 6.0f);
  EXPECT_EQ(app_->scene.texture_area[1], 6.0f);
  pass(mouse_message(wm_lbuttonup, 0, 0));
  pass(mouse_message(wm_mousemove, 300, 300));
  EXPECT_EQ(app_->scene.texture_area[0], 6.0f);
  EXPECT_EQ(app_->scene.texture_area[2], bottom_right[0]);
  EXPECT_EQ(app_->scene.texture_area[3], bottom_right[1]);
}

}  // namespace
}  // namespace brandlow::e2e
