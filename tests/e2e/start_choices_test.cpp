// brandlow-render --model and --object: a drawing model and an object
// chosen by name give the program that the key presses choosing them give.
#include <vector>

#include "e2e_fixture.h"
#include "shell/start_choices.h"

namespace brandlow::e2e {
namespace {

constexpr uint32_t key_cur_object = vk_f2;

struct ChoiceCase {
  const char* name;
  DrawingModel model;
  ObjectChoice object;
  std::vector<uint32_t> keys;  // the presses that choose the same, from the start
};

std::vector<uint32_t> client_pixels(const HeadlessPlatform& platform) {
  const ClientArea& c = platform.client();
  return {c.pixels, c.pixels + static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height)};
}

TEST_F(E2e, ChoicesByNameMatchTheirKeyPresses) {
  // The keys that choose the object, then the presses of Space that choose
  // the model.
  auto keys = [](std::vector<uint32_t> object_keys, DrawingModel model) {
    object_keys.insert(object_keys.end(), static_cast<std::size_t>(model_presses(model)), vk_space);
    return object_keys;
  };
  const ChoiceCase cases[] = {
      {"teapot, model 1", DrawingModel::flat_shading, ObjectChoice::pot, keys({'B'}, DrawingModel::flat_shading)},
      {"cup, model 2", DrawingModel::gouraud_shading, ObjectChoice::cup,
       keys({'B', 'B'}, DrawingModel::gouraud_shading)},
      {"spoon, model 0", DrawingModel::shadow_spot_light, ObjectChoice::spoon,
       keys({'B', 'B', 'B'}, DrawingModel::shadow_spot_light)},
      {"hrt, model 5", DrawingModel::texture_mapping, ObjectChoice::hrt,
       keys({key_cur_object}, DrawingModel::texture_mapping)},
      {"pipe, the default model", default_drawing_model, ObjectChoice::pipe,
       {key_cur_object, key_cur_object, key_cur_object, key_cur_object}},
      {"rsp, the default model", default_drawing_model, ObjectChoice::rsp,
       {key_cur_object, key_cur_object, key_cur_object, key_cur_object, key_cur_object}},
      {"tetr, model 12", DrawingModel::textured_line, ObjectChoice::tetr,
       keys({key_cur_object, key_cur_object}, DrawingModel::textured_line)},
      {"the file, model 15", DrawingModel::phong_shading, ObjectChoice::file, keys({}, DrawingModel::phong_shading)},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    start_running();
    // The profile objects are built on the profile placed at random at
    // start-up: the second run takes the first one's.
    const Profile profile = app_->profile;
    const uint16_t seed = app_->random_seed;
    for (uint32_t key : c.keys) press_key(key);
    passes(2);
    const std::vector<uint32_t> pressed = client_pixels(*platform_);
    const ButtonTable pressed_buttons = app_->buttons;

    TearDown();
    SetUp();
    start_running();
    app_->profile = profile;
    app_->random_seed = seed;
    apply_start_choices(*app_, value_number(c.model), c.object);
    // Each press was a pass that also turned the object.
    passes(static_cast<int>(c.keys.size()) + 2);
    for (int b = 0; b < button_count; ++b) {
      EXPECT_EQ(app_->buttons.value(static_cast<Button>(b)), pressed_buttons.value(static_cast<Button>(b))) << b;
    }
    EXPECT_TRUE(client_pixels(*platform_) == pressed);
  }
}

// --angle: the angle about the "rotary" axis, as that many passes of the
// spin leave it; the first pass draws the object there.
TEST_F(E2e, TheSpinAngleIsSetAboutTheRotaryAxis) {
  start_running();
  struct Case {
    Rotary rotary;
    int32_t SceneState::*angle;
  };
  const Case cases[] = {{Rotary::y, &SceneState::angle_y},
                        {Rotary::x, &SceneState::angle_x},
                        {Rotary::z, &SceneState::angle_z},
                        {Rotary::cust, &SceneState::angle_y}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{value_number(c.rotary)});
    app_->buttons.set(c.rotary);
    app_->scene.angle_x = app_->scene.angle_y = app_->scene.angle_z = 5;
    set_spin_angle(*app_, 200);
    EXPECT_EQ(app_->scene.*c.angle, 200);
    EXPECT_EQ(app_->scene.angle_x + app_->scene.angle_y + app_->scene.angle_z, 210);
  }
  app_->buttons.set(Rotary::y);
  set_spin_angle(*app_, 64);
  passes(1);
  const std::vector<uint32_t> set = client_pixels(*platform_);
  set_spin_angle(*app_, 0);
  passes(65);
  EXPECT_EQ(client_pixels(*platform_), set);
}

}  // namespace
}  // namespace brandlow::e2e
