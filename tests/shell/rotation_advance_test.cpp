#include "shell/rotation_advance.h"

#include <gtest/gtest.h>

namespace brandlow {
namespace {

ButtonTable settings(uint8_t rotary, uint8_t run, uint8_t edit_mesh, uint8_t long_pipe) {
  ButtonTable t;
  t.row(Button::rotary).value = rotary;
  t.row(Button::run_stop).value = run;
  t.row(Button::edit_mesh).value = edit_mesh;
  t.row(Button::long_pipe).value = long_pipe;
  return t;
}

TEST(RotationAdvance, StepsTheChosenAxisAndWrapsWithoutAJump) {
  SceneState scene;
  scene.angle_y = 255;
  scene.angle_x = 10;
  advance_rotation(scene, settings(0, 1, 0, 0));
  EXPECT_EQ(scene.angle_y, 0);
  EXPECT_EQ(scene.angle_x, 10);
  scene.angle_x = 255;
  advance_rotation(scene, settings(1, 1, 0, 0));
  EXPECT_EQ(scene.angle_x, 0);
  scene.angle_z = 254;
  advance_rotation(scene, settings(2, 1, 0, 0));
  EXPECT_EQ(scene.angle_z, 255);
}

TEST(RotationAdvance, StopAndMeshEditHoldTheAxesButNotTheMouse) {
  struct Case {
    uint8_t rotary, run, edit_mesh;
  };
  // At "stop", and for every edit mode with the fixed axes, nothing moves.
  for (const Case c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{2, 0, 0}, Case{0, 1, 1}, Case{1, 1, 2},
                       Case{2, 1, 3}}) {
    SceneState scene;
    scene.angle_y = 7;
    scene.angle_x = 8;
    scene.angle_z = 9;
    advance_rotation(scene, settings(c.rotary, c.run, c.edit_mesh, 0));
    EXPECT_EQ(scene.angle_y, 7);
    EXPECT_EQ(scene.angle_x, 8);
    EXPECT_EQ(scene.angle_z, 9);
  }
  SceneState scene;
  scene.mouse_rotation = {0x3FFF, 0x0102};
  advance_rotation(scene, settings(3, 1, 1, 0));
  EXPECT_EQ(scene.angle_x, 0xFF);
  EXPECT_EQ(scene.angle_y, 0x02);
}

TEST(RotationAdvance, CustomAnglesAreAbsoluteAndLongPipeEditFollowsTheMouse) {
  SceneState scene;
  scene.angle_z = 40;
  // Four pixels left of the anchor: (-4 as 16 bits) >> 2 = 0x3FFF.
  scene.mouse_rotation = {0x3FFF, 0};
  advance_rotation(scene, settings(3, 1, 0, 0));
  advance_rotation(scene, settings(3, 1, 0, 0));
  EXPECT_EQ(scene.angle_x, 255);
  EXPECT_EQ(scene.angle_y, 0);
  EXPECT_EQ(scene.angle_z, 40);
  // Long pipe "edit" with rotary "y" and "run": the mouse decides.
  scene.mouse_rotation = {5, 6};
  advance_rotation(scene, settings(0, 1, 0, 1));
  EXPECT_EQ(scene.angle_x, 5);
  EXPECT_EQ(scene.angle_y, 6);
  // "calc" is not editing: rotary y steps again.
  advance_rotation(scene, settings(0, 1, 0, 2));
  EXPECT_EQ(scene.angle_y, 7);
}

}  // namespace
}  // namespace brandlow
