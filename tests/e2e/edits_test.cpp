// Whole-mesh edits through their keys: subdivision, removal of unused
// vertices and displacement; and the edits of an object with a merged one.
#include <algorithm>
#include <cmath>

#include "e2e_fixture.h"
#include "io/file_3ds.h"
#include "shell/view_geometry.h"

namespace brandlow::e2e {
namespace {

// The tetrahedron with a fifth vertex that no face names.
std::vector<uint8_t> tetrahedron_with_spare_3ds() {
  const Vec3 v[5] = {{1, 1, 1}, {-1, -1, 1}, {0.5f, 0.5f, 0.5f}, {-1, 1, -1}, {1, -1, -1}};
  const Face f[4] = {{0, 1, 3}, {0, 4, 1}, {0, 3, 4}, {1, 4, 3}};
  return build_3ds(v, 5, f, 4);
}

TEST_F(E2e, SubdivisionInsideTheWholeViewSplitsEveryFaceIntoFour) {
  start_running();
  press_key(vk_f4);  // zoom out: every corner inside the default texture area
  passes(1);
  press_key('T');
  EXPECT_EQ(app_->mesh.face_count, 16);
  EXPECT_EQ(app_->mesh.vertex_count, 4 + 6);  // one shared midpoint per edge
  passes(1);
}

TEST_F(E2e, RemovingUnusedVerticesKeepsTheFacesOnTheirCorners) {
  ASSERT_EQ(start(write_file("spare.3ds", tetrahedron_with_spare_3ds())), StartupResult::running);
  passes(1);
  press_key('H');
  EXPECT_EQ(app_->mesh.vertex_count, 4);
  EXPECT_EQ(app_->mesh.face_count, 4);
  for (uint16_t i = 0; i < app_->mesh.face_count; ++i) {
    const Face& f = app_->mesh.face_array[i];
    EXPECT_LT(std::max({f.i0, f.i1, f.i2}), 4);
  }
  passes(1);
}

// The largest coordinate change of any vertex since `before`.
float largest_change(const std::vector<Vec3>& before, const Vec3* now) {
  float most = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    most = std::max({most, std::abs(before[i].x - now[i].x), std::abs(before[i].y - now[i].y),
                     std::abs(before[i].z - now[i].z)});
  }
  return most;
}

TEST_F(E2e, DisplacementMovesVerticesUnlessTheirTexelIsExcluded) {
  start_running();
  press_key(vk_f2);  // "cur object" "hrt ": no symmetry for the fit to undo
  press_key(vk_f7);  // "texture" "xor "
  press_key(vk_f7);  // "none": every texel white, the excluded colour
  passes(1);
  const Mesh& mesh = app_->mesh;
  std::vector<Vec3> before(mesh.vertex_array.data(), mesh.vertex_array.data() + mesh.vertex_count);
  press_key('D');
  // Only the unit-cube fit runs again, within its estimate's rounding.
  EXPECT_LT(largest_change(before, mesh.vertex_array.data()), 2e-3f);
  press_key(vk_f7);  // "str.": white and red stripes; red texels displace
  passes(1);
  before.assign(mesh.vertex_array.data(), mesh.vertex_array.data() + mesh.vertex_count);
  press_key('D');
  EXPECT_GT(largest_change(before, mesh.vertex_array.data()), 0.005f);
  passes(1);
}

std::vector<Vec3> screen_of(const Mesh& mesh) {
  return {mesh.screen_vertices.data(), mesh.screen_vertices.data() + mesh.vertex_count};
}

float distance_xy(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The edits of an object with a merged one, placed off its origin at half
// its scale: each leaves the merged object where it is shown. A drag moves
// one of its vertices under the pointer; "rm unu ver" drops its unused
// vertex, the merged count following; "do triang." bakes it into the
// object as shown (the merged counts cleared, the picture kept up to the
// new fit's scale and shift).
TEST_F(E2e, EditsOfAMergedObjectKeepItWhereItIsShown) {
  constexpr uint32_t spare = 4 + 2;  // the merged file's unused vertex
  constexpr uint32_t dragged = 4 + 3;
  constexpr int dx = 12, dy = -9;
  enum class Edit { drag, remove_unused, subdivide };
  for (const Edit edit : {Edit::drag, Edit::remove_unused, Edit::subdivide}) {
    SCOPED_TRACE(static_cast<int>(edit));
    TearDown();
    SetUp();
    start_running();
    press_key(vk_f11);  // "run / stop" stop
    press_key(vk_f4);   // zoom out twice: every corner inside the texture area
    press_key(vk_f4);
    platform_->push_dialog_answer(write_file("spare.3ds", tetrahedron_with_spare_3ds()));
    press_key('M');
    SceneState& scene = app_->scene;
    ASSERT_EQ(scene.merged_vertex_count, 5);
    scene.merge_position[0] = 250;  // 100 px right and 60 px up
    scene.merge_position[1] = 170;
    scene.merge_scale_setting = 100;
    if (edit == Edit::drag) press_key('V');  // "edit mesh." "vert"
    passes(1);
    const std::vector<Vec3> before = screen_of(app_->mesh);
    switch (edit) {
      case Edit::drag: {
        const int x = static_cast<int>(std::lrint(before[dragged].x)) + 1;
        const int y = static_cast<int>(std::lrint(before[dragged].y)) + view_top;
        pass(mouse_message(wm_lbuttondown, x, y));
        ASSERT_EQ(scene.selected_vertex, dragged + 1);
        pass(mouse_message(wm_mousemove, x + dx, y + dy));
        pass(mouse_message(wm_lbuttonup, x + dx, y + dy));
        break;
      }
      case Edit::remove_unused:
        press_key('H');
        break;
      case Edit::subdivide:
        press_key('T');
        break;
    }
    passes(1);
    const std::vector<Vec3> after = screen_of(app_->mesh);
    if (edit == Edit::subdivide) {
      EXPECT_EQ(scene.merged_vertex_count, 0);
      EXPECT_EQ(scene.merged_face_count, 0);
      ASSERT_GT(after.size(), before.size());
      // Every distance between the old vertices keeps its ratio to one of them.
      const float unit_before = distance_xy(before[0], before[8]),
                  unit_after = distance_xy(after[0], after[8]);
      for (uint32_t i = 0; i < before.size(); ++i) {
        for (uint32_t j = i + 1; j < before.size(); ++j) {
          EXPECT_NEAR(distance_xy(after[i], after[j]) / unit_after,
                      distance_xy(before[i], before[j]) / unit_before, 1e-3f)
              << i << "-" << j;
        }
      }
      // And every new vertex is drawn at the middle of an edge between two old ones.
      for (std::size_t k = before.size(); k < after.size(); ++k) {
        bool on_a_middle = false;
        for (uint32_t i = 0; i < before.size() && !on_a_middle; ++i) {
          for (uint32_t j = i + 1; j < before.size() && !on_a_middle; ++j) {
            const Vec3 middle{(after[i].x + after[j].x) / 2, (after[i].y + after[j].y) / 2, 0};
            on_a_middle = distance_xy(after[k], middle) < 1e-2f;
          }
        }
        EXPECT_TRUE(on_a_middle) << k;
      }
      continue;
    }
    // The other vertices stay where they were drawn, in order.
    std::vector<Vec3> expected = before;
    if (edit == Edit::drag) {
      EXPECT_EQ(scene.merged_vertex_count, 5);
      expected[dragged].x += dx;
      expected[dragged].y += dy;
    } else {
      EXPECT_EQ(scene.merged_vertex_count, 4);
      expected.erase(expected.begin() + spare);
    }
    ASSERT_EQ(after.size(), expected.size());
    for (uint32_t i = 0; i < after.size(); ++i) {
      EXPECT_NEAR(after[i].x, expected[i].x, 1e-3f) << i;
      EXPECT_NEAR(after[i].y, expected[i].y, 1e-3f) << i;
    }
  }
}

}  // namespace
}  // namespace brandlow::e2e
