// A window the user resizes or maximises is laid out as a start with that
// client area would lay it out, and keeps the object and the settings.
#include <memory>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "shell/main_loop.h"
#include "shell/view_geometry.h"

namespace brandlow::e2e {
namespace {

uint16_t fixed_seed() { return 0x4C21; }

// Stopped, zoomed in, the texture area shown, the profile object "r.s."
// with its editor in the side panel.
const uint32_t setting_keys[] = {vk_f11, vk_f3, 'W', vk_f2, vk_f2, vk_f2};

// A program on its own headless platform, started on `object` for a
// client area of `client`, its settings made by the keys.
struct Program {
  std::unique_ptr<HeadlessPlatform> platform;
  std::unique_ptr<App> app;

  Program(const std::string& object, ScreenSize client)
      : platform(std::make_unique<HeadlessPlatform>(screen_for_client_space(client))),
        app(std::make_unique<App>()) {
    app->platform = platform.get();
    app->seed_source = fixed_seed;
    EXPECT_EQ(start_up(*app, object), StartupResult::running);
    for (const uint32_t key : setting_keys) pass(key_message(key));
    pass();
  }
  ~Program() { shut_down(*app); }

  void pass(std::optional<Message> message = std::nullopt) {
    if (message) platform->push_message(*message);
    draw_and_present(*app);
    handle_one_message(*app);
  }
  uint32_t pixel(int x, int y) const { return platform->pixel(x, y); }
};

std::vector<float> vertices(const App& app) {
  const float* v = &app.mesh.vertex_array[0].x;
  return {v, v + 3 * std::size_t{app.mesh.vertex_count}};
}

std::vector<uint8_t> values(const App& app) {
  std::vector<uint8_t> out;
  for (int row = 0; row < button_count; ++row) out.push_back(app.buttons.rows[row].value);
  return out;
}

TEST_F(E2e, AResizedWindowIsLaidOutAsAStartAtThatSizeAndKeepsTheObject) {
  const std::string object = write_file("tetra.3ds", tetrahedron_3ds());
  Program resized(object, {1366, 798});
  const std::vector<float> object_before = vertices(*resized.app);
  const std::vector<uint8_t> settings_before = values(*resized.app);
  const std::vector<uint32_t> texture_before(resized.app->images.texture_map,
                                             resized.app->images.texture_map + 512 * 512);
  // Smaller, larger, odd, the smallest layout, and back where it began.
  const ScreenSize sizes[] = {{1024, 600}, {1920, 1110}, {800, 630}, {1367, 769}, {404, 132}, {1366, 798}};
  for (const ScreenSize client : sizes) {
    SCOPED_TRACE(std::to_string(client.width) + "x" + std::to_string(client.height));
    ASSERT_TRUE(resized.platform->resize_window(client.width, client.height));
    resized.pass();  // drawn for the old layout; then the new size is taken
    resized.pass();
    Program fresh(object, client);
    // The layout is the fresh start's; an odd side leaves one black column
    // or row, as the layout's sizes are even.
    const ScreenSize laid = client_size(fresh.app->scene);
    EXPECT_EQ(resized.app->scene.view_width, fresh.app->scene.view_width);
    EXPECT_EQ(resized.app->scene.view_height, fresh.app->scene.view_height);
    EXPECT_EQ(resized.app->scene.zoom_scale, fresh.app->scene.zoom_scale);
    int differing = 0, lit_margin = 0;
    for (int y = 0; y < client.height; ++y) {
      for (int x = 0; x < client.width; ++x) {
        if (x < laid.width && y < laid.height) {
          differing += resized.pixel(x, y) != fresh.pixel(x, y);
        } else {
          lit_margin += resized.pixel(x, y) != 0;
        }
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(lit_margin, 0);
    EXPECT_EQ(vertices(*resized.app), object_before);
    EXPECT_EQ(values(*resized.app), settings_before);
    EXPECT_TRUE(std::equal(texture_before.begin(), texture_before.end(), resized.app->images.texture_map));
  }
}

TEST_F(E2e, AWindowBelowTheSmallestLayoutKeepsItsLayout) {
  start_running();
  EXPECT_EQ(platform_->minimum_client_size().width, 404);
  EXPECT_EQ(platform_->minimum_client_size().height, 132);
  const SceneState before = app_->scene;
  ASSERT_TRUE(platform_->resize_window(403, 131));
  passes(3);
  EXPECT_EQ(app_->scene.view_width, before.view_width);
  EXPECT_EQ(app_->scene.view_height, before.view_height);
  EXPECT_FALSE(quit());
}

TEST_F(E2e, TheTextureAreaStaysOverThePartOfTheObjectItCovered) {
  start_running();
  SceneState& scene = app_->scene;
  const float area[4] = {100, 120, 300, 260};
  std::copy(std::begin(area), std::end(area), scene.texture_area);
  const float zoom = scene.zoom_scale;
  // Half the height: the object is drawn at about half the size, so are
  // the area's offsets from the view centre; back again, it is where it was.
  ASSERT_TRUE(platform_->resize_window(1366, (768 - 100) / 2 + 100 + 30));
  passes(2);
  EXPECT_NEAR(scene.zoom_scale, zoom / 2, 1e-3f);
  EXPECT_NEAR(scene.texture_area[0], scene.view_centre[0] + (100.0f - 482) / 2, 0.01f);
  EXPECT_NEAR(scene.texture_area[3], scene.view_centre[1] + (260.0f - 334) / 2, 0.01f);
  ASSERT_TRUE(platform_->resize_window(1366, 798));
  passes(2);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(scene.texture_area[i], area[i], 0.01f) << i;
  EXPECT_NEAR(scene.zoom_scale, zoom, 1e-3f);
}

}  // namespace
}  // namespace brandlow::e2e
