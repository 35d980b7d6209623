// The view geometry derived once at start-up from the screen size: screen
// and view sizes, view centre, selection-box limit, mouse clamp and the
// default texture area; and the window layout that follows from them.
#pragma once

#include "platform/platform.h"
#include "scene/scene_state.h"

namespace brandlow {

inline constexpr int view_top = 30;  // the view starts at client y = 30, under the name strip

// W and H rounded down to even, w = (W - 400) rounded down to a multiple of
// 4, h = H - 100, and the values derived from w and h. False (and nothing
// written) for a screen too small to hold a view: W < 404 or H < 102.
bool set_view_geometry(SceneState& scene, ScreenSize screen);

// The smallest screen set_view_geometry lays out: a view of 4 x 2 pixels.
inline constexpr ScreenSize smallest_screen{404, 102};

// The screen whose layout fills a client area of at most `space`: the
// client area is W x (H + 30), so H is 30 rows less than the space.
inline ScreenSize screen_for_client_space(ScreenSize space) { return {space.width, space.height - view_top}; }

// The client area of a screen's layout: W x (H + 30).
inline ScreenSize client_for_screen(ScreenSize screen) { return {screen.width, screen.height + view_top}; }

// The window's client area: W x (H + 30).
inline ScreenSize client_size(const SceneState& scene) {
  return client_for_screen({scene.screen_width, scene.screen_height});
}

}  // namespace brandlow
