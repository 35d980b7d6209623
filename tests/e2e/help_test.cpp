// Shift+F1 shows every key over the view until the next key, and a key
// held with Shift or Ctrl never fires the plain key's button.
#include "e2e_fixture.h"
#include "shell/view_geometry.h"

namespace brandlow::e2e {
namespace {

constexpr uint32_t help_box = 0x00181818;  // the overlay's background

TEST_F(E2e, ShiftF1ShowsTheHelpUntilTheNextKeyWhichDoesNothingElse) {
  start_running();
  passes(1);
  const uint8_t blur = app_->buttons.value(Button::mot_blur);
  const uint8_t run_stop = app_->buttons.value(Button::run_stop);
  pass(key_message(vk_f1, key_shift));
  passes(1);
  EXPECT_EQ(platform_->pixel(2, view_top + 2), help_box);
  EXPECT_EQ(app_->buttons.value(Button::mot_blur), blur);  // not F1's "mot. blur"
  // The next key hides it and is not taken as F11 ("run / stop").
  pass(key_message(vk_f11));
  passes(1);
  EXPECT_NE(platform_->pixel(2, view_top + 2), help_box);
  EXPECT_EQ(app_->buttons.value(Button::run_stop), run_stop);
  // Ctrl and Shift forms of the hot keys fire nothing.
  for (const uint32_t modifiers : {key_ctrl, key_shift, key_ctrl | key_shift}) {
    pass(key_message(vk_f11, modifiers));
    pass(key_message('V', modifiers));
  }
  EXPECT_EQ(app_->buttons.value(Button::run_stop), run_stop);
  EXPECT_EQ(app_->buttons.setting<EditMode>(), EditMode::off);
  EXPECT_NE(platform_->pixel(2, view_top + 2), help_box);
  press_key(vk_f11);
  EXPECT_NE(app_->buttons.value(Button::run_stop), run_stop);
}

}  // namespace
}  // namespace brandlow::e2e
