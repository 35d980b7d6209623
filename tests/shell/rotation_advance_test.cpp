/*
 * Checks how one call of advance_rotation changes a scene's three angles under given button
 * settings. Each test fills a fresh SceneState, passes it with a table built by settings(), and
 * compares the angles afterwards. Later calls in a test start from the angles the earlier ones
 * left, so their order matters.
 */
#include "shell/rotation_advance.h"

#include <gtest/gtest.h>

namespace brandlow {
namespace {

constexpr RunStop run = RunStop::run, stop = RunStop::stop;

// Buttons not named here keep the values a default ButtonTable starts with.
ButtonTable settings(Rotary rotary, RunStop run_stop, EditMode edit_mesh, LongPipe long_pipe) {
  ButtonTable t;
  t.set(rotary);
  t.set(run_stop);
  t.set(edit_mesh);
  t.set(long_pipe);
  return t;
}

TEST(RotationAdvance, StepsTheChosenAxisAndWrapsWithoutAJump) {
  SceneState scene;
  scene.angle_y = 255;
  scene.angle_x = 10;
  advance_rotation(scene, settings(Rotary::y, run, EditMode::off, LongPipe::off));
  EXPECT_EQ(scene.angle_y, 0);
  EXPECT_EQ(scene.angle_x, 10);
  scene.angle_x = 255;
  advance_rotation(scene, settings(Rotary::x, run, EditMode::off, LongPipe::off));
  EXPECT_EQ(scene.angle_x, 0);
  // 254 must still reach 255: the wrap comes after 255, not on it.
  scene.angle_z = 254;
  advance_rotation(scene, settings(Rotary::z, run, EditMode::off, LongPipe::off));
  EXPECT_EQ(scene.angle_z, 255);
}

TEST(RotationAdvance, StopAndMeshEditHoldTheAxesButNotTheMouse) {
  struct Case {
    Rotary rotary;
    RunStop run_stop;
    EditMode edit_mesh;
  };
  // At "stop", and for every edit mode with the fixed axes, nothing moves.
  for (const Case c : {Case{Rotary::y, stop, EditMode::off}, Case{Rotary::x, stop, EditMode::off},
                       Case{Rotary::z, stop, EditMode::off}, Case{Rotary::y, run, EditMode::vert},
                       Case{Rotary::x, run, EditMode::face}, Case{Rotary::z, run, EditMode::edge}}) {
    // A new scene for each case, with three different angles, so that neither a leftover step nor
    // a swapped axis can pass unnoticed.
    SceneState scene;
    scene.angle_y = 7;
    scene.angle_x = 8;
    scene.angle_z = 9;
    advance_rotation(scene, settings(c.rotary, c.run_stop, c.edit_mesh, LongPipe::off));
    EXPECT_EQ(scene.angle_y, 7);
    EXPECT_EQ(scene.angle_x, 8);
    EXPECT_EQ(scene.angle_z, 9);
  }
  SceneState scene;
  // Only the low byte of each mouse value becomes the angle. The second value proves it: 0x0102
  // gives 2, where clamping would give 255; 0x3FFF gives 255 either way.
  scene.mouse_rotation = {0x3FFF, 0x0102};
  advance_rotation(scene, settings(Rotary::cust, run, EditMode::vert, LongPipe::off));
  EXPECT_EQ(scene.angle_x, 0xFF);
  EXPECT_EQ(scene.angle_y, 0x02);
}

TEST(RotationAdvance, CustomAnglesAreAbsoluteAndLongPipeEditFollowsTheMouse) {
  SceneState scene;
  scene.angle_z = 40;
  // Four pixels left of the anchor: (-4 as 16 bits) >> 2 = 0x3FFF.
  scene.mouse_rotation = {0x3FFF, 0};
  advance_rotation(scene, settings(Rotary::cust, run, EditMode::off, LongPipe::off));
  // The repeat shows that the mouse value replaces the angle: adding it twice would leave 255 +
  // 255 = 510, which wraps to 254.
  advance_rotation(scene, settings(Rotary::cust, run, EditMode::off, LongPipe::off));
  EXPECT_EQ(scene.angle_x, 255);
  EXPECT_EQ(scene.angle_y, 0);
  EXPECT_EQ(scene.angle_z, 40);
  // Long pipe "edit" with rotary "y" and "run": the mouse decides.
  scene.mouse_rotation = {5, 6};
  advance_rotation(scene, settings(Rotary::y, run, EditMode::off, LongPipe::edit));
  EXPECT_EQ(scene.angle_x, 5);
  EXPECT_EQ(scene.angle_y, 6);
  // "calc" is not editing: rotary y steps again.
  advance_rotation(scene, settings(Rotary::y, run, EditMode::off, LongPipe::calc));
  // One step on from the 6 the mouse left; still following the mouse would give 6 again.
  EXPECT_EQ(scene.angle_y, 7);
}

}  // namespace
}  // namespace brandlow
