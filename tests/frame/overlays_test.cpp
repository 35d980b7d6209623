#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "frame/drawing_models.h"
#include "frame/frame_driver.h"
#include "frame/frame_fixture.h"
#include "frame/overlays.h"

namespace brandlow {
namespace {

using test::make_frame_app;

constexpr uint32_t green = 0x0000FF00;

// The overlay plane's entry of view pixel (x, y).
uint32_t pick_word(const App& app, int x, int y) {
  uint32_t id;
  const std::size_t plane = overlay_plane_offset(app.scene.view_width, app.scene.view_height);
  std::memcpy(&id, app.buffers.pick_buffer.data() + plane + 4 * (y * app.scene.view_width + x), 4);
  return id;
}

// The element plane's 2-byte vertex record of view pixel (x, y).
uint16_t vertex_record(const App& app, int x, int y) {
  uint16_t r;
  std::memcpy(&r, app.buffers.pick_buffer.data() + 2 * (y * app.scene.view_width + x), 2);
  return r;
}

uint32_t pixel(const App& app, int x, int y) { return test::view_pixel(app, x, y); }

TEST(Overlays, TextureAreaRectangleWithItsTwoCornerHandles) {
  auto app = make_frame_app();
  app->buttons.set(DrawingModel::nodes);
  app->buttons.set(SetTArea::on);
  render_frame(*app);
  // Default area (7, 7) - (w - 7, h - 7) = (57, 41).
  EXPECT_EQ(pixel(*app, 20, 7), green);
  EXPECT_EQ(pixel(*app, 57, 30), green);
  EXPECT_EQ(pixel(*app, 7, 20), green);
  EXPECT_EQ(pixel(*app, 30, 41), green);
  EXPECT_EQ(pixel(*app, 30, 30), 0u);
  EXPECT_EQ(pixel(*app, 7, 7), handle_colour);
  EXPECT_EQ(pick_word(*app, 4, 4) & 0xFFFF, texture_area_top_left_id);
  EXPECT_EQ(pick_word(*app, 59, 43) & 0xFFFF, texture_area_bottom_right_id);
  EXPECT_EQ(pixel(*app, 59, 43), handle_colour);

  // Off: nothing drawn.
  app->buttons.set(SetTArea::off);
  render_frame(*app);
  EXPECT_EQ(pixel(*app, 20, 7), 0u);
}

// One patch whose 16 control points form a 4 x 4 grid with 12-pixel steps.
struct NetScene {
  std::unique_ptr<App> app = make_frame_app();
  uint16_t indices[16];
  Vec3 points[17];
  NetScene() {
    for (int i = 0; i < 16; ++i) {
      indices[i] = static_cast<uint16_t>(i);
      points[i] = Vec3{static_cast<float>(8 + 12 * (i % 4)), static_cast<float>(6 + 12 * (i / 4)), 0};
    }
  }
  void draw() {
    const BezierSelection bezier{indices, points, 1, 16};
    app->draw = view_drawing(view_target(*app), overlay_green);
    control_net_overlay(overlay_pick_target(*app), app->draw, bezier, points);
  }
};

TEST(Overlays, ControlNetSegmentsNeedBothEndsInsideAndEveryPointGetsAHandle) {
  NetScene net;
  reset_pick_buffer(net.app->buffers.pick_buffer.data(), 64, 48, net.app->buffers.pick_written);
  net.points[3].x = 0;       // row 0's last segment ends on column 0: not drawn
  net.points[15].x = 63;     // column w - 1 still counts as inside
  net.draw();
  const App& app = *net.app;
  EXPECT_EQ(pixel(app, 14, 6), green);   // between points 0 and 1
  EXPECT_EQ(pixel(app, 8, 12), green);   // between points 0 and 4
  EXPECT_EQ(pixel(app, 38, 6), 0u);      // between points 2 and 3 (moved to x = 0)
  EXPECT_EQ(pixel(app, 60, 42), green);  // between points 14 (44, 42) and 15 (63, 42)
  // Handles carry the control-point index in the overlay plane; elsewhere
  // it reads nothing, and the element plane holds no record at all.
  EXPECT_EQ(pick_word(app, 20, 18), 5u);
  EXPECT_EQ(pixel(app, 20, 18), handle_colour);
  EXPECT_EQ(pick_word(app, 26, 24), 0xFFFFFFFFu);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) ASSERT_EQ(vertex_record(app, x, y), 0xFFFF) << x << ", " << y;
  }
  EXPECT_EQ(pixel(app, 26, 24), 0u);
  EXPECT_EQ(pixel(app, 62, 42), green);  // point 15 at x = w - 1 has no handle
}

TEST(Overlays, SegmentRangesByObjectAndSegment) {
  struct Case {
    CurObject object;
    uint8_t segment;
    uint32_t first, end;
  };
  const Case cases[] = {{CurObject::rs, 0, 0, 144},   {CurObject::rs, 1, 144, 288},
                        {CurObject::pipe, 0, 0, 132}, {CurObject::pipe, 1, 132, 264},
                        {CurObject::rsp, 0, 0, 132},  {CurObject::rsp, 1, 132, 276},
                        {CurObject::tetr, 0, 0, 0},   {CurObject::pipe, 2, 0, 0}};
  for (const Case& c : cases) {
    const VertexRange r = segment_vertex_range(c.object, c.segment, 132);
    EXPECT_EQ(r.first, c.first);
    EXPECT_EQ(r.end, c.end);
  }
}

TEST(Overlays, SegmentBoxIsClampedIntoTheView) {
  const Vec3 vertices[4] = {{-20, 10.4f, 0}, {30.6f, -5, 0}, {70, 60, 0}, {NAN, 20, 0}};
  BoxCorners box;
  ASSERT_TRUE(segment_box(vertices, 3, VertexRange{0, 3}, 64, 48, box));
  EXPECT_EQ(box.min_x, 1);
  EXPECT_EQ(box.min_y, 1);
  EXPECT_EQ(box.max_x, 61);
  EXPECT_EQ(box.max_y, 45);
  ASSERT_TRUE(segment_box(vertices, 2, VertexRange{0, 10}, 64, 48, box));  // clipped to the vertex count
  EXPECT_EQ(box.max_x, 31);
  EXPECT_EQ(box.max_y, 10);
  ASSERT_TRUE(segment_box(vertices + 3, 1, VertexRange{0, 1}, 64, 48, box));
  EXPECT_GE(box.min_x, 1);
  EXPECT_LE(box.max_x, 61);
  EXPECT_FALSE(segment_box(vertices, 4, VertexRange{5, 9}, 64, 48, box));
}

}  // namespace
}  // namespace brandlow
