// Rotation drags, texture scrolling and the random shadow, as the user
// drives them.
#include <algorithm>
#include <cmath>
#include <vector>

#include "e2e_fixture.h"
#include "io/textures.h"
#include "shell/main_loop.h"

namespace brandlow::e2e {
namespace {

class Mouse : public E2e {
 protected:
  void SetUp() override {
    E2e::SetUp();
    start_running();
    for (int i = 0; i < 3; ++i) press_key(vk_f12);  // "rotary" "cust"
    ASSERT_EQ(app_->buttons.setting<Rotary>(), Rotary::cust);
  }
};

TEST_F(Mouse, CustomDragTurnsByAQuarterOfThePointerOffset) {
  pass(mouse_message(wm_lbuttondown, 500, 300));
  pass(mouse_message(wm_mousemove, 496, 300));  // four pixels left
  passes(1);
  EXPECT_EQ(app_->scene.angle_x, 255);
  EXPECT_EQ(app_->scene.angle_y, 0);
  pass(mouse_message(wm_mousemove, 500 + 1024, 300 + 8));
  passes(1);
  EXPECT_EQ(app_->scene.angle_x, 0);
  EXPECT_EQ(app_->scene.angle_y, 2);
  // After the release the pointer no longer turns the object.
  pass(mouse_message(wm_lbuttonup, 500, 300));
  pass(mouse_message(wm_mousemove, 540, 340));
  passes(1);
  EXPECT_EQ(app_->scene.angle_x, 0);
  EXPECT_EQ(app_->scene.angle_y, 2);
}

TEST_F(Mouse, DragStartingAtColumnZeroDoesNotRotate) {
  pass(mouse_message(wm_lbuttondown, 0, 300));
  pass(mouse_message(wm_mousemove, 40, 340));
  passes(1);
  EXPECT_EQ(app_->scene.angle_x, 0);
  EXPECT_EQ(app_->scene.angle_y, 0);
}

TEST_F(Mouse, RightDragScrollsTheTextureWithThePointer) {
  press_key(vk_f7);  // "texture" "xor ": every texel of row 0 differs from its neighbour
  const uint32_t at_zero = app_->images.texture_map[0];
  ASSERT_NE(app_->images.texture_map[1], at_zero);
  pass(mouse_message(wm_rbuttondown, 300, 300));
  pass(mouse_message(wm_mousemove, 301, 300));  // one pixel right: the texture follows
  EXPECT_EQ(app_->images.texture_map[1], at_zero);
  pass(mouse_message(wm_rbuttonup, 301, 300));
  const uint32_t at_one = app_->images.texture_map[1];
  pass(mouse_message(wm_mousemove, 320, 300));
  EXPECT_EQ(app_->images.texture_map[1], at_one);
}

TEST_F(Mouse, ABurstOfMotionIsOneDragStepToTheLastPosition) {
  press_key(vk_f7);  // "texture" "xor "
  pass(mouse_message(wm_rbuttondown, 300, 300));
  pass(mouse_message(wm_lbuttondown, 500, 300));
  // The texture scroll adds up "last minus current": one step by the whole
  // way is the same as 300 small ones.
  std::vector<uint32_t> scrolled(app_->images.texture_map, app_->images.texture_map + 512 * 512);
  scroll_texture(scrolled.data(), 300 - 800, 300 - 600);
  for (int i = 1; i <= 300; ++i) platform_->push_message(mouse_message(wm_mousemove, 500 + i, 300 + i));
  platform_->push_message(mouse_message(wm_lbuttonup, 800, 600));
  // One pass takes the whole burst: the rotation follows the last position
  // and the release is next.
  passes(1);
  EXPECT_EQ(app_->scene.mouse_rotation.x, 300 >> 2);
  EXPECT_EQ(app_->scene.mouse_rotation.y, 300 >> 2);
  EXPECT_TRUE(std::equal(scrolled.begin(), scrolled.end(), app_->images.texture_map));
  EXPECT_NE(app_->scene.rotation_anchor.x, 0);
  passes(1);
  EXPECT_EQ(app_->scene.rotation_anchor.x, 0);
  EXPECT_FALSE(platform_->peek_message());
}

TEST_F(Mouse, RandomShadowReplacesTwoComponentsAndScalesTheOldThird) {
  // Only x and y are new; the third keeps its value into the scaling, so it
  // drifts with every press instead of being set afresh.
  for (int i = 0; i < 6; ++i) {
    const float c = app_->scene.shadow_plane[2];
    press_key('U');
    const float* plane = app_->scene.shadow_plane;
    const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    EXPECT_NEAR(length, 1.0f, 2e-3f);
    // plane = (a, b, c) / |(a, b, c)| with a, b in k / 255 and c the old
    // third component: undoing the scaling with c gives those steps back.
    const float undo = c / plane[2];
    for (int k = 0; k < 2; ++k) {
      const float steps = plane[k] * undo * 255.0f;
      EXPECT_GE(steps, -0.5f);
      EXPECT_LT(steps, 254.5f);
      EXPECT_NEAR(steps, std::nearbyint(steps), 0.2f);
    }
    EXPECT_EQ(plane[3], 0.0f);
    const float x = app_->scene.light_position[0];
    EXPECT_TRUE(x >= -1000 && x <= 999 && x == static_cast<float>(static_cast<int>(x)));
  }
  passes(1);
}

}  // namespace
}  // namespace brandlow::e2e
