/*
 * Updates the view angles for one frame, either by adding a step to one of them or by overwriting
 * two from the mouse drag. Long pipe editing is tested first and overrides the rotary button.
 */
#include "shell/rotation_advance.h"

namespace brandlow {
namespace {

enum Rotary : uint8_t { rotary_y = 0, rotary_x = 1, rotary_z = 2, rotary_cust = 3 };
constexpr uint8_t long_pipe_edit = 1;

void follow_mouse(SceneState& scene) {
  // Absolute angles from the drag offset, set every frame.
  scene.angle_y = scene.mouse_rotation.y & 0xFF;
  // angle_z is not touched and keeps its last value.
  scene.angle_x = scene.mouse_rotation.x & 0xFF;
}

// The mask wraps in both directions: 255 + 1 gives 0, and 0 - 1 gives 255.
int32_t stepped(int32_t angle, int32_t step) { return (angle + step) & 0xFF; }

}  // namespace

void advance_rotation(SceneState& scene, const ButtonTable& buttons) {
  if (buttons.value(Button::long_pipe) == long_pipe_edit) {
    follow_mouse(scene);
    return;
  }
  // While the mesh is edited the step is 0, so the selected angle stands still; following the
  // mouse is not affected.
  const int32_t step = buttons.value(Button::edit_mesh) != 0 ? 0 : buttons.value(Button::run_stop);
  switch (buttons.value(Button::rotary)) {
    case rotary_y: scene.angle_y = stepped(scene.angle_y, step); break;
    case rotary_x: scene.angle_x = stepped(scene.angle_x, step); break;
    case rotary_z: scene.angle_z = stepped(scene.angle_z, step); break;
    default: follow_mouse(scene); break;
  }
}

}  // namespace brandlow
