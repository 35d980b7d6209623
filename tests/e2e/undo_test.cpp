// Undo and redo: each kind of change of the object taken back by Ctrl+Z to
// exactly the state before it and brought back by Ctrl+Shift+Z or Ctrl+Y to
// exactly the state after it; steps that change nothing leave no trace; a
// key held with Ctrl runs only its Ctrl command.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "geometry/mesh_prepare.h"
#include "io/file_3ds.h"
#include "object_copy.h"
#include "shell/main_loop.h"
#include "shell/view_geometry.h"

namespace brandlow::e2e {
namespace {

constexpr int side_x = 1366 - 400;  // the side panel's client column
constexpr int side_y = 768 - 500;   // and row

// The first side-panel pixel that carries item `id` in its fourth byte.
bool find_item(const SidePanel& panel, uint8_t id, int& x, int& y) {
  for (y = 0; y < side_panel_size; ++y)
    for (x = 0; x < side_panel_size; ++x)
      if (panel.side_panel_bitmap[y * side_panel_size + x] >> 24 == id) return true;
  return false;
}

class Undo : public E2e {
 protected:
  void restart() { restart_still(ScreenSize{1366, 768}); }

  void drag(int x0, int y0, int x1, int y1) {
    pass(mouse_message(wm_lbuttondown, x0, y0));
    pass(mouse_message(wm_mousemove, (x0 + x1) / 2, (y0 + y1) / 2));
    pass(mouse_message(wm_mousemove, x1, y1));
    pass(mouse_message(wm_lbuttonup, x1, y1));
  }

  // Drags the handle of face 0 in the current "edit mesh." mode 40 pixels right.
  void drag_handle(int mode) {
    const Mesh& mesh = app_->mesh;
    const Face& f = mesh.face_array[0];
    const Vec3 a = mesh.screen_vertices[f.i0], b = mesh.screen_vertices[f.i1], c = mesh.screen_vertices[f.i2];
    const float hx = mode == 1 ? a.x : mode == 2 ? (a.x + b.x + c.x) / 3 : (a.x + b.x) / 2;
    const float hy = mode == 1 ? a.y : mode == 2 ? (a.y + b.y + c.y) / 3 : (a.y + b.y) / 2;
    const int x = static_cast<int>(std::lrint(hx)) + 1, y = static_cast<int>(std::lrint(hy)) + view_top;
    drag(x, y, x + 40, y + 10);
  }

  void drag_side_item(uint8_t id) {
    int x = 0, y = 0;
    ASSERT_TRUE(find_item(app_->side_panel, id, x, y)) << int{id};
    drag(side_x + x, side_y + y, side_x + x + 15, side_y + y + 10);
  }

  void fixed_profile() {
    for (int i = 0; i < 8; ++i) {
      app_->profile.profile_points[i][0] = static_cast<int16_t>(100 + 30 * i);
      app_->profile.profile_points[i][1] = static_cast<int16_t>(200 + (i % 2) * 40);
    }
  }

  void ctrl_key(uint32_t code, uint32_t modifiers = key_ctrl) { pass(key_message(code, modifiers)); }
};

TEST_F(Undo, EveryKindOfChangeIsTakenBackAndBroughtBackBitForBit) {
  struct Case {
    const char* name;
    std::function<void()> setup;  // what comes before the change, itself not checked
    std::function<void()> change;
  };
  const Case cases[] = {
      {"vertex drag", [this] { press_key('V'); }, [this] { drag_handle(1); }},
      {"face drag", [this] { press_key('V'), press_key('V'); }, [this] { drag_handle(2); }},
      {"edge drag", [this] { press_key('V'), press_key('V'), press_key('V'); }, [this] { drag_handle(3); }},
      {"do triang.", [] {}, [this] { press_key('T'); }},
      {"do displ.", [] {}, [this] { press_key('D'); }},
      {"rm unu ver", [] {}, [this] { press_key('H'); }},
      {"merge (M)", [] {},
       [this] {
         platform_->push_dialog_answer(write_file("tetra.3ds", tetrahedron_3ds(2)));
         press_key('M');
       }},
      {"replace (N) after a merge",
       [this] {
         platform_->push_dialog_answer(write_file("tetra.3ds", tetrahedron_3ds(2)));
         press_key('M');
       },
       [this] {
         platform_->push_dialog_answer(write_file("tetra.3ds", tetrahedron_3ds(3)));
         press_key('N');
       }},
      {"cur object", [] {}, [this] { press_key(vk_f2); }},
      {"bezier sr.", [] {}, [this] { press_key('B'); }},
      {"bezier sr. back to off", [this] { press_key('B'), press_key('B'), press_key('B'); },
       [this] { press_key('B'); }},
      {"profile point drag",
       [this] {
         fixed_profile();
         for (int i = 0; i < 3; ++i) press_key(vk_f2);  // "r.s."
       },
       [this] { drag_side_item(0); }},
      {"profile segment turned",
       [this] {
         fixed_profile();
         for (int i = 0; i < 4; ++i) press_key(vk_f2);  // "pipe"
       },
       [this] { drag(500, 300, 560, 340); }},
      {"Long pipe calc", [this] { press_key('P'), passes(2); }, [this] { press_key('P'); }},
      {"Long pipe off", [this] { press_key('P'), passes(2), press_key('P'); }, [this] { press_key('P'); }},
      {"texture area corner", [this] { press_key('W'); }, [this] { drag(8, 37, 60, 90); }},
      {"merged object placement",
       [this] {
         platform_->push_dialog_answer(write_file("tetra.3ds", tetrahedron_3ds(2)));
         press_key('M');
         const ButtonRecord& nextm = app_->buttons.row(Button::nextm_edit);
         click(1366 - 400 + (nextm.x0 + nextm.x1) / 2, (nextm.y0 + nextm.y1) / 2);  // "on  "
       },
       [this] { drag_side_item(1); }},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    c.setup();
    passes(1);
    const ObjectCopy before(*app_);
    c.change();
    passes(1);
    const ObjectCopy after(*app_);
    ASSERT_NE(before.difference(after), "") << "the change changed nothing";
    EXPECT_TRUE(platform_->notices().empty()) << platform_->notices().front();

    ctrl_key('Z');
    EXPECT_EQ(ObjectCopy(*app_).difference(before), "");
    passes(2);
    // Redo, both ways round.
    if (index++ % 2 == 0) {
      ctrl_key('Z', key_ctrl | key_shift);
    } else {
      ctrl_key('Y');
    }
    EXPECT_EQ(ObjectCopy(*app_).difference(after), "");
    ctrl_key('Z');
    EXPECT_EQ(ObjectCopy(*app_).difference(before), "") << "undone again";
  }
}

TEST_F(Undo, StepsThatChangeNothingLeaveNoTraceAndCtrlKeysRunNothingElse) {
  restart();
  press_key(vk_f2);  // the heart: one step
  passes(1);
  // None of these change the object, so none is a step.
  press_key('M');  // cancelled
  press_key('V');  // "edit mesh." "vert"
  passes(1);
  const Vec3 p = app_->mesh.screen_vertices[0];
  const int x = static_cast<int>(std::lrint(p.x)) + 1, y = static_cast<int>(std::lrint(p.y)) + view_top;
  pass(mouse_message(wm_lbuttondown, x, y));  // a click on a handle without motion
  ASSERT_NE(app_->scene.selected_vertex, 0);
  pass(mouse_message(wm_lbuttonup, x, y));
  press_key('V'), press_key('V'), press_key('V');  // "edit mesh." "off"
  press_key(vk_f5);                                // "tex. mapp.": a setting, not a step
  EXPECT_EQ(app_->history.undo_steps(), 1u);

  // A key held with Ctrl runs its Ctrl command only: Ctrl+D does not
  // displace, Ctrl+S does not change "speed", Ctrl+Escape does not quit.
  const ObjectCopy mapped(*app_);
  for (const uint32_t code : {uint32_t{'D'}, uint32_t{'S'}, vk_escape, uint32_t{'T'}}) ctrl_key(code);
  EXPECT_EQ(ObjectCopy(*app_).difference(mapped), "");
  EXPECT_EQ(app_->buttons.setting<Speed>(), Speed::idle);
  EXPECT_FALSE(quit());
  // Plain Z and Y stay what they were: nothing.
  press_key('Z');
  press_key('Y');
  EXPECT_EQ(ObjectCopy(*app_).difference(mapped), "");

  // The undo takes the heart back to the tetrahedron; its texture
  // coordinates follow the mapping chosen since.
  ctrl_key('Z');
  ASSERT_EQ(app_->mesh.vertex_count, 5);
  EXPECT_EQ(app_->buttons.setting<CurObject>(), CurObject::file);
  for (uint32_t v = 0; v < 5; ++v) {
    const MapCoords now = app_->mesh.texture_coords[v];
    const MapCoords mapped_now =
        texture_coords_of(app_->mesh.vertex_array[v], app_->buttons.value(Button::tex_mapp));
    EXPECT_TRUE(now.u == mapped_now.u && now.v == mapped_now.v) << v;
  }
  ctrl_key('Z');  // nothing before the first state
  EXPECT_EQ(app_->mesh.vertex_count, 5);
  ctrl_key('Y');
  EXPECT_EQ(ObjectCopy(*app_).difference(mapped), "");
  EXPECT_TRUE(platform_->notices().empty());
}

}  // namespace
}  // namespace brandlow::e2e
