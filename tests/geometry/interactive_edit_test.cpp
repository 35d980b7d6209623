/*
 * Tests handle drawing and the picking and dragging that rely on it. Drawing a handle writes its
 * colour to the frame and a record naming its element to the pick buffer; pick_and_move reads the
 * record under the pointer, selects on press, and on release turns the screen offset of the drag
 * into a move of the object's points. Buffers holds both buffers and the note of what was written,
 * which the next reset depends on. ViewSetup supplies a rotated, zoomed view so that moved points
 * can be projected again and compared with where they were dragged.
 */
#include "geometry/interactive_edit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace brandlow {
namespace {

constexpr int32_t w = 64, h = 48;
// The frame's rows are wider than the view, as in a window's client area,
// while the pick records stay w to a row: a handle indexed with the wrong
// one lands on the wrong pixel.
constexpr int32_t pitch = w + 12;

// Owns the memory that targets and views only point into, so neither may outlive it. The
// constructor resets the pick buffer, because a zero-filled one would read as element 0 at each
// pixel.
struct Buffers {
  std::vector<uint32_t> frame = std::vector<uint32_t>(pitch * h, 0);
  std::vector<uint8_t> pick = std::vector<uint8_t>(w * h * 24 + 65536, 0);
  PickWritten written;
  Buffers() { reset_pick_buffer(pick.data(), w, h, written); }
  PickTarget target() { return PickTarget{frame.data(), pick.data(), w, h, pitch, &written}; }
  PickView view() const { return PickView{pick.data(), w, h}; }
  // Reads the two-byte layout used for vertices, w records to a row. Faces take six bytes and
  // edges or overlay ids four, so the same pixel lies at a different byte offset in each layout.
  uint16_t vertex_record(int x, int y) const {
    uint16_t r;
    std::memcpy(&r, pick.data() + 2 * (y * w + x), 2);
    return r;
  }
  uint32_t pixel(int x, int y) const { return frame[y * pitch + x]; }
};

TEST(InteractiveEdit, ResetMakesEveryLayoutReadAllOnes) {
  Buffers b;
  // All ones is the empty mark whatever the record size: 0xFFFF for a vertex, 0xFFFFFFFF for an
  // id. The range is 10 * 64 * 48 = 30720 bytes, and the byte after it must keep its 0, so the
  // reset stops exactly there.
  const size_t bytes = 10u * w * h;  // the element plane, then the overlay plane
  for (size_t i = 0; i < bytes; ++i) ASSERT_EQ(b.pick[i], 0xFF) << i;
  EXPECT_EQ(b.pick[bytes], 0);
}

TEST(InteractiveEdit, ResetRewritesWhateverHandlesWroteSinceTheLastOne) {
  // Records of every size, in both planes, at the view's corners and in its
  // middle; the reset after them must leave both planes all ones again.
  Buffers b;
  // The overlay target differs only in where its pick records start. It still shares the same
  // PickWritten, so a single reset learns about writes to both planes.
  PickTarget overlay = b.target();
  overlay.pick_buffer += overlay_plane_offset(w, h);
  const Face face{1, 2, 3};
  for (int round = 0; round < 2; ++round) {
    // A square from x - 3 to x + 2 around 3 begins at column 0, and one around w - 3 = 61 ends at
    // column 63. The handles thus touch the outermost pixels, where a reset range that is one
    // short would show.
    paint_handle(b.target(), 3, 3, uint16_t{7});
    paint_handle(b.target(), w / 2, h / 2, face);
    paint_handle(b.target(), w - 3, h - 3, uint32_t{9});  // an edge's two indices
    draw_handle(overlay, 5.0f, h - 5.0f, 0x12345678u, w - 4, h - 4);
    reset_pick_buffer(b.pick.data(), w, h, b.written);
    for (size_t i = 0; i < 10u * w * h; ++i) ASSERT_EQ(b.pick[i], 0xFF) << "round " << round << " byte " << i;
  }
  // A reset with no handle drawn since rewrites nothing: a frame without
  // handles does not pay for the planes.
  b.pick[5] = 0;
  // The zero was stored directly and not through a handle, so it is unknown to b.written. That it
  // survives proves that the reset follows the recorded writes and does not fill the planes each
  // time.
  reset_pick_buffer(b.pick.data(), w, h, b.written);
  EXPECT_EQ(b.pick[5], 0);
}

TEST(InteractiveEdit, VertexHandlesStayFourPixelsInsideTheView) {
  struct Case {
    float x, y;
    bool drawn;
  };
  // The limits apply after rounding: columns 4 to w - 5 = 59 and rows 4 to h - 5 = 43 are
  // accepted. So 3.4 becomes 3 and is refused, while 59.4 becomes 59 and is drawn. NaN and
  // infinity must draw nothing.
  const Case cases[] = {{4, 20, true},        {3.4f, 20, false}, {59, 20, true},       {60, 20, false},
                        {30, 4, true},        {30, 3, false},    {30, 43, true},       {30, 44, false},
                        {59.4f, 43.4f, true}, {NAN, 20, false},  {30, INFINITY, false}};
  for (const Case& c : cases) {
    Buffers b;
    const Vec3 point{c.x, c.y, 0};
    draw_point_handles(b.target(), &point, 1);
    const bool any = std::any_of(b.frame.begin(), b.frame.end(), [](uint32_t p) { return p != 0; });
    EXPECT_EQ(any, c.drawn) << c.x << "," << c.y;
    if (c.drawn) {
      // Rounds the same way as the cases assume; plain truncation would differ for a coordinate
      // such as 3.6.
      const int x = static_cast<int>(std::nearbyint(c.x)), y = static_cast<int>(std::nearbyint(c.y));
      // The 6 x 6 square covers x - 3 .. x + 2 and y - 3 .. y + 2.
      EXPECT_EQ(b.pixel(x - 3, y - 3), handle_colour);
      EXPECT_EQ(b.pixel(x + 2, y + 2), handle_colour);
      EXPECT_EQ(b.pixel(x + 3, y), 0u);
      EXPECT_EQ(b.pixel(x, y - 4), 0u);
      // The record of the only point is its index, 0, while the pixel just right of the square
      // still reads empty. This is why empty cannot be 0.
      EXPECT_EQ(b.vertex_record(x + 2, y - 3), 0);
      EXPECT_EQ(b.vertex_record(x + 3, y), 0xFFFF);
    }
  }
}

TEST(InteractiveEdit, DrawHandleUsesStrictLimitsAndWritesItsId) {
  struct Case {
    float x, y;
    bool drawn;
  };
  // Here both limits are exclusive: x must be above 4 and below w - 4 = 60. A handle at exactly 4
  // is refused, unlike a vertex handle in the same place.
  const Case cases[] = {{4, 20, false},  {5, 20, true},  {59, 20, true},
                        {60, 20, false}, {30, 4, false}, {30, 43, true}};
  for (const Case& c : cases) {
    Buffers b;
    draw_handle(b.target(), c.x, c.y, 0x12345678u, w - 4, h - 4);
    uint32_t id;
    const int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
    // Ids take four bytes a pixel with w to a row, while the colour checked below is found through
    // the wider frame row.
    std::memcpy(&id, b.pick.data() + 4 * (y * w + x), 4);
    EXPECT_EQ(id, c.drawn ? 0x12345678u : 0xFFFFFFFFu) << c.x << "," << c.y;
    EXPECT_EQ(b.pixel(x, y), c.drawn ? handle_colour : 0u);
  }
}

TEST(InteractiveEdit, LaterHandlesWinInBothBuffers) {
  Buffers b;
  // The first square covers 17 to 22 both ways, the second 19 to 24 across and 18 to 23 down, so
  // they overlap around (20, 20).
  const Vec3 points[2] = {{20, 20, 0}, {22, 21, 0}};
  draw_point_handles(b.target(), points, 2);
  EXPECT_EQ(b.vertex_record(17, 17), 0);  // only the first covers this corner
  EXPECT_EQ(b.vertex_record(20, 20), 1);  // the overlap belongs to the later
  SceneState scene;
  Vec3 object[2];
  const EditPoints edit{object, points, 2, 2};
  // The press lands in the overlap and takes index 1. It is stored as 2, because a selected_vertex
  // of 0 means that nothing is selected. The pointer position becomes both the start and the
  // current end of the drag.
  pick_and_move(ScreenPair{21, 20}, PickPhase::press, EditMode::vert, b.view(), edit, scene);
  EXPECT_EQ(scene.selected_vertex, 2);
  EXPECT_EQ(scene.drag_start.x, 21);
  EXPECT_EQ(scene.drag_current.y, 20);
}

// Two faces sharing the edge 1-2, wound consistently: the second face
// names it as (2, 1).
const Vec3 quad_screen[4] = {{10, 10, 0}, {40, 10, 0}, {10, 40, 0}, {40, 40, 0}};
// The shared edge runs from (40, 10) to (10, 40), so its middle is (25, 25). The two faces put
// their edge handle on that same pixel and the one drawn later stays.
const Face quad_faces[2] = {{0, 1, 2}, {2, 1, 3}};

TEST(InteractiveEdit, SharedEdgeIsPickedInTheDirectionOfTheLastFace) {
  Buffers b;
  draw_edit_overlay(b.target(), EditMode::edge, EditMesh{quad_screen, 4, quad_faces, 2});
  SceneState scene;
  Vec3 object[4];
  pick_and_move(ScreenPair{25, 25}, PickPhase::press, EditMode::edge, b.view(),
                EditPoints{object, quad_screen, 4, 4}, scene);
  // Only the first index of an edge is raised by one, which is enough to tell an edge that starts
  // at vertex 0 from no selection. The second is stored as it is.
  EXPECT_EQ(scene.selected_edge[0], 3);  // vertex 2, stored plus one
  EXPECT_EQ(scene.selected_edge[1], 1);
  EXPECT_EQ(scene.selected_vertex, 0);
}

TEST(InteractiveEdit, FaceHandleSitsOnTheRoundedCentreWithTheFaceRecord) {
  Buffers b;
  draw_edit_overlay(b.target(), EditMode::face, EditMesh{quad_screen, 4, quad_faces, 2});
  Face record;
  // The corners average to (10 + 40 + 10) / 3 = 20 in both directions. A face record is three
  // 16-bit indices, hence 6 bytes a pixel.
  std::memcpy(&record, b.pick.data() + 6 * (20 * w + 20), 6);  // centre of face 0
  EXPECT_EQ(record.i0, 0);
  EXPECT_EQ(record.i1, 1);
  EXPECT_EQ(record.i2, 2);
  SceneState scene;
  Vec3 object[4];
  pick_and_move(ScreenPair{30, 30}, PickPhase::press, EditMode::face, b.view(),
                EditPoints{object, quad_screen, 4, 4}, scene);
  // Face corners are stored without the plus one. A selected face is recognised by its first two
  // entries not both being 0, which holds for any face with distinct corners. The centre of face 1
  // is (10 + 40 + 40) / 3 = 30.
  EXPECT_EQ(scene.selected_face[0], 2);
  EXPECT_EQ(scene.selected_face[1], 1);
  EXPECT_EQ(scene.selected_face[2], 3);
}

// A view of rotation and zoom with its centre, as a frame leaves it.
struct ViewSetup {
  SceneState scene;
  ViewSetup() {
    const float c = std::cos(0.7f), s = std::sin(0.7f), zoom = 12.5f;
    // A turn about the y axis scaled by the zoom. Such a matrix can be inverted, which a release
    // needs to carry a screen offset back to object space.
    scene.main_view_matrix = Mat3{{c * zoom, 0, -s * zoom, 0, zoom, 0, s * zoom, 0, c * zoom}};
    scene.view_matrix = scene.main_view_matrix;
    scene.view_centre[0] = 32;
    scene.view_centre[1] = 24;
  }
  // Treats the point as a row vector, so x uses elements 0, 3 and 6. The centre is added to x and
  // y only; z is the bare view depth. extra_x stands for the sideways shift of a merged object.
  Vec3 to_screen(const Vec3& p, const Mat3& m, float extra_x = 0) const {
    return Vec3{p.x * m.m[0] + p.y * m.m[3] + p.z * m.m[6] + scene.view_centre[0] + extra_x,
                p.x * m.m[1] + p.y * m.m[4] + p.z * m.m[7] + scene.view_centre[1],
                p.x * m.m[2] + p.y * m.m[5] + p.z * m.m[8]};
  }
};

TEST(InteractiveEdit, DroppedFaceMovesItsVerticesByTheSameScreenOffset) {
  ViewSetup v;
  Vec3 object[4] = {{0.1f, 0.2f, 0.3f}, {-0.5f, 0.4f, 0.1f}, {0.3f, -0.6f, 0.2f}, {0.9f, 0.9f, 0.9f}};
  Vec3 screen[4];
  for (int i = 0; i < 4; ++i) screen[i] = v.to_screen(object[i], v.scene.main_view_matrix);
  v.scene.selected_face[0] = 0;
  v.scene.selected_face[1] = 1;
  v.scene.selected_face[2] = 2;
  // The last frame drew the face displaced by (+5, -3); its handle lies under the pointer.
  Vec3 dragged[4];
  // Only the three corners of the face are displaced; the fourth point stays where it was, so the
  // test can tell if the move spreads to it.
  for (int i = 0; i < 4; ++i)
    dragged[i] = Vec3{screen[i].x + (i < 3 ? 5 : 0), screen[i].y - (i < 3 ? 3 : 0), screen[i].z};
  // The drag runs from (25, 33) to (30, 30), which is the same (+5, -3) by which the points were
  // displaced on screen.
  v.scene.drag_start = ScreenPair{25, 33};
  v.scene.drag_current = ScreenPair{30, 30};
  Buffers b;
  const Face face{0, 1, 2};
  paint_handle(b.target(), 30, 30, face);
  // The release succeeds because the record under the pointer is the selected face. True means
  // that points were changed.
  EXPECT_TRUE(pick_and_move(ScreenPair{30, 30}, PickPhase::release, EditMode::face, b.view(),
                            EditPoints{object, dragged, 4, 4}, v.scene));
  for (int i = 0; i < 4; ++i) {
    // The moved object points are projected again: if the inverse was applied properly, they land
    // where the drag had drawn them.
    const Vec3 now = v.to_screen(object[i], v.scene.main_view_matrix);
    EXPECT_NEAR(now.x, dragged[i].x, 1e-3f) << i;
    EXPECT_NEAR(now.y, dragged[i].y, 1e-3f) << i;
    EXPECT_NEAR(now.z, screen[i].z, 1e-3f) << i;  // the view depth is kept
  }
  EXPECT_FLOAT_EQ(object[3].x, 0.9f);
  EXPECT_EQ(v.scene.selected_face[0], 0);
  EXPECT_EQ(v.scene.selected_face[1], 0);
}

// A valid selection and a real drag offset are not enough: with no handle under the pointer the
// release returns false and moves nothing. The selection and both drag points are cleared
// regardless, so the next press starts afresh.
TEST(InteractiveEdit, DropWhereNoHandleLiesLeavesThePointsAndClearsTheSelection) {
  ViewSetup v;
  Vec3 object[1] = {{0.1f, 0.2f, 0.3f}};
  const Vec3 screen[1] = {{40, 30, 2}};
  v.scene.selected_vertex = 1;
  v.scene.drag_start = ScreenPair{40, 30};
  v.scene.drag_current = ScreenPair{45, 27};
  Buffers b;
  EXPECT_FALSE(pick_and_move(ScreenPair{45, 27}, PickPhase::release, EditMode::vert, b.view(),
                             EditPoints{object, screen, 1, 1}, v.scene));
  EXPECT_FLOAT_EQ(object[0].x, 0.1f);
  EXPECT_FLOAT_EQ(object[0].z, 0.3f);
  EXPECT_EQ(v.scene.selected_vertex, 0);
  EXPECT_EQ(v.scene.drag_start.x, 0);
  EXPECT_EQ(v.scene.drag_current.x, 0);
}

TEST(InteractiveEdit, ReleaseWhereThePressWasLeavesThePointsBitForBit) {
  // A release on the element's own handle with no drag offset, for a vertex
  // and a face: the inverse matrix is not applied, so not even its rounding
  // reaches the points.
  for (EditMode mode : {EditMode::vert, EditMode::face}) {
    ViewSetup v;
    Vec3 object[3] = {{0.1f, 0.2f, 0.3f}, {-0.5f, 0.4f, 0.1f}, {0.3f, -0.6f, 0.2f}};
    const Vec3 before[3] = {object[0], object[1], object[2]};
    Vec3 screen[3];
    for (int i = 0; i < 3; ++i) screen[i] = v.to_screen(object[i], v.scene.main_view_matrix);
    Buffers b;
    const Face face{0, 1, 2};
    if (mode == EditMode::face) {
      paint_handle(b.target(), 30, 30, face);
    } else {
      paint_handle(b.target(), 30, 30, uint16_t{1});
    }
    ASSERT_FALSE(pick_and_move(ScreenPair{30, 30}, PickPhase::press, mode, b.view(),
                               EditPoints{object, screen, 3, 3}, v.scene));
    // For the face (0, 1, 2) the first entry is 0 even when it is selected, so the second is
    // tested.
    ASSERT_TRUE(v.scene.selected_vertex != 0 || v.scene.selected_face[1] != 0);
    // Press and release at the same pixel give an offset of zero. The release reports no change
    // although the handle matches, and still ends the selection.
    EXPECT_FALSE(pick_and_move(ScreenPair{30, 30}, PickPhase::release, mode, b.view(),
                               EditPoints{object, screen, 3, 3}, v.scene));
    // Compared as bytes, since a tolerance would hide the small rounding that a pass through the
    // inverse matrix leaves behind.
    EXPECT_EQ(std::memcmp(object, before, sizeof object), 0) << int(mode);
    EXPECT_EQ(v.scene.selected_vertex, 0);
    EXPECT_EQ(v.scene.selected_face[1], 0);
  }
}

TEST(InteractiveEdit, MergedVertexDropsUnderThePointerThroughItsOwnPlacement) {
  ViewSetup v;
  // The merged object gets half the zoom of the main one. Using the wrong matrix for either point
  // would move it by a wrong distance and miss the position checked below.
  for (int i = 0; i < 9; ++i) v.scene.view_matrix.m[i] = v.scene.main_view_matrix.m[i] * 0.5f;
  v.scene.merge_position[0] = 210;  // merged object drawn 20 px to the right
  // Both points have the same object coordinates, so only the placement makes them differ on
  // screen.
  Vec3 object[2] = {{0.2f, 0.1f, 0.0f}, {0.2f, 0.1f, 0.0f}};
  Vec3 screen[2] = {v.to_screen(object[0], v.scene.main_view_matrix),
                    v.to_screen(object[1], v.scene.view_matrix, 20)};
  for (uint16_t picked : {uint16_t{0}, uint16_t{1}}) {
    // Each pass works on copies, so the first pick cannot shift the starting point of the second.
    Vec3 points[2] = {object[0], object[1]};
    Vec3 dragged[2] = {screen[0], screen[1]};
    dragged[picked].x += 5;
    dragged[picked].y -= 3;
    // Stored plus one as after a press. The drag from (15, 23) to (20, 20) again matches the
    // displacement of (+5, -3).
    v.scene.selected_vertex = static_cast<uint16_t>(picked + 1);
    v.scene.drag_start = ScreenPair{15, 23};
    v.scene.drag_current = ScreenPair{20, 20};
    Buffers b;
    paint_handle(b.target(), 20, 20, picked);
    // The last two numbers are the total of 2 points and the 1 that belongs to the main object.
    // Point 0 therefore goes through main_view_matrix and point 1 through view_matrix with its
    // shift.
    EXPECT_TRUE(pick_and_move(ScreenPair{20, 20}, PickPhase::release, EditMode::vert, b.view(),
                              EditPoints{points, dragged, 2, 1}, v.scene));
    const Vec3 now = picked == 0 ? v.to_screen(points[0], v.scene.main_view_matrix)
                                 : v.to_screen(points[1], v.scene.view_matrix, 20);
    EXPECT_NEAR(now.x, dragged[picked].x, 1e-3f) << picked;
    EXPECT_NEAR(now.y, dragged[picked].y, 1e-3f) << picked;
    EXPECT_NEAR(now.z, screen[picked].z, 1e-3f) << picked;
  }
}

TEST(InteractiveEdit, PressesOnNothingOrOnStaleRecordsSelectNothing) {
  struct Case {
    EditMode mode;
    ScreenPair at;
  };
  Buffers b;
  paint_handle(b.target(), 20, 20, uint16_t{9});  // names a point that no longer exists
  // Record 9 is out of range for the 4 points passed in, and (50, 40) was never painted. The last
  // two lie outside the view: x = 64 equals the width, so without a bounds check row 10 would run
  // over into the first pixel of row 11.
  const Case cases[] = {{EditMode::vert, {20, 20}}, {EditMode::vert, {50, 40}}, {EditMode::face, {50, 40}},
                        {EditMode::edge, {50, 40}}, {EditMode::vert, {64, 10}}, {EditMode::vert, {10, 900}}};
  for (const Case& c : cases) {
    SceneState scene;
    Vec3 object[4];
    pick_and_move(c.at, PickPhase::press, c.mode, b.view(), EditPoints{object, quad_screen, 4, 4}, scene);
    EXPECT_EQ(scene.selected_vertex, 0);
    EXPECT_EQ(scene.selected_face[0] | scene.selected_face[1], 0);
    EXPECT_EQ(scene.selected_edge[0], 0);
    // A press that finds nothing must not start a drag either.
    EXPECT_EQ(scene.drag_start.x, 0);
  }
}

}  // namespace
}  // namespace brandlow
