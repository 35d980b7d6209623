// The view geometry derived once at start-up from the screen size: screen
// and view sizes, view centre, selection-box limit, mouse clamp and the
// default texture area; and the window layout that follows from them.
#pragma once

#include "platform/platform.h"
#include "shell/scene_state.h"

namespace brandlow {

inline constexpr int view_top = 30;  // the view starts at client y = 30, under the name strip

// W and H rounded down to even, w = (W - 400) rounded down to a multiple of
// 4, h = H - 100, and the values derived from w and h. False (and nothing
// written) for a screen too small to hold a view: W < 404 or H < 102.
bool set_view_geometry(SceneState& scene, ScreenSize screen);

// The window's client area: W x (H + 30).
inline ScreenSize client_size(const SceneState& scene) {
  return {scene.screen_width, scene.screen_height + view_top};
}

}  // namespace brandlow
