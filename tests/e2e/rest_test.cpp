// The main loop rests exactly when the next pass would draw the picture of
// the last one, and draws every pass that a message, a drag, the spin or
// the motion blur changes.
#include <functional>
#include <vector>

#include "e2e_fixture.h"
#include "shell/main_loop.h"
#include "shell/start_choices.h"

namespace brandlow::e2e {
namespace {

constexpr uint32_t key_mot_blur = vk_f1;           // "mot. blur": off -> on
constexpr uint32_t key_run_stop = vk_f11;          // "run / stop": run -> stop
constexpr uint32_t key_rotary = vk_f12;            // "rotary": y -> x -> z -> cust
constexpr uint32_t key_edit_mesh = 'V';            // "edit mesh.": off -> vert
constexpr uint32_t key_long_pipe = 'P';            // "Long pipe": -> edit

std::vector<uint32_t> client_pixels(const HeadlessPlatform& platform) {
  const ClientArea& c = platform.client();
  return {c.pixels, c.pixels + static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height)};
}

struct StillCase {
  const char* name;
  std::vector<uint32_t> keys;
  bool still;  // the next pass repeats the picture
};

TEST_F(E2e, RestsExactlyWhenTheNextPassRepeatsThePicture) {
  const StillCase cases[] = {
      {"spinning", {}, false},
      {"stopped", {key_run_stop}, true},
      {"spinning about x", {key_rotary}, false},
      {"spinning about z", {key_rotary, key_rotary}, false},
      {"stopped, about x", {key_run_stop, key_rotary}, true},
      {"stopped, about z", {key_run_stop, key_rotary, key_rotary}, true},
      {"stopped, rotary cust", {key_run_stop, key_rotary, key_rotary, key_rotary}, true},
      {"spinning, rotary cust", {key_rotary, key_rotary, key_rotary}, true},
      {"spinning, edit mesh on", {key_edit_mesh}, true},
      {"spinning, Long pipe edit", {key_long_pipe}, true},
      {"spinning, blur on", {key_mot_blur}, false},
  };
  for (const StillCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    start_running();
    for (uint32_t key : c.keys) press_key(key);
    // Pass by pass the decision matches what the next pass really draws,
    // from the pass after the last key (a turn to the mouse's angles still
    // moves) to the settled state.
    bool repeats = false;
    draw_and_present(*app_);
    for (int pass = 0; pass < 3; ++pass) {
      SCOPED_TRACE(pass);
      const std::vector<uint32_t> drawn = client_pixels(*platform_);
      repeats = next_pass_repeats(*app_);
      draw_and_present(*app_);
      EXPECT_EQ(client_pixels(*platform_) == drawn, repeats);
    }
    EXPECT_EQ(repeats, c.still);
  }
}

TEST_F(E2e, WithBlurAStoppedObjectRestsOnceAPassLeavesThePictureAsItWas) {
  start_running();
  press_key(key_run_stop);
  // Weighted transparency, whose trails settle within a hundred passes.
  choose_drawing_model(*app_, DrawingModel::weighted_transparency);
  press_key(key_mot_blur);
  // The trails fade pass by pass; the loop rests from the first pass that
  // changed nothing, and then the next pass changes nothing either.
  draw_and_present(*app_);
  int settled_after = 0;
  for (int pass = 1; pass <= 1000 && settled_after == 0; ++pass) {
    const std::vector<uint32_t> drawn = client_pixels(*platform_);
    draw_and_present(*app_);
    const bool same = client_pixels(*platform_) == drawn;
    EXPECT_EQ(next_pass_repeats(*app_), same) << pass;
    if (same) settled_after = pass;
  }
  ASSERT_GT(settled_after, 1);  // the fade took some passes
  const std::vector<uint32_t> settled = client_pixels(*platform_);
  draw_and_present(*app_);
  EXPECT_EQ(client_pixels(*platform_), settled);
  EXPECT_TRUE(next_pass_repeats(*app_));
  // A key that changes the picture wakes it until the fade settles again.
  press_key(vk_space);  // "dr. model" 0
  draw_and_present(*app_);
  EXPECT_NE(client_pixels(*platform_), settled);
  EXPECT_FALSE(next_pass_repeats(*app_));
}

TEST_F(E2e, NeverRestsDuringADrag) {
  start_running();
  press_key(key_run_stop);
  draw_and_present(*app_);
  ASSERT_TRUE(next_pass_repeats(*app_));
  const std::vector<std::pair<const char*, std::function<void(App&)>>> drags = {
      {"rotation drag", [](App& a) { a.scene.rotation_anchor.x = 10; }},
      {"right drag", [](App& a) { a.input.right_drag = true; }},
      {"texture area handle", [](App& a) { a.input.area_handle_drag = 1; }},
      {"vertex", [](App& a) { a.scene.selected_vertex = 1; }},
      {"face", [](App& a) { a.scene.selected_face[1] = 2; }},
      {"edge", [](App& a) { a.scene.selected_edge[1] = 1; }},
      {"merge handle", [](App& a) { a.side_panel.merge_handle_drag = 2; }},
      {"profile point", [](App& a) { a.side_panel.profile_drag = true; }},
      {"profile segment", [](App& a) { a.side_panel.segment_drag = true; }},
  };
  for (const auto& [name, begin_drag] : drags) {
    SCOPED_TRACE(name);
    App& app = *app_;
    const SceneState scene = app.scene;
    const InputState input = app.input;
    const SidePanel side = app.side_panel;
    begin_drag(app);
    EXPECT_FALSE(next_pass_repeats(app));
    app.scene = scene;
    app.input = input;
    app.side_panel = side;
  }
}

TEST_F(E2e, MainLoopWaitsForAMessageInsteadOfDrawingTheSamePicture) {
  start_running();
  press_key(key_run_stop);
  // A message while resting is handled and its pass drawn; then the loop
  // waits again, and the headless wait with nothing queued ends the run.
  platform_->push_message(key_message(key_rotary));
  const int before = platform_->presentations();
  EXPECT_EQ(run_main_loop(*app_), 0);
  EXPECT_EQ(platform_->presentations() - before, 2);
  EXPECT_EQ(platform_->waits(), 1);
  EXPECT_EQ(app_->buttons.setting<Rotary>(), Rotary::x);
}

TEST_F(E2e, MainLoopDrawsEveryPassWhileTheObjectSpins) {
  start_running();
  platform_->push_message(key_message(key_rotary));
  platform_->post_quit(0);  // taken after the key
  const int before = platform_->presentations();
  EXPECT_EQ(run_main_loop(*app_), 0);
  EXPECT_EQ(platform_->presentations() - before, 2);
  EXPECT_EQ(platform_->waits(), 0);
}

// A pass that runs long is given up once the user asks to quit. With no
// patience at all: a waiting key that is no quit leaves every pass alone;
// Escape waiting behind a key gives the first pass up, which presents
// nothing, and the loop handles the key and ends on the Escape. The line
// model draws on the calling thread, which asks at its first edge; a model
// drawn by workers may finish before the calling thread asks at all.
TEST_F(E2e, AQuitDuringALongPassEndsTheProgramWithoutShowingThePass) {
  start_running();
  choose_drawing_model(*app_, DrawingModel::gouraud_line);
  press_key(key_run_stop);
  app_->frame_stop.watch([](void* p) { return static_cast<Platform*>(p)->quit_requested(); }, platform_.get(),
                         0);
  platform_->push_message(key_message(key_rotary));
  int before = platform_->presentations();
  EXPECT_EQ(run_main_loop(*app_), 0);  // the headless wait with nothing queued ends the run
  EXPECT_EQ(platform_->presentations() - before, 2);
  EXPECT_FALSE(app_->frame_stop.was_given_up());

  TearDown();
  SetUp();
  start_running();
  choose_drawing_model(*app_, DrawingModel::gouraud_line);
  app_->frame_stop.watch([](void* p) { return static_cast<Platform*>(p)->quit_requested(); }, platform_.get(),
                         0);
  platform_->push_message(key_message(key_rotary));
  platform_->push_message(key_message(vk_escape));
  before = platform_->presentations();
  EXPECT_EQ(run_main_loop(*app_), 0);
  EXPECT_EQ(platform_->presentations() - before, 0);
  EXPECT_TRUE(app_->frame_stop.was_given_up());
  EXPECT_EQ(app_->buttons.value(Button::rotary), 1) << "the key before the quit is handled";
}

TEST_F(E2e, MainLoopEndsWithThePostedQuitCodeOnceTheQueuedMessagesAreHandled) {
  struct Case {
    const char* name;
    std::vector<Message> queued;
    std::optional<int> posted;  // a quit posted after the messages were queued
    int code;
    uint8_t rotary;  // presses of "rotary" handled before the loop ended
  };
  const Case cases[] = {
      {"Escape",
       {key_message(key_rotary), key_message(vk_escape), key_message(key_rotary)},
       std::nullopt,
       0,
       2},
      {"the window closed", {key_message(key_rotary), {wm_destroy, 0, 0}}, std::nullopt, 0, 1},
      {"a posted code", {key_message(key_rotary)}, 5, 5, 1},
  };
  for (const Case& c : cases) {
    start_running();
    // Stopped, the loop would rest once the queue is empty, and the headless
    // platform ends a rest without messages: a quit that never came shows
    // as that wait, instead of a loop that never ends.
    press_key(key_run_stop);
    for (const Message& m : c.queued) platform_->push_message(m);
    if (c.posted) platform_->post_quit(*c.posted);
    EXPECT_EQ(run_main_loop(*app_), c.code) << c.name;
    EXPECT_EQ(platform_->waits(), 0) << c.name;
    EXPECT_EQ(app_->buttons.value(Button::rotary), c.rotary) << c.name;
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace brandlow::e2e
