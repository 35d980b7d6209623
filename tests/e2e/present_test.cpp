// How a pass reaches the window: the view drawn in place in the client area
// and marked for the present, wherever the client area is at that pass.
#include <memory>
#include <vector>

#include "e2e_fixture.h"
#include "shell/main_loop.h"
#include "shell/view_geometry.h"

namespace brandlow::e2e {
namespace {

constexpr uint32_t key_mot_blur = vk_f1;  // "mot. blur": off -> on

uint16_t fixed_seed() { return 0x2B17; }

std::vector<uint32_t> client_view(const HeadlessPlatform& platform, const SceneState& scene) {
  std::vector<uint32_t> view;
  for (int y = view_top; y < view_top + scene.view_height; ++y)
    for (int x = 0; x < scene.view_width; ++x) view.push_back(platform.pixel(x, y));
  return view;
}

TEST_F(E2e, EveryPassPresentsTheViewItDrewInPlace) {
  start_running();
  passes(1);
  const SceneState& scene = app_->scene;
  const ClientRect& shown = platform_->last_presented();
  // The whole view, whatever else the pass showed.
  EXPECT_LE(shown.x, 0);
  EXPECT_LE(shown.y, view_top);
  EXPECT_GE(shown.x + shown.width, scene.view_width);
  EXPECT_GE(shown.y + shown.height, view_top + scene.view_height);
  // What the frame drew is what the client area shows.
  for (int y : {0, scene.view_height / 2, scene.view_height - 1}) {
    for (int x : {0, scene.view_width / 2, scene.view_width - 1}) {
      EXPECT_EQ(platform_->pixel(x, view_top + y), view_row(*app_, y)[x]) << x << "," << y;
    }
  }
}

TEST_F(E2e, ViewFollowsAClientAreaMovedBetweenPassesAndKeepsItsTrails) {
  // Two programs alike but for the window system moving one's client area
  // between passes: with "mot. blur" on, each picture starts from the last.
  HeadlessPlatform still_platform(ScreenSize{1366, 768});
  auto still = std::make_unique<App>();
  still->platform = &still_platform;
  still->seed_source = fixed_seed;
  app_->seed_source = fixed_seed;
  const std::string tetra = write_file("tetra.3ds", tetrahedron_3ds());
  ASSERT_EQ(start_up(*still, tetra), StartupResult::running);
  ASSERT_EQ(start(tetra), StartupResult::running);
  const auto run = [](App& app, HeadlessPlatform& platform, int count) {
    for (int i = 0; i < count; ++i) {
      draw_and_present(app);
      if (i == 0) platform.push_message(key_message(key_mot_blur));
      handle_one_message(app);
    }
  };
  run(*still, still_platform, 3);
  run(*app_, *platform_, 3);
  for (int move = 0; move < 2; ++move) {
    ASSERT_TRUE(platform_->move_client_area());
    run(*still, still_platform, 1);
    run(*app_, *platform_, 1);
    EXPECT_EQ(client_view(*platform_, app_->scene), client_view(still_platform, still->scene)) << move;
  }
  shut_down(*still);
}

}  // namespace
}  // namespace brandlow::e2e
