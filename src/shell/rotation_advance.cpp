#include "shell/rotation_advance.h"

namespace brandlow {
namespace {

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
  if (buttons.is(LongPipe::edit)) {
    follow_mouse(scene);
    return;
  }
  // "run" turns one step a pass, except while a mesh edit holds the object.
  const int32_t step = buttons.is(RunStop::run) && buttons.is(EditMode::off) ? 1 : 0;
  switch (buttons.setting<Rotary>()) {
    case Rotary::y:
      scene.angle_y = stepped(scene.angle_y, step);
      break;
    case Rotary::x:
      scene.angle_x = stepped(scene.angle_x, step);
      break;
    case Rotary::z:
      scene.angle_z = stepped(scene.angle_z, step);
      break;
    case Rotary::cust:
      follow_mouse(scene);
      break;
  }
}

}  // namespace brandlow
