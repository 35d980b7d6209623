// Long runs of arbitrary keys and mouse messages, anywhere in and around
// the window: nothing faults, and the state the frame reads stays sound.
#include <cmath>
#include <random>

#include "e2e_fixture.h"
#include "geometry/mesh.h"
#include "shell/main_loop.h"

namespace brandlow::e2e {
namespace {

// Starts the program on a tetrahedron file, then for 300 steps queues one pseudo-random key or
// mouse message, draws a frame, handles the message and checks the mesh and scene. The step number
// goes into each failed check's output to show which message led there.
void expect_sound(const App& app, int step) {
  const Mesh& mesh = app.mesh;
  ASSERT_TRUE(faces_in_range(mesh.face_array.data(), mesh.face_count, mesh.vertex_count)) << step;
  for (const int32_t angle : {app.scene.angle_x, app.scene.angle_y, app.scene.angle_z}) {
    ASSERT_TRUE(angle >= 0 && angle <= 255) << step;
  }
  // Infinity would pass the test against zero, so finiteness is checked too.
  ASSERT_TRUE(std::isfinite(app.scene.zoom_scale) && app.scene.zoom_scale > 0) << step;
  ASSERT_LE(app.scene.merged_vertex_count, mesh.vertex_count) << step;
}

TEST_F(E2e, ArbitraryInputNeverBreaksTheProgram) {
  const uint32_t keys[] = {'V', 'W', 'P',    vk_f2, 'B',    'T',         'D',   'H',   vk_f9, vk_space,
                           'I', 'U', vk_tab, vk_f5, vk_add, vk_subtract, vk_f7, vk_f6, 'S',   vk_f12,
                           'M', 'N', 'X',    'C',   'F',    'A',         'E',   vk_up};
  // Three of the seven entries are moves, so drags get some length between press and release.
  const uint32_t mouse[] = {wm_lbuttondown, wm_lbuttonup, wm_rbuttondown, wm_rbuttonup,
                            wm_mousemove, wm_mousemove, wm_mousemove};
  const std::string object = write_file("tetra.3ds", tetrahedron_3ds());
  HeadlessPlatform platform({804, 602});
  // Queues the file twice, then a cancel, and the same again.
  for (int i = 0; i < 6; ++i) platform.push_dialog_answer(i % 3 == 2 ? std::nullopt : std::optional(object));
  auto app = std::make_unique<App>();
  app->platform = &platform;
  ASSERT_EQ(start_up(*app, object), StartupResult::running);
  // The fixed seed repeats the same sequence on every run, so a failing step can be reached again.
  std::mt19937 random(1);
  for (int step = 0; step < 300; ++step) {
    if (random() % 3 == 0) {
      platform.push_message(key_message(keys[random() % std::size(keys)]));
    } else {
      // The cast comes before the subtraction so that 0 gives -50 instead of wrapping; x spans -50
      // to 849 around a window 804 wide.
      const int x = static_cast<int>(random() % 900) - 50;
      const int y = static_cast<int>(random() % 700) - 50;
      platform.push_message(mouse_message(mouse[random() % std::size(mouse)], x, y));
    }
    // Drawing comes first, so a message's effect is first drawn in the following step.
    draw_and_present(*app);
    ASSERT_FALSE(handle_one_message(*app).has_value());
    expect_sound(*app, step);
  }
  shut_down(*app);
}

}  // namespace
}  // namespace brandlow::e2e
