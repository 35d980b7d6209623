#include "shell/view_geometry.h"

#include <cstdint>

#include "frame/app.h"

namespace brandlow {

bool set_view_geometry(SceneState& scene, ScreenSize screen) {
  // 16-bit fields: a screen beyond 65534 pixels is taken as that wide.
  const int width = (screen.width > 65534 ? 65534 : screen.width) & ~1;
  const int height = (screen.height > 65534 ? 65534 : screen.height) & ~1;
  const int view_width = (width - button_panel_width) & ~3;
  const int view_height = height - 100;
  // A view below 4 x 2 pixels would leave the mouse clamp inverted and the
  // buffers empty; such a screen cannot run the program.
  if (view_width < 4 || view_height < 2) return false;

  scene.screen_width = static_cast<uint16_t>(width);
  scene.screen_height = static_cast<uint16_t>(height);
  scene.view_width = static_cast<uint16_t>(view_width);
  scene.view_height = static_cast<uint16_t>(view_height);
  scene.view_centre[0] = view_width / 2;
  scene.view_centre[1] = view_height / 2;
  scene.view_centre[2] = 0;
  scene.view_limit[0] = static_cast<float>(view_width - 3);
  scene.view_limit[1] = static_cast<float>(view_height - 3);
  scene.mouse_clamp_max = {static_cast<uint16_t>(view_width - 6), static_cast<uint16_t>(view_height - 6)};
  scene.texture_area[2] = static_cast<float>(view_width - 7);
  scene.texture_area[3] = static_cast<float>(view_height - 7);
  return true;
}

}  // namespace brandlow
