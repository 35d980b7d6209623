/*
 * Builds small 3DS files and runs the program on them one main-loop pass at a time. SetUp prepares
 * a folder, a platform and an App but starts nothing; start() or restart_still() does that.
 * Messages are queued on the platform and handled by passes() after the frame is drawn, so their
 * effect shows in the next frame.
 */
#include "e2e_fixture.h"

#include <unistd.h>

#include "io/file_3ds.h"
#include "io/file_replace.h"
#include "shell/main_loop.h"

namespace brandlow::e2e {

std::vector<uint8_t> tetrahedron_3ds(float scale) {
  const Vec3 vertices[4] = {{scale, scale, scale}, {-scale, -scale, scale}, {-scale, scale, -scale},
                            {scale, -scale, -scale}};
  const Face faces[4] = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
  return build_3ds(vertices, 4, faces, 4);
}

std::vector<uint8_t> tetrahedron_and_a_spare_3ds() {
  const Vec3 v[5] = {{1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}, {0, 0, 3}};
  const Face f[4] = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
  return build_3ds(v, 5, f, 4);
}

void E2e::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id keeps test runs going on at the same time out of each other's folders.
  folder_ = std::filesystem::temp_directory_path() /
            ("brandlow_e2e_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
             std::to_string(getpid()));
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_);
  previous_folder_ = std::filesystem::current_path();
  std::filesystem::current_path(folder_);
  platform_ = std::make_unique<HeadlessPlatform>(ScreenSize{1366, 768});
  app_ = std::make_unique<App>();
  app_->platform = platform_.get();
}

void E2e::TearDown() {
  shut_down(*app_);
  // Leaves the folder before deleting it.
  std::filesystem::current_path(previous_folder_);
  std::filesystem::remove_all(folder_);
}

std::string E2e::write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = (folder_ / name).string();
  // EXPECT_ rather than ASSERT_, which cannot be used in a function that returns a value.
  EXPECT_TRUE(write_file_replacing(path, bytes));
  return path;
}

StartupResult E2e::start(const std::optional<std::string>& object_path) {
  return start_up(*app_, object_path);
}

void E2e::start_running() {
  ASSERT_EQ(start(write_file("tetra.3ds", tetrahedron_3ds())), StartupResult::running);
}

void E2e::restart_still(ScreenSize screen) {
  shut_down(*app_);
  platform_ = std::make_unique<HeadlessPlatform>(screen);
  app_ = std::make_unique<App>();
  app_->platform = platform_.get();
  quit_code_.reset();
  ASSERT_EQ(start(write_file("spare.3ds", tetrahedron_and_a_spare_3ds())), StartupResult::running);
  press_key(vk_f1 + 10);  // "run / stop" stop
  press_key(vk_f1 + 3);   // "zoom out"
}

void E2e::pass(const Message& message) {
  platform_->push_message(message);
  passes(1);
}

void E2e::passes(int count) {
  // Stops early once a quit code arrives, so fewer than count passes may run.
  for (int i = 0; i < count && !quit(); ++i) {
    draw_and_present(*app_);
    quit_code_ = handle_one_message(*app_);
  }
}

}  // namespace brandlow::e2e
