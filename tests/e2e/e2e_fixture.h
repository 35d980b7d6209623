// A whole program on the headless platform, run in a fresh temporary folder
// (the saved files land there), with small object files made for the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/app.h"
#include "platform/headless_platform.h"
#include "shell/startup.h"

namespace brandlow::e2e {

// A 3DS file of a tetrahedron scaled by `scale` (4 vertices, 4 faces).
std::vector<uint8_t> tetrahedron_3ds(float scale = 1.0f);
// The tetrahedron and one vertex no face uses (5 vertices, 4 faces).
std::vector<uint8_t> tetrahedron_and_a_spare_3ds();

// The presses of Space ("dr. model") that take the default model to `model`.
constexpr int model_presses(DrawingModel model) {
  return (value_number(model) - value_number(default_drawing_model) + drawing_model_count) % drawing_model_count;
}

class E2e : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes `bytes` to `name` in the test folder and returns its path.
  std::string write_file(const std::string& name, const std::vector<uint8_t>& bytes);

  // Starts the program on `object_path` (nullopt: through the dialog).
  StartupResult start(const std::optional<std::string>& object_path);
  // Starts on the tetrahedron and expects success.
  void start_running();
  // A fresh program on a `screen` on the tetrahedron with a spare vertex,
  // its spin stopped (the handles stay where the frames put them) and
  // zoomed out (every handle well inside the view).
  void restart_still(ScreenSize screen);

  // One main-loop pass with `message` handled after its frame.
  void pass(const Message& message);
  void passes(int count);
  void press_key(uint32_t code) { pass(key_message(code)); }
  void click(int x, int y) {
    pass(mouse_message(wm_lbuttondown, x, y));
    pass(mouse_message(wm_lbuttonup, x, y));
  }
  bool quit() const { return quit_code_.has_value(); }

  std::filesystem::path folder_;
  std::filesystem::path previous_folder_;
  std::unique_ptr<HeadlessPlatform> platform_;
  std::unique_ptr<App> app_;
  std::optional<int> quit_code_;
};

}  // namespace brandlow::e2e
