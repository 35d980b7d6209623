/*
 * Draws single vertices and edges with render_band into a zeroed 64 by 48 frame and checks which
 * pixels light up. Each case builds a fresh LineScene, fills its vertices and edges, then calls
 * task(), whose result holds raw pointers into the scene's vectors. The scene must therefore
 * outlive the task, and those vectors must not grow after the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frame/render_band.h"

namespace brandlow {
namespace {

constexpr int32_t w = 64, h = 48;

struct LineScene {
  std::vector<uint32_t> frame = std::vector<uint32_t>(w * h, 0);
  std::vector<uint32_t> depth = std::vector<uint32_t>(w * h, depth_clear_fixed);
  std::vector<Vec3> screen;
  std::vector<Edge> edges;

  FrameTask task(DrawingModel model) {
    screen.push_back(Vec3{});  // slack for 16-byte readers
    FrameTask t;
    t.target = RasterTarget{frame.data(), depth.data(), w, h, w};
    t.model = model;
    t.screen_vertices = screen.data();
    // Leaves out the slack vertex just pushed; a second task() call would count the earlier slack
    // as real.
    t.vertex_count = static_cast<uint32_t>(screen.size() - 1);
    t.edges = edges.data();
    t.edge_count = static_cast<uint32_t>(edges.size());
    return t;
  }
  int lit() const {
    int count = 0;
    for (uint32_t p : frame) count += p != 0;
    return count;
  }
};

TEST(NodesModel, WhitePixelsOnlyForVerticesInsideTheView) {
  struct Case {
    float x, y;
    int lit_x, lit_y;  // -1: nothing drawn
  };
  // Coordinates round to the nearest pixel before the view check: 63.4 lands on column 63 and -0.5
  // on 0, while -0.6 goes to -1 and is outside.
  const Case cases[] = {{10.4f, 20.6f, 10, 21}, {0, 0, 0, 0},        {-0.5f, 3, 0, 3},     {63.4f, 47.4f, 63, 47},
                        {64, 10, -1, -1},       {10, 48, -1, -1},    {-0.6f, 3, -1, -1},   {NAN, 3, -1, -1},
                        {INFINITY, 3, -1, -1},  {1e9f, 1e9f, -1, -1}};
  for (const Case& c : cases) {
    LineScene s;
    s.screen = {{c.x, c.y, 0}};
    const FrameTask task = s.task(DrawingModel::nodes);
    render_band(task, band_of(BandSplit::whole_view, 1, w, h));
    if (c.lit_x < 0) {
      EXPECT_EQ(s.lit(), 0) << c.x << "," << c.y;
    } else {
      EXPECT_EQ(s.lit(), 1) << c.x << "," << c.y;
      EXPECT_EQ(s.frame[c.lit_y * w + c.lit_x], 0x00FFFFFFu) << c.x << "," << c.y;
    }
  }
}

TEST(SimpleLineModel, EdgesWithAnEndOutsideTheViewAreNotDrawn) {
  struct Case {
    Vec3 a, b;
    bool drawn;
  };
  const Case cases[] = {{{5, 5, 0}, {40, 30, 0}, true},   {{0, 0, 0}, {63, 47, 0}, true},
                        {{5, 5, 0}, {64, 30, 0}, false},  {{-1, 5, 0}, {40, 30, 0}, false},
                        {{5, 5, 0}, {40, 48, 0}, false},  {{NAN, 5, 0}, {40, 30, 0}, false}};
  for (const Case& c : cases) {
    LineScene s;
    s.screen = {c.a, c.b};
    s.edges = {{0, 1}, {1, 7}};  // the second names a vertex that does not exist
    FrameTask task = s.task(DrawingModel::simple_line);
    task.line_colour = 0x0000FF00;
    render_band(task, band_of(BandSplit::whole_view, 1, w, h));
    EXPECT_EQ(s.lit() > 0, c.drawn);
    if (c.drawn) {
      // The drawn cases start at (5, 5) and (0, 0), and neither line covers the other's start, so
      // the OR yields whichever start pixel was lit.
      EXPECT_EQ(s.frame[5 * w + 5] | s.frame[0], 0x0000FF00u);
    }
  }
}

}  // namespace
}  // namespace brandlow
