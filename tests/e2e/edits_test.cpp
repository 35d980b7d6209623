// Whole-mesh edits through their keys: subdivision, removal of unused
// vertices and displacement.
#include <algorithm>
#include <cmath>

#include "e2e_fixture.h"
#include "io/file_3ds.h"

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

}  // namespace
}  // namespace brandlow::e2e
