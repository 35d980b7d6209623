// What the user sees of the button panel and the name strip, and how
// presses, releases and keys fire buttons.
#include <string>

#include "e2e_fixture.h"
#include "shell/start_choices.h"
#include "ui/name_strip.h"

namespace brandlow::e2e {
namespace {

constexpr uint32_t green = 0x0000FF00;
constexpr uint32_t white = 0x00FFFFFF;
constexpr int panel_x = 1366 - 400;  // the panel's client column on a 1366-wide screen

// Client centre of a button.
struct Point {
  int x, y;
};
Point centre_of(const App& app, Button b) {
  const ButtonRecord& r = app.buttons.row(b);
  return {panel_x + (r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
}

class Panel : public E2e {
 protected:
  void SetUp() override {
    E2e::SetUp();
    start_running();
    passes(1);
  }
  // True when any pixel of the client rectangle is white (text ink).
  bool ink_in(int x0, int y0, int width, int height) const {
    for (int y = y0; y < y0 + height; ++y) {
      for (int x = x0; x < x0 + width; ++x) {
        if (platform_->pixel(x, y) == white) return true;
      }
    }
    return false;
  }
  // The 36-character strip at (10, 10) shows exactly `name`.
  void expect_name_strip(const std::string& name) const {
    std::vector<uint32_t> expected(name_strip_width * name_strip_rows);
    render_name_strip(name.c_str(), expected.data());
    int differing = 0;
    for (int y = 0; y < name_strip_rows; ++y) {
      for (int x = 0; x < name_strip_width; ++x) {
        differing += platform_->pixel(10 + x, 10 + y) != expected[static_cast<std::size_t>(y * name_strip_width + x)];
      }
    }
    EXPECT_EQ(differing, 0) << name;
    EXPECT_NE(platform_->pixel(10, 10), platform_->pixel(10 + 8 * 36, 10)) << name;  // strip, then background
  }
  void press(Point p) { pass(mouse_message(wm_lbuttondown, p.x, p.y)); }
  void release(Point p) { pass(mouse_message(wm_lbuttonup, p.x, p.y)); }
};

TEST_F(Panel, ShowsFramesLabelsAndValuesAtTheTopRight) {
  // "rotary" (2, 2)-(85, 20): a green frame, its label from x0 + 3 and its
  // value "y" from x0 + 93; the gap row 21 is black.
  EXPECT_EQ(platform_->pixel(panel_x + 2, 2), green);
  EXPECT_EQ(platform_->pixel(panel_x + 85, 20), green);
  EXPECT_EQ(platform_->pixel(panel_x + 40, 21), 0u);
  EXPECT_TRUE(ink_in(panel_x + 5, 3, 8, 16));
  EXPECT_TRUE(ink_in(panel_x + 95, 2, 8, 16));
  // "Lp segs cn" (258, 62) shows " 8  ": nothing in the first 8 columns,
  // the digit right after them.
  EXPECT_FALSE(ink_in(panel_x + 258 + 93, 62, 8, 16));
  EXPECT_TRUE(ink_in(panel_x + 258 + 101, 62, 8, 16));
  // Action buttons show no value.
  EXPECT_FALSE(ink_in(panel_x + 2 + 93, 42, 32, 16));
}

TEST_F(Panel, NameStripShowsTheModelAndAShorterNameLeavesNoRemnant) {
  choose_drawing_model(*app_, DrawingModel::glass_texture);
  passes(1);
  expect_name_strip("Glass + texture mapping rendering");
  press_key(vk_space);
  passes(1);
  expect_name_strip("Weighted transparency");
}

TEST_F(Panel, PressOnOneButtonAndReleaseOnAnotherFiresNothingUntilReleasedOverTheFirst) {
  const Point rotary = centre_of(*app_, Button::rotary);
  const Point blur = centre_of(*app_, Button::mot_blur);
  press(rotary);
  EXPECT_EQ(platform_->pixel(panel_x + 4, 4), green);  // the armed inner frame, shown at once
  release(blur);
  EXPECT_EQ(app_->buttons.setting<Rotary>(), Rotary::y);
  EXPECT_EQ(app_->buttons.setting<MotBlur>(), MotBlur::off);
  EXPECT_EQ(platform_->pixel(panel_x + 4, 4), 0u);  // redrawn at the release: inner frame gone
  // A press elsewhere, then a release over the armed button fires it.
  press({100, 300});
  release(rotary);
  EXPECT_EQ(app_->buttons.setting<Rotary>(), Rotary::x);
  release(rotary);
  EXPECT_EQ(app_->buttons.setting<Rotary>(), Rotary::x);  // disarmed by firing
}

TEST_F(Panel, KeysFireWithoutDisarmingAndRepeatFiresAgain) {
  const Point rotary = centre_of(*app_, Button::rotary);
  press(rotary);
  press_key(vk_f12);
  EXPECT_EQ(app_->buttons.setting<Rotary>(), Rotary::x);
  EXPECT_EQ(app_->buttons.row(Button::rotary).state, 1);
  release(rotary);
  EXPECT_EQ(app_->buttons.setting<Rotary>(), Rotary::z);
  // Auto-repeat: each key-down fires again.
  press_key(vk_f12);
  press_key(vk_f12);
  EXPECT_EQ(app_->buttons.setting<Rotary>(), Rotary::y);
}

TEST_F(Panel, UpArrowDoesNothingNotEvenARedraw) {
  // A mark in an empty part of the panel survives anything but a redraw.
  const std::size_t mark = 245 * 400 + 390;
  app_->button_panel_bitmap[mark] = 0x00123456;
  press_key(vk_up);
  passes(1);
  EXPECT_EQ(platform_->pixel(panel_x + 390, 245), 0x00123456u);
  EXPECT_EQ(app_->buttons.setting<Rotary>(), Rotary::y);
  press_key(vk_f12);
  EXPECT_EQ(platform_->pixel(panel_x + 390, 245), 0u);
}

TEST_F(Panel, ModelCycleBuildsTheShadeMapOnReachingFlatShading) {
  auto shade_map_black = [&] {
    for (uint32_t t : app_->images.shade_map) {
      if (t != 0) return false;
    }
    return true;
  };
  const int presses = model_presses(DrawingModel::flat_shading);
  for (int k = 1; k <= presses; ++k) {
    EXPECT_TRUE(shade_map_black()) << k;
    press_key(vk_space);
    EXPECT_EQ(value_number(app_->buttons.setting<DrawingModel>()),
              (value_number(default_drawing_model) + k) % drawing_model_count);
  }
  EXPECT_EQ(app_->buttons.setting<DrawingModel>(), DrawingModel::flat_shading);
  EXPECT_FALSE(shade_map_black());
  passes(1);
  expect_name_strip("Flat Shading");
}

TEST_F(Panel, ZoomStaysFiniteAndPositiveHoweverOftenItIsPressed) {
  const float start = app_->scene.zoom_scale;
  for (int i = 0; i < 30; ++i) press_key(vk_add);
  EXPECT_EQ(app_->scene.zoom_scale, start * 64.0f);
  press_key(vk_subtract);
  EXPECT_FLOAT_EQ(app_->scene.zoom_scale, start * 64.0f * 0.8f);
  for (int i = 0; i < 50; ++i) press_key(vk_f4);
  EXPECT_EQ(app_->scene.zoom_scale, start / 64.0f);
}

}  // namespace
}  // namespace brandlow::e2e
