#include "geometry/mesh_history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "geometry/geometry_test_meshes.h"
#include "geometry/mesh_prepare.h"
#include "platform/memory.h"

namespace brandlow {
namespace {

// A prepared triangle whose first x is `x`: each value a different state.
Mesh triangle(float x) {
  Mesh mesh = test::mesh_from({{x, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  prepare_mesh(mesh, 0);
  mesh.vertex_array[0].x = x;  // unfitted, so that every value stays apart
  return mesh;
}

float first_x(const Mesh& mesh) { return mesh.vertex_array[0].x; }

// The live state of a test: a mesh and a string beside it.
struct Live {
  Mesh mesh = triangle(0);
  std::string beside = "0";
};

// One change from whatever is live to the state of `x`.
void change(MeshHistory<std::string>& history, Live& live, float x) {
  ASSERT_TRUE(history.open(live.mesh, live.beside));
  live.mesh = triangle(x);
  live.beside = std::to_string(static_cast<int>(x));
  history.close(true);
}

TEST(MeshHistory, UndoAndRedoSwapWholeStatesWithTheirSerials) {
  MeshHistory<std::string> history;
  Live live;
  const uint64_t first = history.serial();
  change(history, live, 1);
  change(history, live, 2);
  const uint64_t last = history.serial();
  EXPECT_NE(last, first);
  EXPECT_EQ(history.undo_steps(), 2u);

  ASSERT_TRUE(history.undo(live.mesh, live.beside));
  EXPECT_EQ(first_x(live.mesh), 1);
  EXPECT_EQ(live.beside, "1");
  ASSERT_TRUE(history.undo(live.mesh, live.beside));
  EXPECT_EQ(first_x(live.mesh), 0);
  EXPECT_EQ(live.beside, "0");
  EXPECT_EQ(history.serial(), first);
  EXPECT_FALSE(history.undo(live.mesh, live.beside)) << "nothing before the first state";
  EXPECT_EQ(history.redo_steps(), 2u);

  ASSERT_TRUE(history.redo(live.mesh, live.beside));
  ASSERT_TRUE(history.redo(live.mesh, live.beside));
  EXPECT_EQ(first_x(live.mesh), 2);
  EXPECT_EQ(live.beside, "2");
  EXPECT_EQ(history.serial(), last);
  EXPECT_FALSE(history.redo(live.mesh, live.beside));

  // A new change after an undo drops what could have been redone.
  ASSERT_TRUE(history.undo(live.mesh, live.beside));
  change(history, live, 5);
  EXPECT_EQ(history.redo_steps(), 0u);
  EXPECT_EQ(history.undo_steps(), 2u);
  ASSERT_TRUE(history.undo(live.mesh, live.beside));
  EXPECT_EQ(first_x(live.mesh), 1);
}

TEST(MeshHistory, CloseWithoutChangeOrRevertLeavesNoStep) {
  MeshHistory<std::string> history;
  Live live;
  ASSERT_TRUE(history.open(live.mesh, live.beside));
  EXPECT_TRUE(history.open(live.mesh, live.beside)) << "a second open keeps the first copy";
  EXPECT_TRUE(same_mesh(history.before().mesh, live.mesh));
  const uint64_t serial = history.serial();
  history.close(false);
  EXPECT_EQ(history.undo_steps(), 0u);
  EXPECT_EQ(history.serial(), serial);

  // A change that failed halfway takes the copy back.
  const Mesh before = triangle(0);
  ASSERT_TRUE(history.open(live.mesh, live.beside));
  live.mesh.vertex_array[1].y = 9;
  live.beside = "halfway";
  EXPECT_FALSE(history.undo(live.mesh, live.beside)) << "no undo while a change is open";
  history.revert(live.mesh, live.beside);
  EXPECT_FALSE(history.is_open());
  EXPECT_TRUE(same_mesh(live.mesh, before));
  EXPECT_EQ(live.beside, "0");
  EXPECT_EQ(history.undo_steps(), 0u);
}

TEST(MeshHistory, ACopyThatCannotBeHadOpensNothing) {
  MeshHistory<std::string> history;
  Live live;
  for (uint64_t n = 1; n <= 8; ++n) {  // each of the eight arrays in turn
    refuse_allocations_from(n);
    const bool opened = history.open(live.mesh, live.beside);
    stop_refusing_allocations();
    EXPECT_FALSE(opened) << n;
    EXPECT_FALSE(history.is_open()) << n;
  }
  EXPECT_TRUE(history.open(live.mesh, live.beside));
}

TEST(MeshHistory, TheOldestStepsGoPastEitherLimit) {
  struct Case {
    const char* name;
    std::size_t steps, bytes, kept;
  };
  // A triangle state is its arrays plus the record itself.
  const std::size_t state = mesh_bytes(triangle(0)) + sizeof(MeshState<std::string>);
  const Case cases[] = {
      {"64 steps", history_step_limit, history_byte_limit, history_step_limit},
      {"5 steps", 5, history_byte_limit, 5},
      {"three states' bytes", history_step_limit, 3 * state, 3},
      {"less than one state", history_step_limit, state - 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshHistory<std::string> history(c.steps, c.bytes);
    Live live;
    for (int x = 1; x <= 70; ++x) change(history, live, static_cast<float>(x));
    EXPECT_EQ(history.undo_steps(), c.kept);
    EXPECT_LE(history.bytes(), std::max(c.bytes, state));
    while (history.undo(live.mesh, live.beside)) {
    }
    // The newest are kept: undone as far as it goes, the state is 70 - kept.
    EXPECT_EQ(first_x(live.mesh), static_cast<float>(70 - c.kept));
    EXPECT_EQ(history.redo_steps(), c.kept);
  }
}

TEST(MeshHistory, CopiesAreWholeAndSameMeshSkipsOnlyThePerFrameArrays) {
  const Mesh a = triangle(0.5f);
  Mesh b;
  ASSERT_TRUE(copy_mesh(a, b));
  EXPECT_EQ(b.vertex_array.bytes(), a.vertex_array.bytes());
  EXPECT_NE(b.vertex_array.data(), a.vertex_array.data());
  EXPECT_EQ(std::memcmp(b.edge_list.data(), a.edge_list.data(), a.edge_list.bytes()), 0);
  EXPECT_TRUE(same_mesh(a, b));
  EXPECT_EQ(mesh_bytes(a), mesh_bytes(b));

  // The frame rewrites these every pass: they are not part of the state.
  b.screen_vertices[0].x = 77;
  b.rotated_normals[2].z = 77;
  EXPECT_TRUE(same_mesh(a, b));

  struct Case {
    const char* name;
    void (*change)(Mesh&);
  };
  const Case cases[] = {
      {"vertex", [](Mesh& m) { m.vertex_array[2].z = 1; }},
      {"face", [](Mesh& m) { m.face_array[0].i2 = 0; }},
      {"edge", [](Mesh& m) { m.edge_list[2].first = 1; }},
      {"edge count", [](Mesh& m) { --m.edge_count; }},
      {"face normal", [](Mesh& m) { m.face_normals[0].x = 1; }},
      {"vertex normal", [](Mesh& m) { m.vertex_normals[1].y = 1; }},
      {"texture coordinate", [](Mesh& m) { ++m.texture_coords[2].u; }},
      {"vertex count", [](Mesh& m) { --m.vertex_count; }},
      {"face count", [](Mesh& m) { m.face_count = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh changed;
    ASSERT_TRUE(copy_mesh(a, changed));
    c.change(changed);
    EXPECT_FALSE(same_mesh(a, changed));
  }
}

}  // namespace
}  // namespace brandlow
