// Dragging with the left button in the view: a mesh vertex in "edit mesh."
// "vert", and the corners of the texture area.
#include <cmath>
#include <vector>

#include "e2e_fixture.h"

namespace brandlow::e2e {
namespace {

TEST_F(E2e, DraggingAVertexFaceOrEdgeHandleMovesItsVertices) {
  start_running();
  press_key(vk_f1 + 3);  // zoom out: every handle well inside the view
  for (uint8_t mode = 1; mode <= 3; ++mode) {
    press_key('V');  // "edit mesh." "vert", then "face", then "edge"; the rotation holds
    ASSERT_EQ(app_->buttons.value(Button::edit_mesh), mode);
    passes(1);
    const Mesh& mesh = app_->mesh;
    const Face& f = mesh.face_array[0];
    const Vec3 a = mesh.screen_vertices[f.i0];
    const Vec3 b = mesh.screen_vertices[f.i1];
    const Vec3 c = mesh.screen_vertices[f.i2];
    // The handle: the vertex, the face centre or the edge midpoint.
    const float hx = mode == 1 ? a.x : mode == 2 ? (a.x + b.x + c.x) / 3 : (a.x + b.x) / 2;
    const float hy = mode == 1 ? a.y : mode == 2 ? (a.y + b.y + c.y) / 3 : (a.y + b.y) / 2;
    const int x = static_cast<int>(std::lrint(hx));
    const int y = static_cast<int>(std::lrint(hy));
    const std::vector<Vec3> before(mesh.vertex_array.data(), mesh.vertex_array.data() + mesh.vertex_count);
    // The press picks one column left of the pointer; the release drops at it.
    pass(mouse_message(wm_lbuttondown, x + 1, y + 30));
    const SceneState& scene = app_->scene;
    const bool selected = scene.selected_vertex != 0 || scene.selected_face[0] != 0 ||
                          scene.selected_face[1] != 0 || scene.selected_edge[0] != 0;
    ASSERT_TRUE(selected) << int{mode};
    pass(mouse_message(wm_mousemove, x + 41, y + 30));
    EXPECT_EQ(scene.drag_current.x, x + 41);
    pass(mouse_message(wm_lbuttonup, x + 40, y + 30));
    EXPECT_EQ(scene.selected_vertex, 0);
    EXPECT_EQ(scene.selected_edge[0], 0);
    EXPECT_EQ(scene.drag_current.x, 0);
    int moved = 0;
    for (std::size_t v = 0; v < before.size(); ++v) {
      moved += std::abs(mesh.vertex_array[v].x - before[v].x) + std::abs(mesh.vertex_array[v].z - before[v].z) > 0.01f;
    }
    const int expected_moved[4] = {0, 1, 3, 2};  // one vertex, a face's three, an edge's two
    EXPECT_EQ(moved, expected_moved[mode]) << int{mode};
    passes(1);
  }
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
