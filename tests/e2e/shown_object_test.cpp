// Whatever replaces the object takes the state that belonged to the old one
// with it: the merged object's counts and placement, a stale edge list, the
// Bezier control net and its label, the segment box and the side-panel
// editors. And the side panel finds room under the button panel on a short
// screen.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "frame/overlays.h"
#include "geometry/mesh_prepare.h"
#include "geometry/vector_ops.h"
#include "io/file_3ds.h"
#include "shell/main_loop.h"
#include "shell/view_geometry.h"
#include "ui/button_panel.h"

namespace brandlow::e2e {
namespace {

constexpr uint32_t handle_yellow_pixel = 0x00FFFF00;
constexpr uint32_t green = 0x0000FF00;
constexpr uint32_t rgb_mask = 0x00FFFFFF;

// Two tetrahedra in one 3DS file: 8 vertices, 8 faces.
std::vector<uint8_t> two_tetrahedra_3ds() {
  const Vec3 v[8] = {{1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1},
                     {3, 1, 1}, {1, -1, 1},  {1, 1, -1},  {3, -1, -1}};
  const Face f[8] = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}, {4, 5, 6}, {4, 7, 5}, {4, 6, 7}, {5, 7, 6}};
  return build_3ds(v, 8, f, 8);
}

class Shown : public E2e {
 protected:
  void SetUp() override {
    E2e::SetUp();
    start_running();
    passes(1);
  }

 public:  // the steps the case tables call
  void keys(const std::string& codes) {
    for (const char c : codes) press_key(static_cast<uint8_t>(c));
  }
  // F2 steps "cur object".
  void next_object(int times) {
    for (int i = 0; i < times; ++i) press_key(vk_f2);
  }
  void replace_with_file() {
    platform_->push_dialog_answer(write_file("replacement.3ds", tetrahedron_3ds(2.0f)));
    press_key('N');
  }
  // Long pipe "edit", a few frames of the path editor, then "calc".
  void long_pipe_tube() {
    press_key('P');
    passes(2);
    press_key('P');
  }
  // A left press in the view outside the side panel and a move: with a
  // profile object shown this turns the selected segment and rebuilds it.
  void segment_drag() {
    pass(mouse_message(wm_lbuttondown, 300, 300));
    pass(mouse_message(wm_mousemove, 340, 330));
    pass(mouse_message(wm_lbuttonup, 340, 330));
  }
  bool yellow_in_view() const {
    const SceneState& s = app_->scene;
    for (int y = 0; y < s.view_height; ++y) {
      for (int x = 0; x < s.view_width; ++x) {
        if ((platform_->pixel(x, view_top + y) & rgb_mask) == handle_yellow_pixel) return true;
      }
    }
    return false;
  }
  // The window's button panel is what the table draws now.
  bool panel_shows_table() const {
    std::vector<uint32_t> expected(button_panel_width * button_panel_height);
    redraw_button_panel(app_->buttons, expected.data());
    const int left = app_->scene.screen_width - button_panel_width;
    for (int y = 0; y < button_panel_height; ++y) {
      for (int x = 0; x < button_panel_width; ++x) {
        if ((platform_->pixel(left + x, y) & rgb_mask) !=
            (expected[static_cast<std::size_t>(y * button_panel_width + x)] & rgb_mask))
          return false;
      }
    }
    return true;
  }
  uint32_t side_pixel(int x, int y) const {
    return platform_->pixel(app_->scene.screen_width - 400 + x, side_panel_top(app_->scene.screen_height) + y) &
           rgb_mask;
  }
  // A fresh program on a screen of this size.
  void restart_on(ScreenSize screen) {
    TearDown();
    SetUp();
    shut_down(*app_);
    app_ = std::make_unique<App>();
    platform_ = std::make_unique<HeadlessPlatform>(screen);
    app_->platform = platform_.get();
    start_running();
    passes(1);
  }
};

// The first pixel of the side panel's top `rows` rows that carries item id,
// 8 pixels or more from every edge, so that a drag of 7 stays in the panel.
bool find_item(const SidePanel& panel, uint8_t id, int rows, int& x, int& y) {
  for (y = 8; y < rows - 8; ++y) {
    for (x = 8; x < side_panel_size - 8; ++x) {
      if (panel.side_panel_bitmap[y * side_panel_size + x] >> 24 == id) return true;
    }
  }
  return false;
}

struct Replacement {
  const char* name;
  std::function<void(Shown&)> before;   // brings the object that the merge joins
  std::function<void(Shown&)> replace;  // replaces the whole mesh
};

// The merged object sits 60 px right of, 40 px above and at half the scale
// of its place; each replacement must leave a plain object drawn in one piece.
TEST_F(Shown, EveryReplacementTakesTheMergedObjectWithIt) {
  const std::vector<Replacement> cases = {
      {"N", [](Shown&) {}, [](Shown& t) { t.replace_with_file(); }},
      {"cur object", [](Shown&) {}, [](Shown& t) { t.next_object(1); }},
      {"bezier sr. pot", [](Shown&) {}, [](Shown& t) { t.keys("B"); }},
      {"bezier sr. off", [](Shown& t) { t.keys("BBB"); }, [](Shown& t) { t.keys("B"); }},
      {"Long pipe calc", [](Shown&) {}, [](Shown& t) { t.long_pipe_tube(); }},
      {"Long pipe off", [](Shown& t) { t.long_pipe_tube(); }, [](Shown& t) { t.keys("P"); }},
      {"profile rebuild", [](Shown& t) { t.next_object(3); }, [](Shown& t) { t.segment_drag(); }},
  };
  for (const Replacement& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.before(*this);
    platform_->push_dialog_answer(write_file("merged.3ds", two_tetrahedra_3ds()));
    press_key('M');
    ASSERT_EQ(app_->scene.merged_vertex_count, 8);
    app_->scene.merge_position[0] = 230;
    app_->scene.merge_position[1] = 180;
    app_->scene.merge_scale_setting = 100;
    passes(1);
    c.replace(*this);
    SceneState& s = app_->scene;
    EXPECT_EQ(s.merged_vertex_count, 0);
    EXPECT_EQ(s.merged_face_count, 0);
    EXPECT_EQ(s.merge_position[0], 200);
    EXPECT_EQ(s.merge_position[1], 200);
    EXPECT_EQ(s.merge_position[2], 200);
    EXPECT_EQ(s.merge_scale_setting, 200);
    passes(1);
    // Every vertex, the last ones too, is drawn through the object's own transform.
    const Mesh& mesh = app_->mesh;
    ASSERT_GT(mesh.vertex_count, 0);
    uint32_t misplaced = 0;
    for (uint32_t i = 0; i < mesh.vertex_count; ++i) {
      const Vec3 p = transform_point(mesh.vertex_array[i], s.main_view_matrix);
      const Vec3& screen = mesh.screen_vertices[i];
      misplaced += !(std::abs(screen.x - (p.x + static_cast<float>(s.view_centre[0]))) < 0.05f &&
                     std::abs(screen.y - (p.y + static_cast<float>(s.view_centre[1]))) < 0.05f);
    }
    EXPECT_EQ(misplaced, 0u);
  }
}

// A profile object rebuilt after another object was shown, or after its own
// faces were split, lists the edges of its own faces.
TEST_F(Shown, EdgeListAlwaysBelongsToTheFacesShown) {
  const std::vector<std::pair<const char*, std::function<void(Shown&)>>> cases = {
      {"subdivided", [](Shown& t) { t.keys("T"); }},
      {"teapot", [](Shown& t) { t.keys("B"); }},
      {"file read with N", [](Shown& t) { t.replace_with_file(); }},
      {"Long pipe tube", [](Shown& t) { t.long_pipe_tube(); }},
  };
  for (const auto& [name, other] : cases) {
    SCOPED_TRACE(name);
    TearDown();
    SetUp();
    press_key(vk_f4);  // zoom out twice: the whole object inside the texture area
    press_key(vk_f4);
    next_object(3);  // "r.s."
    passes(1);
    other(*this);
    passes(1);
    segment_drag();
    passes(1);
    const Mesh& mesh = app_->mesh;
    std::vector<Edge> expected(3u * mesh.face_count);
    const uint32_t count = build_edge_list(mesh.face_array.data(), mesh.face_count, expected.data());
    EXPECT_EQ(mesh.edge_count, count);
    uint32_t differing = 0;
    for (uint32_t e = 0; e < std::min(count, mesh.edge_count); ++e) {
      differing += mesh.edge_list[e].first != expected[e].first || mesh.edge_list[e].second != expected[e].second;
    }
    EXPECT_EQ(differing, 0u);
  }
}

// The control net and the "bezier sr." label go with the Bezier surface.
TEST_F(Shown, BezierNetAndLabelLeaveWithTheBezierObject) {
  const std::vector<std::pair<const char*, std::function<void(Shown&)>>> cases = {
      {"N", [](Shown& t) { t.replace_with_file(); }},
      {"cur object", [](Shown& t) { t.next_object(1); }},
      {"Long pipe calc", [](Shown& t) { t.long_pipe_tube(); }},
  };
  for (const auto& [name, replace] : cases) {
    SCOPED_TRACE(name);
    TearDown();
    SetUp();
    keys("BE");  // the teapot with its control net
    passes(1);
    ASSERT_TRUE(yellow_in_view());
    replace(*this);
    passes(1);
    EXPECT_EQ(app_->buttons.setting<BezierSr>(), BezierSr::off);
    EXPECT_TRUE(panel_shows_table());
    EXPECT_FALSE(yellow_in_view());
    // "bezier sr." then starts from the first surface again.
    press_key('B');
    EXPECT_EQ(app_->buttons.setting<BezierSr>(), BezierSr::pot);
  }
}

// The segment box outlines a segment of the profile object only.
TEST_F(Shown, SegmentBoxOnlyOverTheProfileObject) {
  const auto box_drawn = [this] {
    const Mesh& mesh = app_->mesh;
    const SceneState& s = app_->scene;
    // The box of segment 0 ("r.s.": vertices 0..143) of the last frame.
    BoxCorners box;
    if (!segment_box(mesh.screen_vertices.data(), mesh.vertex_count, VertexRange{0, 144}, s.view_width,
                     s.view_height, box))
      return false;
    for (int x = box.min_x; x <= box.max_x; ++x) {
      if ((platform_->pixel(x, view_top + box.min_y) & rgb_mask) != green) return false;
    }
    return true;
  };
  const std::vector<std::pair<const char*, std::function<void(Shown&)>>> cases = {
      {"teapot", [](Shown& t) { t.keys("B"); }},
      {"Long pipe tube", [](Shown& t) { t.long_pipe_tube(); }},
      {"file read with N", [](Shown& t) { t.replace_with_file(); }},
  };
  for (const auto& [name, replace] : cases) {
    SCOPED_TRACE(name);
    TearDown();
    SetUp();
    next_object(3);
    passes(1);
    ASSERT_TRUE(box_drawn());
    replace(*this);
    passes(1);
    EXPECT_FALSE(box_drawn());
  }
}

// The profile editor leaves the window, and stops taking presses, when its
// object is no longer shown; the merged-object editor when it is turned off.
TEST_F(Shown, SidePanelIsClearedWhenItsEditorNoLongerApplies) {
  const std::vector<std::pair<const char*, std::function<void(Shown&)>>> cases = {
      {"teapot", [](Shown& t) { t.keys("B"); }},
      {"file object", [](Shown& t) { t.next_object(3); }},
      {"file read with N", [](Shown& t) { t.replace_with_file(); }},
      {"path editor", [](Shown& t) { t.keys("P"); }},
  };
  for (const auto& [name, leave] : cases) {
    SCOPED_TRACE(name);
    TearDown();
    SetUp();
    next_object(3);  // "r.s."
    passes(1);
    ASSERT_EQ(side_pixel(10, 390), side_background & rgb_mask);
    leave(*this);
    passes(1);
    EXPECT_EQ(side_pixel(10, 390), 0u);
    // A press on an item of the old editor grabs nothing, and the object stays.
    const int16_t x = app_->profile.profile_points[0][0], y = app_->profile.profile_points[0][1];
    const uint16_t vertices = app_->mesh.vertex_count;
    int ix = 0, iy = 0;
    ASSERT_TRUE(find_item(app_->side_panel, 0, side_panel_size, ix, iy));
    const int cx = app_->scene.screen_width - 400 + ix, cy = side_panel_top(app_->scene.screen_height) + iy;
    pass(mouse_message(wm_lbuttondown, cx, cy));
    pass(mouse_message(wm_mousemove, cx + 7, cy + 7));
    pass(mouse_message(wm_lbuttonup, cx + 7, cy + 7));
    EXPECT_EQ(app_->profile.profile_points[0][0], x);
    EXPECT_EQ(app_->profile.profile_points[0][1], y);
    EXPECT_EQ(app_->mesh.vertex_count, vertices);
    // Nor does "cur.segm." rebuild the profile object over the one shown.
    press_key(vk_f9);
    EXPECT_EQ(app_->mesh.vertex_count, vertices);
  }

  // A drag begun on the profile editor ends with its object: after B the
  // moves rebuild nothing.
  TearDown();
  SetUp();
  next_object(3);
  passes(1);
  int ix = 0, iy = 0;
  ASSERT_TRUE(find_item(app_->side_panel, 0, side_panel_size, ix, iy));
  const int cx = app_->scene.screen_width - 400 + ix, cy = side_panel_top(app_->scene.screen_height) + iy;
  pass(mouse_message(wm_lbuttondown, cx, cy));
  press_key('B');
  const uint16_t teapot_vertices = app_->mesh.vertex_count;
  const int16_t x = app_->profile.profile_points[0][0];
  pass(mouse_message(wm_mousemove, cx + 7, cy + 7));
  pass(mouse_message(wm_lbuttonup, cx + 7, cy + 7));
  EXPECT_EQ(app_->profile.profile_points[0][0], x);
  EXPECT_EQ(app_->mesh.vertex_count, teapot_vertices);

  TearDown();
  SetUp();
  press_key(vk_ime_on);  // "NextM edit" "on  ": the merged-object editor
  passes(1);
  EXPECT_EQ(side_pixel(10, 390), side_background & rgb_mask);
  press_key(vk_ime_on);  // "off "
  passes(1);
  EXPECT_EQ(side_pixel(10, 390), 0u);
}

// On a short screen the side panel starts under the button panel and its
// rows past the window's bottom are cut off; every button stays visible,
// and a profile point dragged in it lands under the pointer.
TEST_F(Shown, SidePanelLeavesEveryButtonVisibleOnAShortScreen) {
  for (const ScreenSize screen : {ScreenSize{800, 600}, ScreenSize{1024, 700}}) {
    SCOPED_TRACE(screen.height);
    restart_on(screen);
    next_object(3);  // "r.s."
    passes(1);
    EXPECT_TRUE(panel_shows_table());
    const int left = screen.width - 400;
    const int rows = std::min(screen.height + 30 - 250, 400);
    for (const int y : {0, rows - 1}) {
      for (const int x : {0, 200, 399}) {
        EXPECT_EQ(platform_->pixel(left + x, 250 + y) & rgb_mask,
                  app_->side_panel.side_panel_bitmap[y * 400 + x] & rgb_mask);
      }
    }
    // An item that grabs profile point 0 (its handle, a line or a sample),
    // dragged by (7, -5): the point lands under the pointer.
    int px = 0, py = 0;
    ASSERT_TRUE(find_item(app_->side_panel, 0, rows, px, py));
    pass(mouse_message(wm_lbuttondown, left + px, 250 + py));
    pass(mouse_message(wm_mousemove, left + px + 7, 250 + py - 5));
    pass(mouse_message(wm_lbuttonup, left + px + 7, 250 + py - 5));
    EXPECT_EQ(app_->profile.profile_points[0][0], px + 7);
    EXPECT_EQ(app_->profile.profile_points[0][1], py - 5);
  }
}

}  // namespace
}  // namespace brandlow::e2e
