// Dragging with the left button in the view: a mesh vertex in "edit mesh."
// "vert", and the corners of the texture area.
#include <cmath>
#include <cstring>
#include <vector>

#include "e2e_fixture.h"
#include "geometry/long_pipe.h"
#include "geometry/mesh_prepare.h"
#include "shell/window_procedure.h"

namespace brandlow::e2e {
namespace {

std::vector<Vec3> vertices_of(const Mesh& mesh) {
  return {mesh.vertex_array.data(), mesh.vertex_array.data() + mesh.vertex_count};
}

bool same_vertices(const Mesh& mesh, const std::vector<Vec3>& before) {
  return mesh.vertex_count == before.size() &&
         std::memcmp(mesh.vertex_array.data(), before.data(), before.size() * sizeof(Vec3)) == 0;
}

// The client point over the rounded view position of `p`, as the press
// reads it (one column left of the pointer).
struct ClientPoint {
  int x = 0, y = 0;
};
ClientPoint client_over(const Vec3& p) {
  return {static_cast<int>(std::lrint(p.x)) + 1, static_cast<int>(std::lrint(p.y)) + 30};
}

// The release moves the element and maps the texture again by the current
// "tex. mapp." (here "sph."), so the moved vertices take the coordinates
// of where they are now.
TEST_F(E2e, DraggingAVertexFaceOrEdgeHandleMovesItsVertices) {
  start_running();
  press_key(vk_f4);  // zoom out: every handle well inside the view
  for (int i = 0; i < 3; ++i) press_key(vk_f5);  // "tex. mapp." "sph."
  ASSERT_EQ(app_->buttons.setting<TextureMapping>(), TextureMapping::sphere);
  struct Case {
    EditMode mode;
    int moved;  // one vertex, a face's three, an edge's two
  };
  for (const Case& step : {Case{EditMode::vert, 1}, Case{EditMode::face, 3}, Case{EditMode::edge, 2}}) {
    const EditMode mode = step.mode;
    SCOPED_TRACE(int{value_number(mode)});
    press_key('V');  // "edit mesh." "vert", then "face", then "edge"; the rotation holds
    ASSERT_EQ(app_->buttons.setting<EditMode>(), mode);
    passes(1);
    const Mesh& mesh = app_->mesh;
    const Face& f = mesh.face_array[0];
    const Vec3 a = mesh.screen_vertices[f.i0];
    const Vec3 b = mesh.screen_vertices[f.i1];
    const Vec3 c = mesh.screen_vertices[f.i2];
    // The handle: the vertex, the face centre or the edge midpoint.
    const float hx = mode == EditMode::vert   ? a.x
                     : mode == EditMode::face ? (a.x + b.x + c.x) / 3
                                              : (a.x + b.x) / 2;
    const float hy = mode == EditMode::vert   ? a.y
                     : mode == EditMode::face ? (a.y + b.y + c.y) / 3
                                              : (a.y + b.y) / 2;
    const int x = static_cast<int>(std::lrint(hx));
    const int y = static_cast<int>(std::lrint(hy));
    const std::vector<Vec3> before(mesh.vertex_array.data(), mesh.vertex_array.data() + mesh.vertex_count);
    const std::vector<MapCoords> coords_before(mesh.texture_coords.data(),
                                               mesh.texture_coords.data() + mesh.vertex_count);
    // Press, drag and release all use the view pixel one column left of the pointer.
    pass(mouse_message(wm_lbuttondown, x + 1, y + 30));
    const SceneState& scene = app_->scene;
    const bool selected = scene.selected_vertex != 0 || scene.selected_face[0] != 0 ||
                          scene.selected_face[1] != 0 || scene.selected_edge[0] != 0;
    ASSERT_TRUE(selected);
    pass(mouse_message(wm_mousemove, x + 41, y + 30));
    EXPECT_EQ(scene.drag_current.x, x + 40);
    pass(mouse_message(wm_lbuttonup, x + 40, y + 30));
    EXPECT_EQ(scene.selected_vertex, 0);
    EXPECT_EQ(scene.selected_edge[0], 0);
    EXPECT_EQ(scene.drag_current.x, 0);
    int moved = 0, remapped = 0;
    for (std::size_t v = 0; v < before.size(); ++v) {
      moved += std::abs(mesh.vertex_array[v].x - before[v].x) + std::abs(mesh.vertex_array[v].z - before[v].z) > 0.01f;
      const MapCoords now = mesh.texture_coords[v];
      const MapCoords expected =
          texture_coords_of(mesh.vertex_array[v], value_number(TextureMapping::sphere));
      EXPECT_TRUE(now.u == expected.u && now.v == expected.v) << "vertex " << v;
      remapped += now.u != coords_before[v].u || now.v != coords_before[v].v;
    }
    EXPECT_EQ(moved, step.moved);
    EXPECT_EQ(remapped, step.moved);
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

TEST_F(E2e, APressOffTheAreaHandlesMovesNoVertexUnlessTheMeshIsEdited) {
  // "set t.area" on, "edit mesh." off: a drag that starts on a vertex, with
  // the plain mesh and with the teapot's control net drawn, grabs nothing.
  for (bool control_net : {false, true}) {
    start_running();
    press_key(vk_f11);     // stop the spin: the positions below stay those of the frames
    press_key(vk_f4);      // zoom out: every vertex well inside the view
    press_key('W');
    if (control_net) {
      press_key('B');  // the teapot
      press_key('E');  // "b. derives" on: its control net is drawn
    }
    passes(1);
    const Mesh& mesh = app_->mesh;
    const std::vector<Vec3> before = vertices_of(mesh);
    const uint32_t count = mesh.vertex_count;
    for (uint32_t v : {0u, count / 2, count - 1}) {
      const ClientPoint at = client_over(mesh.screen_vertices[v]);
      ASSERT_TRUE(at.x > 10 && at.x < app_->scene.view_width - 10 && at.y > 40 &&
                  at.y < app_->scene.view_height + 20);
      pass(mouse_message(wm_lbuttondown, at.x, at.y));
      EXPECT_EQ(app_->scene.selected_vertex, 0) << control_net << " " << v;
      EXPECT_EQ(app_->input.area_handle_drag, 0);
      pass(mouse_message(wm_mousemove, at.x + 30, at.y + 20));
      pass(mouse_message(wm_lbuttonup, at.x + 30, at.y + 20));
      passes(1);
      EXPECT_TRUE(same_vertices(mesh, before)) << control_net << " " << v;
    }
    TearDown();
    SetUp();
  }
}

TEST_F(E2e, VertexRecordsLeftFromAnEditGrabNothingOnceTheEditIsOff) {
  // Messages handled back to back with no frame between (as inside a file
  // dialog's own loop): the last frame's vertex handles are still in the
  // pick buffer when "edit mesh." comes round to "off".
  start_running();
  press_key(vk_f4);      // zoom out: every vertex handle well inside the view
  press_key('W');        // "set t.area" on
  press_key('V');        // "edit mesh." "vert"
  passes(1);
  const Mesh& mesh = app_->mesh;
  const std::vector<Vec3> before = vertices_of(mesh);
  for (int i = 0; i < 3; ++i) window_procedure(*app_, key_message('V'));  // face, edge, off
  ASSERT_EQ(app_->buttons.setting<EditMode>(), EditMode::off);
  const ClientPoint at = client_over(mesh.screen_vertices[1]);
  window_procedure(*app_, mouse_message(wm_lbuttondown, at.x, at.y));
  EXPECT_EQ(app_->scene.selected_vertex, 0);
  window_procedure(*app_, mouse_message(wm_mousemove, at.x + 30, at.y));
  window_procedure(*app_, mouse_message(wm_lbuttonup, at.x + 30, at.y));
  EXPECT_TRUE(same_vertices(mesh, before));
}

TEST_F(E2e, AreaHandlesStayGrabbableOverTheMeshHandles) {
  start_running();
  press_key(vk_f4);      // zoom out: every vertex handle well inside the view
  press_key('W');        // "set t.area" on
  press_key('V');        // "edit mesh." "vert": the rotation holds
  passes(1);
  const Mesh& mesh = app_->mesh;
  const std::vector<Vec3> before = vertices_of(mesh);
  const float* area = app_->scene.texture_area;
  struct Corner {
    int x, y;
    uint8_t drag;
  };
  const Corner corners[2] = {{static_cast<int>(area[0]), static_cast<int>(area[1]), 2},
                             {static_cast<int>(area[2]), static_cast<int>(area[3]), 1}};
  // Neither kind of handle leaves a record anywhere else: every vertex
  // record lies on its vertex's handle, every area id on its corner's.
  const int w = app_->scene.view_width, h = app_->scene.view_height;
  const uint8_t* pick = app_->buffers.pick_buffer.data();
  const auto covers = [](float cx, float cy, int x, int y) {
    const long px = std::lrint(cx), py = std::lrint(cy);
    return x >= px - 3 && x <= px + 2 && y >= py - 3 && y <= py + 2;
  };
  int stray_vertex = 0, stray_area = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      uint16_t vertex;
      uint32_t id;
      std::memcpy(&vertex, pick + 2 * i, 2);
      std::memcpy(&id, pick + 6 * static_cast<std::size_t>(w) * h + 4 * i, 4);
      if (vertex != 0xFFFF) {
        stray_vertex += vertex >= mesh.vertex_count ||
                        !covers(mesh.screen_vertices[vertex].x, mesh.screen_vertices[vertex].y, x, y);
      }
      if (id != 0xFFFFFFFFu) {
        const Corner& c = corners[id == 0xFFFC ? 1 : 0];
        stray_area += (id != 0xFFFC && id != 0xFFFD) || !covers(float(c.x), float(c.y), x, y);
      }
    }
  }
  EXPECT_EQ(stray_vertex, 0);
  EXPECT_EQ(stray_area, 0);
  for (const Corner& c : corners) {
    pass(mouse_message(wm_lbuttondown, c.x + 1, c.y + 30));
    EXPECT_EQ(app_->input.area_handle_drag, c.drag);
    EXPECT_EQ(app_->scene.selected_vertex, 0);
    pass(mouse_message(wm_mousemove, c.x + 1 + (c.drag == 2 ? 40 : -40), c.y + 30 + (c.drag == 2 ? 30 : -30)));
    pass(mouse_message(wm_lbuttonup, 300, 300));
  }
  EXPECT_EQ(area[0], corners[0].x + 40.0f);
  EXPECT_EQ(area[1], corners[0].y + 30.0f);
  EXPECT_EQ(area[2], corners[1].x - 40.0f);
  EXPECT_EQ(area[3], corners[1].y - 30.0f);
  // A vertex handle away from the corners is still the vertex's.
  passes(1);
  const ClientPoint at = client_over(mesh.screen_vertices[2]);
  pass(mouse_message(wm_lbuttondown, at.x, at.y));
  EXPECT_EQ(app_->scene.selected_vertex, 3);
  EXPECT_EQ(app_->input.area_handle_drag, 0);
  pass(mouse_message(wm_lbuttonup, at.x, at.y));
  EXPECT_TRUE(same_vertices(mesh, before));
}

TEST_F(E2e, AMovedAreaCornerCannotBeGrabbedAtItsOldPlace) {
  start_running();
  press_key('W');  // "set t.area" on; "edit mesh." and the control net stay off
  passes(1);
  pass(mouse_message(wm_lbuttondown, 7 + 1, 7 + 30));
  ASSERT_EQ(app_->input.area_handle_drag, 2);
  pass(mouse_message(wm_mousemove, 81, 110));
  pass(mouse_message(wm_lbuttonup, 81, 110));
  passes(1);
  ASSERT_EQ(app_->scene.texture_area[0], 80.0f);
  pass(mouse_message(wm_lbuttondown, 7 + 1, 7 + 30));  // where the handle was
  EXPECT_EQ(app_->input.area_handle_drag, 0);
  pass(mouse_message(wm_lbuttonup, 7 + 1, 7 + 30));
  pass(mouse_message(wm_lbuttondown, 81, 110));  // where it is now
  EXPECT_EQ(app_->input.area_handle_drag, 2);
  pass(mouse_message(wm_lbuttonup, 81, 110));
}

TEST_F(E2e, PathPointsStayPickableWhileTheMeshIsEditedToo) {
  start_running();
  press_key('V');  // "edit mesh." "vert"
  passes(1);
  press_key('P');  // "Long pipe" "edit"
  passes(2);
  const LongPipePath& path = app_->path;
  const int n = path_point_count(path.path_segments);
  const int w = app_->scene.view_width, h = app_->scene.view_height;
  // Only the path's handles are drawn: every yellow pixel lies on one.
  int stray = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (view_row(*app_, y)[x] != 0x00FFFF00u) continue;
      bool on_point = false;
      for (int i = 0; i < n && !on_point; ++i) {
        const long px = std::lrint(path.path_screen_points[i].x), py = std::lrint(path.path_screen_points[i].y);
        on_point = x >= px - 3 && x <= px + 2 && y >= py - 3 && y <= py + 2;
      }
      stray += !on_point;
    }
  }
  EXPECT_EQ(stray, 0);

  const std::vector<Vec3> mesh_before = vertices_of(app_->mesh);
  const std::vector<Vec3> path_before(path.path_points, path.path_points + n);
  const int k = n / 2;
  const ClientPoint at = client_over(path.path_screen_points[k]);
  pass(mouse_message(wm_lbuttondown, at.x, at.y));
  ASSERT_EQ(app_->scene.selected_vertex, k + 1);
  pass(mouse_message(wm_mousemove, at.x + 25, at.y - 15));
  pass(mouse_message(wm_lbuttonup, at.x + 25, at.y - 15));
  EXPECT_TRUE(same_vertices(app_->mesh, mesh_before));
  for (int i = 0; i < n; ++i) {
    const bool same = std::memcmp(&path.path_points[i], &path_before[i], sizeof(Vec3)) == 0;
    EXPECT_EQ(same, i != k) << i;
  }
}

TEST_F(E2e, AClickWithoutMotionMovesNothingAndADragFollowsThePointer) {
  struct Case {
    int dx, dy;
    bool move_message;  // a motion message between press and release
  };
  const Case cases[] = {{0, 0, false}, {0, 0, true}, {10, 7, true}, {-12, 5, true}};
  start_running();
  press_key(vk_f4);      // zoom out: every handle well inside the view
  press_key('V');        // "edit mesh." "vert"
  passes(1);
  const Mesh& mesh = app_->mesh;
  for (const Case& c : cases) {
    for (uint32_t v = 0; v < mesh.vertex_count; ++v) {
      const std::vector<Vec3> before = vertices_of(mesh);
      const Vec3 shown = mesh.screen_vertices[v];
      const ClientPoint at = client_over(shown);
      pass(mouse_message(wm_lbuttondown, at.x, at.y));
      ASSERT_EQ(app_->scene.selected_vertex, v + 1);
      if (c.move_message) pass(mouse_message(wm_mousemove, at.x + c.dx, at.y + c.dy));
      pass(mouse_message(wm_lbuttonup, at.x + c.dx, at.y + c.dy));
      passes(1);
      if (c.dx == 0 && c.dy == 0) {
        EXPECT_TRUE(same_vertices(mesh, before)) << v;
      } else {
        EXPECT_NEAR(mesh.screen_vertices[v].x, shown.x + c.dx, 1e-3f) << v;
        EXPECT_NEAR(mesh.screen_vertices[v].y, shown.y + c.dy, 1e-3f) << v;
      }
    }
  }
}

}  // namespace
}  // namespace brandlow::e2e
