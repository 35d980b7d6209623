// Choosing the object: "cur object" through all its values, the side panel
// that comes with the profile objects, and the Long pipe.
#include <cstring>
#include <vector>

#include "e2e_fixture.h"
#include "geometry/bezier.h"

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
    CurObject value;
    uint16_t vertices, faces;
    bool side_panel;
  };
  // Heart and tetrahedron counts are what the stored objects hold; the
  // profile objects' are fixed by their construction.
  const float zoom = app_->scene.zoom_scale;
  press_key(vk_f2);
  EXPECT_EQ(app_->buttons.setting<CurObject>(), CurObject::hrt);
  EXPECT_GT(app_->mesh.face_count, 0);
  passes(1);
  EXPECT_FALSE(side_panel_painted());
  press_key(vk_f2);
  EXPECT_EQ(app_->mesh.vertex_count, 4);
  EXPECT_EQ(app_->mesh.face_count, 4);
  const Step profile_steps[] = {
      {CurObject::rs, 288, 528, true}, {CurObject::pipe, 264, 456, true}, {CurObject::rsp, 276, 504, true}};
  for (const Step& s : profile_steps) {
    press_key(vk_f2);
    ASSERT_EQ(app_->buttons.setting<CurObject>(), s.value);
    EXPECT_EQ(app_->mesh.vertex_count, s.vertices);
    EXPECT_EQ(app_->mesh.face_count, s.faces);
    passes(1);
    EXPECT_EQ(side_panel_painted(), s.side_panel);
  }
  // "pipe" scales the zoom by 0.2 and "r.sp" by 5: back where it was.
  EXPECT_EQ(app_->scene.zoom_scale, zoom);
  press_key(vk_f2);
  EXPECT_EQ(app_->buttons.setting<CurObject>(), CurObject::file);
  EXPECT_EQ(app_->mesh.vertex_count, 4);
  EXPECT_EQ(app_->mesh.face_count, 4);
}

TEST_F(Objects, RevolutionPipeUndoesThePipesZoomEvenWhereTheLimitCutIt) {
  constexpr uint32_t zoom_in = vk_f3, zoom_out = vk_f4, cur_object = vk_f2;
  struct Case {
    int zoom_outs;   // before "pipe"; from about 12 on the floor cuts its x 0.2
    bool zoom_in_between;
  };
  const Case cases[] = {{0, false}, {12, false}, {30, false}, {0, true}, {12, true}, {30, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zoom_outs << " zoom-outs, zoom in between " << c.zoom_in_between);
    ASSERT_EQ(app_->buttons.setting<CurObject>(), CurObject::file);
    app_->scene.zoom_scale = 334.0f;  // the start-up zoom
    for (int k = 0; k < c.zoom_outs; ++k) press_key(zoom_out);
    const float before = app_->scene.zoom_scale;
    for (int k = 0; k < 4; ++k) press_key(cur_object);  // "hrt", "tetr", "r.s.", "pipe"
    ASSERT_EQ(app_->buttons.setting<CurObject>(), CurObject::pipe);
    EXPECT_LE(app_->scene.zoom_scale, before);
    if (c.zoom_in_between) press_key(zoom_in);
    press_key(cur_object);  // "r.sp"
    ASSERT_EQ(app_->buttons.setting<CurObject>(), CurObject::rsp);
    if (c.zoom_in_between)
      EXPECT_NEAR(app_->scene.zoom_scale, before * 1.2f, before * 1e-5f);
    else
      EXPECT_EQ(app_->scene.zoom_scale, before);
    press_key(cur_object);  // back to "file"
  }
}

TEST_F(Objects, LongPipeCalcSweepsTheEditedPath) {
  press_key('P');  // "edit": the path editor replaces the mesh
  EXPECT_EQ(app_->buttons.setting<LongPipe>(), LongPipe::edit);
  passes(2);
  press_key('P');  // "calc": 8 segments, 12 steps, Bezier: 84 rings of 4
  EXPECT_EQ(app_->mesh.vertex_count, 336);
  EXPECT_EQ(app_->mesh.face_count, 656);
  passes(1);
  press_key('P');  // "off": the file object again
  EXPECT_EQ(app_->mesh.vertex_count, 4);
}

TEST_F(Objects, PathEditorTurnsWithTheRightButtonWhateverTheRotaryAxis) {
  press_key('P');  // "edit"; "rotary" stays "y" and "run"
  pass(mouse_message(wm_rbuttondown, 500, 300));
  pass(mouse_message(wm_mousemove, 496, 308));
  passes(1);
  EXPECT_EQ(app_->scene.angle_x, 255);
  EXPECT_EQ(app_->scene.angle_y, 2);
  passes(3);  // no automatic spin while editing the path
  EXPECT_EQ(app_->scene.angle_y, 2);
  // A left release does not end the path editor's drag; the right one does.
  pass(mouse_message(wm_lbuttonup, 496, 308));
  pass(mouse_message(wm_mousemove, 500, 316));
  passes(1);
  EXPECT_EQ(app_->scene.angle_x, 0);
  EXPECT_EQ(app_->scene.angle_y, 4);
  pass(mouse_message(wm_rbuttonup, 500, 316));
  pass(mouse_message(wm_mousemove, 600, 400));
  passes(1);
  EXPECT_EQ(app_->scene.angle_y, 4);
}

TEST_F(Objects, BezierSurfacesAndBackToTheCurrentObject) {
  for (int i = 0; i < 3; ++i) {
    press_key('B');
    EXPECT_GT(app_->mesh.vertex_count, 4) << i;
    passes(1);
  }
  press_key('B');
  EXPECT_EQ(app_->buttons.setting<BezierSr>(), BezierSr::off);
  EXPECT_EQ(app_->mesh.vertex_count, 4);
}

// "bezier sr." welds the seams of the patches by the "set ap tol" value:
// "1" 0.009, "2" 0.0009, "3" 0.00009: each surface has the vertices that
// the Bezier builder leaves with that tolerance, and the three differ.
TEST_F(Objects, EachWeldToleranceValueWeldsTheSurfaceByItsTolerance) {
  struct Case {
    SetApTol value;
    float tolerance;
  };
  const Case cases[] = {{SetApTol::three, 0.00009f}, {SetApTol::one, 0.009f}, {SetApTol::two, 0.0009f}};
  std::vector<uint16_t> counts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tolerance);
    press_key('A');  // "set ap tol": from "2" on to "3", "1", "2"
    ASSERT_EQ(app_->buttons.setting<SetApTol>(), c.value);
    for (const BezierSr set : {BezierSr::pot, BezierSr::cup}) {
      press_key('B');
      ASSERT_EQ(app_->buttons.setting<BezierSr>(), set);
      Teaset teaset;
      init_teaset(teaset);
      BezierSelection selection;
      Mesh expected;
      ASSERT_TRUE(build_bezier_object(expected, teaset, selection, value_number(set), c.tolerance, 0));
      const Mesh& mesh = app_->mesh;
      EXPECT_EQ(mesh.vertex_count, expected.vertex_count);
      counts.push_back(mesh.vertex_count);
    }
    press_key('B'), press_key('B');  // past "spoo" back to "off"
  }
  // Each tolerance welds the teapot and the cup to other vertex counts.
  EXPECT_NE(counts[0], counts[2]);
  EXPECT_NE(counts[2], counts[4]);
  EXPECT_NE(counts[0], counts[4]);
}

// The first side-panel pixel that carries item `id` in its fourth byte.
bool find_item(const SidePanel& panel, uint8_t id, int& x, int& y) {
  for (y = 0; y < side_panel_size; ++y) {
    for (x = 0; x < side_panel_size; ++x) {
      if (panel.side_panel_bitmap[y * side_panel_size + x] >> 24 == id) return true;
    }
  }
  return false;
}

TEST_F(Objects, DraggingAProfilePointReshapesTheProfileObject) {
  // The start profile is random; a fixed one keeps point 0's handle away from
  // the edges and from the other handles, so the drag below always moves it.
  for (int i = 0; i < 8; ++i) {
    app_->profile.profile_points[i][0] = static_cast<int16_t>(100 + 30 * i);
    app_->profile.profile_points[i][1] = static_cast<int16_t>(200 + (i % 2) * 40);
  }
  for (int i = 0; i < 3; ++i) press_key(vk_f2);  // "r.s."
  passes(1);
  int x = 0, y = 0;
  ASSERT_TRUE(find_item(app_->side_panel, 0, x, y));
  const int16_t before[2] = {app_->profile.profile_points[0][0], app_->profile.profile_points[0][1]};
  const Vec3 vertex = app_->mesh.vertex_array[0];
  pass(mouse_message(wm_lbuttondown, side_x + x, side_y + y));
  pass(mouse_message(wm_mousemove, side_x + x + 15, side_y + y + 10));
  pass(mouse_message(wm_lbuttonup, side_x + x + 15, side_y + y + 10));
  EXPECT_NE(app_->profile.profile_points[0][0], before[0]);
  EXPECT_NE(app_->profile.profile_points[0][1], before[1]);
  EXPECT_EQ(app_->profile.profile_points[0][0], x + 15);  // under the pointer
  EXPECT_EQ(app_->profile.profile_points[0][1], y + 10);
  EXPECT_EQ(app_->mesh.vertex_count, 288);
  const Vec3 moved = app_->mesh.vertex_array[0];
  EXPECT_TRUE(moved.x != vertex.x || moved.y != vertex.y || moved.z != vertex.z);
  // Released: further moves leave the profile alone.
  const int16_t after = app_->profile.profile_points[0][0];
  pass(mouse_message(wm_mousemove, side_x + 5, side_y + 5));
  EXPECT_EQ(app_->profile.profile_points[0][0], after);
}

// With a segment selected, a left drag that starts off the side panel turns
// that segment: the pointer's client x sets its first angle and client
// y - 100 its second (both & 255), each rebuilding the profile object; the
// other segment keeps its angles.
TEST_F(Objects, SegmentDragTurnsTheSelectedSegmentAboutEachAxis) {
  for (int i = 0; i < 3; ++i) press_key(vk_f2);  // "r.s."
  press_key(vk_f9);                              // "cur.segm.": segment 1
  ASSERT_EQ(app_->scene.selected_segment, 1);
  passes(1);
  const Profile& profile = app_->profile;
  pass(mouse_message(wm_lbuttondown, 300, 300));  // in the view, off the side panel
  ASSERT_TRUE(app_->side_panel.segment_drag);
  struct Move {
    int x, y;
    int angle_x, angle_y;  // the segment's first and second angle after the move
  };
  // First both, then x alone, then y alone; -20 wraps to 236.
  const Move moves[] = {{340, 330, 84, 230}, {360, 330, 104, 230}, {360, 80, 104, 236}};
  std::vector<Vec3> last(app_->mesh.vertex_array.data(),
                         app_->mesh.vertex_array.data() + app_->mesh.vertex_count);
  for (const Move& m : moves) {
    SCOPED_TRACE(testing::Message() << m.x << ", " << m.y);
    pass(mouse_message(wm_mousemove, m.x, m.y));
    EXPECT_EQ(profile.segment_angles[1][0], m.angle_x);
    EXPECT_EQ(profile.segment_angles[1][1], m.angle_y);
    EXPECT_EQ(profile.segment_angles[1][2], 0);
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(profile.segment_angles[0][axis], 0);
    const std::vector<Vec3> now(app_->mesh.vertex_array.data(),
                                app_->mesh.vertex_array.data() + app_->mesh.vertex_count);
    ASSERT_EQ(now.size(), last.size());
    EXPECT_NE(std::memcmp(now.data(), last.data(), now.size() * sizeof(Vec3)), 0);  // rebuilt, turned
    last = now;
  }
  pass(mouse_message(wm_lbuttonup, 360, 80));
  EXPECT_FALSE(app_->side_panel.segment_drag);
}

TEST_F(Objects, MergedObjectHandlesMoveItsPlacement) {
  const ButtonRecord& nextm = app_->buttons.row(Button::nextm_edit);
  click(1366 - 400 + (nextm.x0 + nextm.x1) / 2, (nextm.y0 + nextm.y1) / 2);  // mouse only: "on  "
  ASSERT_EQ(app_->buttons.setting<NextmEdit>(), NextmEdit::on);
  int x = 0, y = 0;
  ASSERT_TRUE(find_item(app_->side_panel, 1, x, y));
  const uint16_t before[3] = {app_->scene.merge_position[0], app_->scene.merge_position[1],
                              app_->scene.merge_position[2]};
  pass(mouse_message(wm_lbuttondown, side_x + x, side_y + y));
  pass(mouse_message(wm_mousemove, side_x + x + 20, side_y + y + 30));
  pass(mouse_message(wm_lbuttonup, side_x + x + 20, side_y + y + 30));
  const uint16_t* now = app_->scene.merge_position;
  EXPECT_TRUE(now[0] != before[0] || now[1] != before[1] || now[2] != before[2]);
}

}  // namespace
}  // namespace brandlow::e2e
