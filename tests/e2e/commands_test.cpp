// Every command's effect: each of the 31 buttons (pressed on the panel with
// the mouse) and the keys N, M, X and Escape, in a fresh program on the
// tetrahedron, with what it must change: the value shown, the state, the
// mesh or the picture.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <variant>
#include <vector>

#include "e2e_fixture.h"
#include "io/file_3ds.h"
#include "shell/main_loop.h"
#include "shell/start_choices.h"

namespace brandlow::e2e {
namespace {

constexpr int screen_w = 1366, screen_h = 768;
// Button records hold panel coordinates. Adding panel_x, 1366 - 400 = 966, turns their x into a
// client x; their y needs no shift, as the panel starts at client row 0.
constexpr int panel_x = screen_w - 400;
constexpr int side_x = screen_w - 400, side_y = screen_h - 500;

// What the program showed and held just before the command.
struct Before {
  // value and value_label are filled for a button row only. A key row leaves them at 0 and empty.
  uint8_t value = 0;
  std::vector<uint32_t> value_label, view, side_panel;
  std::vector<Vec3> vertices;
  std::vector<MapCoords> texture_coords;
  uint16_t vertex_count = 0, face_count = 0;
  float zoom = 0;
  std::vector<uint32_t> texture, environment, shade;
  std::vector<uint8_t> bump;
  LightTable lights;
  float light_position[3] = {};
  uint8_t segment = 0;
  long slept_ms = 0;
};

// Adds to the fixture a restart for each table row and a copy of the program's visible and
// internal state, which a row's check compares with the live App after the command.
class Commands : public E2e {
 protected:
  // A new program on `object` (the tetrahedron by default), one frame drawn.
  void restart(const std::vector<uint8_t>& object) {
    // The old App goes down while its platform still exists, because it holds a plain pointer to
    // it. In the first row this is the App that SetUp made and never started.
    shut_down(*app_);
    platform_ = std::make_unique<HeadlessPlatform>(ScreenSize{screen_w, screen_h});
    app_ = std::make_unique<App>();
    app_->platform = platform_.get();
    // passes() does nothing while a quit code is held, so a code left from an earlier program
    // would keep the new one from drawing or handling messages.
    quit_code_.reset();
    ASSERT_EQ(start(write_file("object_in.3ds", object)), StartupResult::running);
    passes(1);
  }
  void click(Button b) {
    const ButtonRecord& r = app_->buttons.row(b);
    // The E2e:: is required, since this overload hides the base class's click(int, int). Press and
    // release take one pass each, so a click also draws two frames.
    E2e::click(panel_x + (r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
  }
  // An object chosen by name (brandlow-render --object), one frame drawn.
  void choose(ObjectChoice object) {
    apply_start_choices(*app_, std::nullopt, object);
    passes(1);
  }
  // Stops the rotation so that two frames of an unchanged scene are equal.
  void stop() {
    // A pass draws before it handles its message, so the frame of the key press still belongs to
    // the turning object. The extra pass draws the scene at rest.
    press_key(vk_f11);
    passes(1);
  }
  std::vector<uint32_t> client_block(int x0, int y0, int width, int height) const {
    std::vector<uint32_t> block;
    // Row by row, with the top byte masked off, so that comparisons look at colour alone.
    for (int y = y0; y < y0 + height; ++y)
      for (int x = x0; x < x0 + width; ++x) block.push_back(platform_->pixel(x, y) & 0x00FFFFFF);
    return block;
  }
  std::vector<uint32_t> value_label(Button b) const {
    const ButtonRecord& r = app_->buttons.row(b);
    // The value text starts 93 pixels right of the button's left edge and takes 32 x 16 pixels,
    // four characters of 8 x 16.
    return client_block(panel_x + r.x0 + 93, r.y0, 32, 16);
  }
  std::vector<uint32_t> view() const {
    // The view starts at client row 30; the strip above it is not part of this block.
    return client_block(0, 30, app_->scene.view_width, app_->scene.view_height);
  }
  std::vector<uint32_t> side_panel() const { return client_block(side_x, side_y, 400, 500); }
  // Gives write access to the program's own frame in view coordinates, without the 30-row offset.
  // client_block() reads the platform's picture instead.
  uint32_t& frame_pixel(int x, int y) { return view_row(*app_, y)[x]; }

  // Takes deep copies, because commands overwrite the mesh arrays and images in place and a kept
  // pointer would show the new contents.
  Before snapshot(std::optional<Button> b) const {
    const App& a = *app_;
    const Mesh& m = a.mesh;
    Before s;
    if (b) {
      s.value = a.buttons.value(*b);
      s.value_label = value_label(*b);
    }
    s.view = view();
    s.side_panel = side_panel();
    s.vertices.assign(m.vertex_array.data(), m.vertex_array.data() + m.vertex_count);
    s.texture_coords.assign(m.texture_coords.data(), m.texture_coords.data() + m.vertex_count);
    s.vertex_count = m.vertex_count;
    s.face_count = m.face_count;
    s.zoom = a.scene.zoom_scale;
    s.texture.assign(a.images.texture_map, a.images.texture_map + image_texels);
    s.environment.assign(a.images.environment_map, a.images.environment_map + image_texels);
    s.shade.assign(a.images.shade_map, a.images.shade_map + image_texels);
    s.bump.assign(a.images.bump_map, a.images.bump_map + image_texels);
    s.lights = a.light_table;
    std::copy(a.scene.light_position, a.scene.light_position + 3, s.light_position);
    s.segment = a.scene.selected_segment;
    s.slept_ms = platform_->slept_ms();
    return s;
  }

  bool same_texture() const {
    return std::equal(before_.texture.begin(), before_.texture.end(), app_->images.texture_map);
  }
  bool same_bump() const { return std::equal(before_.bump.begin(), before_.bump.end(), app_->images.bump_map); }
  // The largest change along one axis, not a distance: a move of (0.003, 0.004, 0) gives 0.004.
  // Vertices are paired by index, so the command must keep their number and order.
  float largest_move() const {
    float most = 0;
    for (std::size_t i = 0; i < before_.vertices.size(); ++i) {
      const Vec3& a = before_.vertices[i];
      const Vec3& b = app_->mesh.vertex_array[i];
      most = std::max({most, std::abs(a.x - b.x), std::abs(a.y - b.y), std::abs(a.z - b.z)});
    }
    return most;
  }

  // Set by the test loop after a row's prepare step and before its action; the checks and the
  // same_ helpers read it.
  Before before_;
};

// The tetrahedron with a fifth vertex that no face names.
std::vector<uint8_t> tetrahedron_with_spare_3ds() {
  // The spare vertex sits at index 2 rather than at the end, so its removal shifts 3 and 4 down to
  // 2 and 3, and the faces naming them must be renumbered.
  const Vec3 v[5] = {{1, 1, 1}, {-1, -1, 1}, {0.5f, 0.5f, 0.5f}, {-1, 1, -1}, {1, -1, -1}};
  const Face f[4] = {{0, 1, 3}, {0, 4, 1}, {0, 3, 4}, {1, 4, 3}};
  return build_3ds(v, 5, f, 4);
}

TEST_F(Commands, EveryButtonAndKeyHasItsEffect) {
  using Action = std::variant<Button, uint32_t>;  // a button clicked, or a key
  // One command and its proof. A null prepare means no extra setup, and a row that names no object
  // gets the tetrahedron.
  struct Row {
    const char* what;
    Action action;
    std::function<void()> prepare;  // after the restart, before the snapshot
    std::function<void()> check;
    std::vector<uint8_t> object = tetrahedron_3ds();
  };
  // Looks the App up at each call, because restart() replaces it for each row and a reference
  // taken here would dangle.
  const auto a = [this]() -> App& { return *app_; };

  const Row rows[] = {
      {"rotary: about x", Button::rotary, nullptr, [&] {
         // Read after the click, so the three passes give exactly three steps about x. The mask
         // wraps the angle: 254 + 3 = 257 becomes 1.
         const int32_t y = a().scene.angle_y, x = a().scene.angle_x;
         passes(3);
         EXPECT_EQ(a().scene.angle_y, y);
         EXPECT_EQ(a().scene.angle_x, (x + 3) & 255);
       }},
      {"mot. blur: on, the last frame fades instead of clearing", Button::mot_blur, nullptr, [&] {
         // Paints a white block into the last frame, draws one more and reads a pixel inside the
         // block. A faded frame leaves some colour there, a cleared one leaves 0.
         const auto paint = [&] {
           for (int y = 20; y < 30; ++y)
             for (int x = 20; x < 30; ++x) frame_pixel(x, y) = 0x00FFFFFF;
           passes(1);
           return frame_pixel(25, 25) & 0x00FFFFFF;
         };
         EXPECT_NE(paint(), 0u);
         click(Button::mot_blur);  // off again: cleared
         EXPECT_EQ(paint(), 0u);
       }},
      {"zoom in", Button::zoom_in, nullptr, [&] { EXPECT_FLOAT_EQ(a().scene.zoom_scale, before_.zoom * 1.2f); }},
      {"zoom out", Button::zoom_out, nullptr, [&] { EXPECT_FLOAT_EQ(a().scene.zoom_scale, before_.zoom * 0.8f); }},
      {"tex. mapp.: new texture coordinates", Button::tex_mapp, nullptr, [&] {
         EXPECT_NE(std::memcmp(before_.texture_coords.data(), a().mesh.texture_coords.data(),
                               before_.texture_coords.size() * sizeof(MapCoords)),
                   0);
       }},
      {"ran. light: new lights, shade and environment maps", Button::ran_light, nullptr, [&] {
         EXPECT_NE(std::memcmp(&before_.lights, &a().light_table, sizeof(LightTable)), 0);
         EXPECT_FALSE(std::equal(before_.shade.begin(), before_.shade.end(), a().images.shade_map));
         EXPECT_FALSE(std::equal(before_.environment.begin(), before_.environment.end(), a().images.environment_map));
       }},
      {"dr. model: next model, strip above the view painted black", Button::dr_model,
       [&] { platform_->fill_rect(a().scene.view_width - 10, 20, 4, 4, 0x00FF00FF); }, [&] {
         EXPECT_EQ(a().buttons.setting<DrawingModel>(), DrawingModel::weighted_transparency);
         // Lies inside the 4 x 4 block painted in the prepare step, at rows 20 to 23 above the
         // view. Drawing the view alone would leave that block standing.
         EXPECT_EQ(platform_->pixel(a().scene.view_width - 8, 22) & 0x00FFFFFF, 0u);
       }},
      {"bumps: heights from the texture", Button::bumps, nullptr, [&] { EXPECT_FALSE(same_bump()); }},
      {"texture: xor pattern, bumps rebuilt", Button::texture, nullptr, [&] {
         EXPECT_FALSE(same_texture());
         EXPECT_FALSE(same_bump());
       }},
      {"save obj.", Button::save_obj, nullptr, [&] {
         // The names carry no folder; the files are looked for in the test folder because SetUp
         // made it the working directory.
         EXPECT_TRUE(std::filesystem::is_regular_file(folder_ / "object.asc"));
         EXPECT_TRUE(std::filesystem::is_regular_file(folder_ / "object.3ds"));
       }},
      {"run / stop: stop", Button::run_stop, nullptr, [&] {
         const int32_t y = a().scene.angle_y;
         passes(3);
         EXPECT_EQ(a().scene.angle_y, y);
       }},
      {"cur.segm.: the other segment, again and back", Button::cur_segm, [&] {
         choose(ObjectChoice::rs);
       }, [&] {
         EXPECT_EQ(a().scene.selected_segment, before_.segment == 0 ? 1 : 0);
         click(Button::cur_segm);
         EXPECT_EQ(a().scene.selected_segment, before_.segment == 0 ? 0 : 1);
       }},
      {"do displ.: vertices move", Button::do_displ, [&] { choose(ObjectChoice::hrt); }, [&] {
         EXPECT_GT(largest_move(), 0.005f);
       }},
      {"do triang.: every face in four", Button::do_triang, [&] {
         press_key(vk_f4);  // zoom out: every corner inside the texture area
         passes(1);
       }, [&] {
         // 4 faces times 4. One face left whole would give 3 * 4 + 1 = 13.
         EXPECT_EQ(a().mesh.face_count, 16);
       }},
      {"cur object: the heart", Button::cur_object, nullptr, [&] {
         EXPECT_NE(a().mesh.vertex_count, 4);
       }},
      {"rand. shd.: the light moves", Button::rand_shd, nullptr, [&] {
         EXPECT_TRUE(a().scene.light_position[0] != before_.light_position[0] ||
                     a().scene.light_position[1] != before_.light_position[1]);
       }},
      {"edit mesh.: vertex handles drawn", Button::edit_mesh, [&] {
         press_key(vk_f4);  // zoom out: the vertices inside the view
         stop();
       }, [&] {
         // With the rotation stopped the object is drawn the same way again, so a difference in
         // the picture comes from the handles.
         passes(1);
         EXPECT_NE(view(), before_.view);
       }},
      {"set t.area: the area drawn", Button::set_t_area, [&] { stop(); }, [&] {
         passes(1);
         EXPECT_NE(view(), before_.view);
       }},
      {"set t. col: black excluded, then white", Button::set_t_col, nullptr, [&] {
         EXPECT_EQ(a().input.excluded_colour, 0x00000000u);
         click(Button::set_t_col);
         EXPECT_EQ(a().input.excluded_colour, 0x00FFFFFFu);
       }},
      {"dsp factor: divisor per value", Button::dsp_factor, nullptr, [&] {
         // The loop's own click has already moved the setting to 13000; three more clicks go
         // through 30000 and 60000 to 6800.
         EXPECT_EQ(a().input.displacement_divisor, 13000);
         const int32_t next[] = {30000, 60000, 6800};
         for (int32_t d : next) {
           click(Button::dsp_factor);
           EXPECT_EQ(a().input.displacement_divisor, d);
         }
       }},
      {"bezier sr.: the teapot", Button::bezier_sr, nullptr, [&] { EXPECT_GT(a().mesh.face_count, 1000); }},
      {"set ap tol", Button::set_ap_tol, nullptr, [&] {
         EXPECT_EQ(a().buttons.setting<SetApTol>(), SetApTol::three);
       }},
      {"b. derives: the control net drawn", Button::b_derives, [&] {
         choose(ObjectChoice::pot);
         stop();
       }, [&] {
         passes(1);
         EXPECT_NE(view(), before_.view);
       }},
      {"t&d wh|pos: only faces at vertices toward the viewer split", Button::td_wh_pos, [&] {
         choose(ObjectChoice::hrt);
         press_key(vk_f4);  // zoom out: every vertex inside the texture area
         passes(1);
       }, [&] {
         // The button only chooses the rule; this key applies it. The face count must then lie
         // strictly between no face split and every face split in four.
         press_key('T');
         EXPECT_GT(a().mesh.face_count, before_.face_count);
         EXPECT_LT(a().mesh.face_count, 4 * before_.face_count);
       }},
      {"speed: full, no pause", Button::speed, nullptr, [&] {
         // slept_ms() is a running total, so full speed must leave it unchanged. The last check
         // shows that the earlier setting did pause, without which an unchanged total would prove
         // nothing.
         const long slept = platform_->slept_ms();
         passes(3);
         EXPECT_EQ(platform_->slept_ms(), slept);
         EXPECT_GT(before_.slept_ms, 0);  // "idle" paused
       }},
      {"rm unu ver: the spare vertex goes", Button::rm_unu_ver, nullptr, [&] {
         // Shows that loading kept the spare vertex, so the drop to 4 is the command's work.
         EXPECT_EQ(before_.vertex_count, 5);
         EXPECT_EQ(a().mesh.vertex_count, 4);
       }, tetrahedron_with_spare_3ds()},
      {"Long pipe: the path editor", Button::long_pipe, [&] { stop(); }, [&] {
         passes(1);
         EXPECT_NE(view(), before_.view);
       }},
      {"Lp segs cn: 11 segments", Button::lp_segs_cn, nullptr, [&] { EXPECT_EQ(a().path.path_segments, 11); }},
      {"Lp Bez/Bsp: the tube follows a B-spline", Button::lp_bez_bsp, [&] {
         press_key('P');
         passes(2);
       }, [&] {
         passes(2);
         // Either curve yields a tube, so the vertex count is what tells them apart.
         press_key('P');  // "calc"; the Bezier path makes 336 vertices
         EXPECT_GT(a().mesh.vertex_count, 0);
         EXPECT_NE(a().mesh.vertex_count, 336);
       }},
      {"Lp quality: samples per span", Button::lp_quality, nullptr, [&] {
         EXPECT_EQ(a().input.path_steps, 8);
         const int32_t next[] = {12, 16, 4};
         for (int32_t steps : next) {
           click(Button::lp_quality);
           EXPECT_EQ(a().input.path_steps, steps);
         }
       }},
      {"NextM edit: the merge editor shown", Button::nextm_edit, nullptr, [&] {
         EXPECT_NE(side_panel(), before_.side_panel);
       }},
      {"N: replaced by the chosen object", uint32_t{'N'}, [&] {
         // Queued before the key is pressed, because the dialog opens while the key message is
         // being handled.
         platform_->push_dialog_answer(write_file("spare.3ds", tetrahedron_with_spare_3ds()));
       }, [&] { EXPECT_EQ(a().mesh.vertex_count, 5); }},
      {"M: the chosen object merged in", uint32_t{'M'}, [&] {
         platform_->push_dialog_answer(write_file("merge.3ds", tetrahedron_3ds(0.5f)));
       }, [&] {
         // 4 own vertices plus 4 from the file. The merged count covers the added part alone.
         EXPECT_EQ(a().mesh.vertex_count, 8);
         EXPECT_EQ(a().scene.merged_vertex_count, 4);
       }},
      {"X: the chosen RAW texture", uint32_t{'X'}, [&] {
         // 512 * 512 texels of three equal bytes, so the expected colour does not depend on
         // channel order. The first and last texels are checked to cover both ends of the image.
         platform_->push_dialog_answer(write_file("grey.raw", std::vector<uint8_t>(512 * 512 * 3, 0x40)));
       }, [&] {
         EXPECT_EQ(a().images.texture_map[0] & 0x00FFFFFF, 0x00404040u);
         EXPECT_EQ(a().images.texture_map[image_texels - 1] & 0x00FFFFFF, 0x00404040u);
       }},
      {"Escape: quit on the next pass", uint32_t{vk_escape}, nullptr, [&] {
         passes(1);
         EXPECT_TRUE(quit());
       }},
  };

  // Makes the test fail when a button has no row in the table.
  std::vector<bool> button_seen(button_count, false);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new program per row keeps one command's effects out of the next, so the rows may stand in
    // any order.
    restart(row.object);
    if (row.prepare) row.prepare();
    const Button* button = std::get_if<Button>(&row.action);
    // Taken after prepare, so that its changes are not mistaken for the command's.
    before_ = snapshot(button ? std::optional<Button>(*button) : std::nullopt);
    if (button) {
      button_seen[static_cast<int>(*button)] = true;
      click(*button);
      const ButtonRecord& r = a().buttons.row(*button);
      // A click steps to the next value and wraps: with three values, 2 goes to (2 + 1) % 3 = 0.
      EXPECT_EQ(r.value, (before_.value + 1) % r.value_count);
      // The new value reaches the screen in the frame after the click was handled.
      passes(1);
      if (r.value_labels != nullptr) {
        EXPECT_NE(value_label(*button), before_.value_label);  // the value shown
      }
    } else {
      // No frame follows here; a key row that needs one draws it in its check.
      press_key(std::get<uint32_t>(row.action));
    }
    row.check();
  }
  for (int b = 0; b < button_count; ++b) EXPECT_TRUE(button_seen[b]) << "no row for button " << b;
}

}  // namespace
}  // namespace brandlow::e2e
