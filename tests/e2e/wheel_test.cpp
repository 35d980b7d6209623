// The mouse wheel: each step zooms as a zoom key does, and over a side
// panel the window cannot show whole it scrolls the panel instead.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "e2e_fixture.h"
#include "shell/main_loop.h"
#include "ui/side_panel.h"

namespace brandlow::e2e {
namespace {

TEST_F(E2e, EachWheelStepZoomsAsTheZoomKeyDoes) {
  struct Case {
    int steps;
    uint32_t key;  // pressed |steps| times
  };
  for (const Case c : {Case{1, vk_f3}, Case{-2, vk_f4}, Case{3, vk_add}}) {
    SCOPED_TRACE(c.steps);
    TearDown();
    SetUp();
    const std::string object = write_file("tetra.3ds", tetrahedron_3ds());
    ASSERT_EQ(start(object), StartupResult::running);
    HeadlessPlatform keyed_platform({1366, 768});
    auto keyed = std::make_unique<App>();
    keyed->platform = &keyed_platform;
    ASSERT_EQ(start_up(*keyed, object), StartupResult::running);
    pass(wheel_message(c.steps, 300, 300));
    for (int i = 0; i < std::abs(c.steps); ++i) {
      keyed_platform.push_message(key_message(c.key));
      draw_and_present(*keyed);
      handle_one_message(*keyed);
    }
    EXPECT_EQ(app_->scene.zoom_scale, keyed->scene.zoom_scale);
    EXPECT_NE(app_->scene.zoom_scale, static_cast<float>(app_->scene.view_height / 2));
    for (int row = 0; row < button_count; ++row) {
      EXPECT_EQ(app_->buttons.rows[row].value, keyed->buttons.rows[row].value) << row;
    }
    EXPECT_EQ(
        std::memcmp(app_->button_panel_bitmap, keyed->button_panel_bitmap, sizeof app_->button_panel_bitmap),
        0);
    shut_down(*keyed);
  }
}

// The first pixel of the side panel that carries `id`, as (x, y).
std::optional<std::pair<int, int>> item_at(const SidePanel& panel, uint8_t id) {
  for (int y = 0; y < side_panel_size; ++y)
    for (int x = 0; x < side_panel_size; ++x)
      if (panel.side_panel_bitmap[y * side_panel_size + x] >> 24 == id) return std::pair{x, y};
  return std::nullopt;
}

TEST_F(E2e, OnAShortWindowTheWheelScrollsTheSidePanelToItsLastRows) {
  start_running();
  for (int i = 0; i < 3; ++i) press_key(vk_f2);  // "cur object" "r.s.": the profile editor
  // 600 rows: the panel starts at row 250 and shows 350 of its 400 rows.
  ASSERT_TRUE(platform_->resize_window(1024, 600));
  passes(2);
  ASSERT_EQ(side_panel_shown_rows(app_->scene), 350);
  app_->profile.profile_points[7][0] = 200;
  app_->profile.profile_points[7][1] = 392;
  app_->profile.profile_points[6][0] = 300;  // the curve reaches point 7 from the right
  app_->profile.profile_points[6][1] = 392;
  passes(1);
  const std::optional<std::pair<int, int>> handle = item_at(app_->side_panel, 7);
  ASSERT_TRUE(handle);
  ASSERT_GE(handle->second, 350);  // below the window's last row
  const float zoom = app_->scene.zoom_scale;
  const int left = app_->scene.screen_width - side_panel_size;
  for (int i = 0; i < 3; ++i) pass(wheel_message(-1, left + 100, 400));  // 40 rows a step, at most 50
  EXPECT_EQ(app_->side_panel.scroll, 50);
  EXPECT_EQ(app_->scene.zoom_scale, zoom);
  const int x = left + handle->first, y = side_panel_top(app_->scene.screen_height) + handle->second - 50;
  ASSERT_LT(y, 600);
  EXPECT_EQ(platform_->pixel(x, y) & 0xFFFFFF, handle_red);
  // The point shown there is the one a press grabs and a drag moves.
  pass(mouse_message(wm_lbuttondown, x, y));
  pass(mouse_message(wm_mousemove, x - 60, y - 100));
  pass(mouse_message(wm_lbuttonup, x - 60, y - 100));
  EXPECT_EQ(app_->profile.profile_points[7][0], handle->first - 60);
  EXPECT_EQ(app_->profile.profile_points[7][1], handle->second - 100);
  // Back up, and outside the panel the wheel zooms again.
  pass(wheel_message(2, left + 100, 400));
  EXPECT_EQ(app_->side_panel.scroll, 0);
  pass(wheel_message(1, 100, 100));
  EXPECT_GT(app_->scene.zoom_scale, zoom);
}

}  // namespace
}  // namespace brandlow::e2e
