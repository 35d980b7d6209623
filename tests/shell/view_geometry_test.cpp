/*
 * Checks how a screen size becomes the view size, its centre and its clamps, and that a size
 * leaving no view is refused.
 */
#include "shell/view_geometry.h"

#include <gtest/gtest.h>

namespace brandlow {
namespace {

TEST(ViewGeometry, DerivesViewAndClampsFromTheScreen) {
  struct Case {
    ScreenSize screen;
    uint16_t W, H, w, h;
  };
  // Odd screen sizes drop to even ones. The view is 400 narrower and 100 lower, its width cut to a
  // multiple of 4: 1366 - 400 = 966 becomes 964.
  const Case cases[] = {
      {{1920, 1080}, 1920, 1080, 1520, 980},
      {{1366, 768}, 1366, 768, 964, 668},
      {{1365, 768}, 1364, 768, 964, 668},
      {{1281, 1025}, 1280, 1024, 880, 924},
  };
  for (const Case& c : cases) {
    SceneState scene;
    ASSERT_TRUE(set_view_geometry(scene, c.screen));
    EXPECT_EQ(scene.screen_width, c.W);
    EXPECT_EQ(scene.screen_height, c.H);
    EXPECT_EQ(scene.view_width, c.w);
    EXPECT_EQ(scene.view_height, c.h);
    EXPECT_EQ(scene.view_centre[0], c.w / 2);
    EXPECT_EQ(scene.view_centre[1], c.h / 2);
    EXPECT_EQ(scene.view_limit[0], static_cast<float>(c.w - 3));
    EXPECT_EQ(scene.mouse_clamp_max.x, c.w - 6);
    EXPECT_EQ(scene.mouse_clamp_max.y, c.h - 6);
    EXPECT_EQ(scene.texture_area[2], static_cast<float>(c.w - 7));
    EXPECT_EQ(scene.texture_area[3], static_cast<float>(c.h - 7));
    EXPECT_EQ(client_size(scene).height, c.H + 30);
  }
}

TEST(ViewGeometry, RefusesScreensThatLeaveNoView) {
  // Width 403 becomes 402, which leaves 2 and rounds to 0; height 101 becomes 100, which leaves 0.
  for (const ScreenSize s : {ScreenSize{403, 768}, ScreenSize{1920, 101}, ScreenSize{0, 0},
                             ScreenSize{-1920, 1080}}) {
    SceneState scene;
    EXPECT_FALSE(set_view_geometry(scene, s));
    EXPECT_EQ(scene.view_width, 0);
  }
}

}  // namespace
}  // namespace brandlow
