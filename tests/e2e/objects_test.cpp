// Choosing the object: "cur object" through all its values, the side panel
// that comes with the profile objects, and the Long pipe.
#include "e2e_fixture.h"

namespace brandlow::e2e {
namespace {

constexpr int side_x = 1366 - 400;  // the side panel's client column
constexpr int side_y = 768 - 500;   // and row

class Objects : public E2e {
 protected:
  void SetUp() override {
    E2e::SetUp();
    start_running();
    passes(1);
  }
  bool side_panel_painted() const {
    // Presentation ignores the fourth byte.
    return (platform_->pixel(side_x + 10, side_y + 390) & 0x00FFFFFF) == (side_background & 0x00FFFFFF);
  }
};

TEST_F(Objects, CurObjectCyclesThroughEverySourceAndBackToTheFile) {
  struct Step {
    uint8_t value;
    uint16_t vertices, faces;
    bool side_panel;
  };
  // Heart and tetrahedron counts are what the stored objects hold; the
  // profile objects' are fixed by their construction.
  const float zoom = app_->scene.zoom_scale;
  press_key(vk_f1 + 1);
  EXPECT_EQ(app_->buttons.value(Button::cur_object), 1);
  EXPECT_GT(app_->mesh.face_count, 0);
  passes(1);
  EXPECT_FALSE(side_panel_painted());
  press_key(vk_f1 + 1);
  EXPECT_EQ(app_->mesh.vertex_count, 4);
  EXPECT_EQ(app_->mesh.face_count, 4);
  const Step profile_steps[] = {{3, 288, 528, true}, {4, 264, 456, true}, {5, 276, 504, true}};
  for (const Step& s : profile_steps) {
    press_key(vk_f1 + 1);
    ASSERT_EQ(app_->buttons.value(Button::cur_object), s.value);
    EXPECT_EQ(app_->mesh.vertex_count, s.vertices);
    EXPECT_EQ(app_->mesh.face_count, s.faces);
    passes(1);
    EXPECT_EQ(side_panel_painted(), s.side_panel);
  }
  // "pipe" scales the zoom by 0.2 and "r.sp" by 5: back where it was.
  EXPECT_FLOAT_EQ(app_->scene.zoom_scale, zoom);
  press_key(vk_f1 + 1);
  EXPECT_EQ(app_->buttons.value(Button::cur_object), 0);
  EXPECT_EQ(app_->mesh.vertex_count, 4);
  EXPECT_EQ(app_->mesh.face_count, 4);
}

TEST_F(Objects, LongPipeCalcSweepsTheEditedPath) {
  press_key('P');  // "edit": the path editor replaces the mesh
  EXPECT_EQ(app_->buttons.value(Button::long_pipe), 1);
  passes(2);
  press_key('P');  // "calc": 8 segments, 12 steps, Bezier: 84 rings of 4
  EXPECT_EQ(app_->mesh.vertex_count, 336);
  EXPECT_EQ(app_->mesh.face_count, 656);
  passes(1);
  press_key('P');  // "off": the file object again
  EXPECT_EQ(app_->mesh.vertex_count, 4);
}

TEST_F(Objects, BezierSurfacesAndBackToTheCurrentObject) {
  for (int i = 0; i < 3; ++i) {
    press_key('B');
    EXPECT_GT(app_->mesh.vertex_count, 4) << i;
    passes(1);
  }
  press_key('B');
  EXPECT_EQ(app_->buttons.value(Button::bezier_sr), 0);
  EXPECT_EQ(app_->mesh.vertex_count, 4);
}

}  // namespace
}  // namespace brandlow::e2e
