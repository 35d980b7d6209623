// The shared set-up: row sort, the walk of the two halves, band rejection,
// the span rules, and starting at the first band row without changing a
// drawn value.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "raster/fixed_edges.h"
#include "raster/flat_gouraud.h"
#include "raster/triangle_setup.h"
#include "setup_fixture.h"

namespace brandlow {
namespace {

using test::TestTarget;
using test::Tri;

// Pixels a flat triangle covers in a 16 x 16 view.
std::set<std::pair<int, int>> coverage(const Tri& tri, int w = 16, int h = 16) {
  TestTarget t(w, h);
  PackedPoint p[3];
  test::pack(tri, p);
  const int16_t depth[3] = {1, 1, 1};
  draw_flat_triangle(t.target(), t.whole(), p, depth, 0x123456);
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (t.written(x, y)) out.insert({x, y});
  return out;
}

TEST(SetupWalk, TenPixelTriangleInEveryVertexOrder) {
  std::set<std::pair<int, int>> expected;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4 - y; ++x) expected.insert({x, y});
  ASSERT_EQ(expected.size(), 10u);
  int order[3] = {0, 1, 2};
  const int xs[3] = {0, 4, 0}, ys[3] = {0, 0, 4};
  do {
    Tri tri;
    for (int i = 0; i < 3; ++i) tri.x[i] = xs[order[i]], tri.y[i] = ys[order[i]];
    EXPECT_EQ(coverage(tri), expected) << order[0] << order[1] << order[2];
  } while (std::next_permutation(order, order + 3));
}

TEST(SetupWalk, DrawsTopRowAndStopsBeforeBottomRow) {
  const auto c = coverage({{2, 12, 5}, {10, 10, 20}}, 32, 32);
  std::set<int> rows;
  for (auto [x, y] : c) rows.insert(y);
  EXPECT_EQ(*rows.begin(), 10);
  EXPECT_EQ(*rows.rbegin(), 19);
  EXPECT_EQ(rows.size(), 10u);
}

TEST(SetupWalk, FlatTopAndFlatBottomHalves) {
  EXPECT_TRUE(coverage({{1, 9, 5}, {6, 6, 6}}).empty());  // one row
  // A.y = B.y: only the lower half, rows 2..7.
  for (const Tri& tri : {Tri{{1, 9, 5}, {2, 2, 8}}, Tri{{5, 1, 9}, {8, 2, 2}}}) {
    const auto c = coverage(tri);
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(
        std::min_element(c.begin(), c.end(), [](auto a, auto b) { return a.second < b.second; })->second, 2);
    EXPECT_EQ(
        std::max_element(c.begin(), c.end(), [](auto a, auto b) { return a.second < b.second; })->second, 7);
  }
}

TEST(SetupWalk, EqualRowsKeepTheirGivenOrder) {
  const PackedPoint p[3] = {pack_point(7, 3), pack_point(1, 3), pack_point(4, 0)};
  const int v[3] = {10, 11, 12};
  const auto t = sort_by_row(p, v);
  EXPECT_EQ(t.v[0], 12);
  EXPECT_EQ(t.v[1], 10);
  EXPECT_EQ(t.v[2], 11);
}

TEST(SetupBand, RejectsOnlyWhenTheRowOrColumnRangeMissesTheBand) {
  struct Case {
    Tri tri;
    Band band;
    BandTest test;
    bool misses;
  };
  const Band rows{10, 20, 0, 64};
  const Band quadrant{10, 20, 32, 64};
  const Case cases[] = {
      {{{0, 5, 9}, {0, 30, 15}}, rows, BandTest::rows, false},   // vertices above and below
      {{{0, 5, 9}, {10, 30, 40}}, rows, BandTest::rows, false},  // top on the first row
      {{{0, 5, 9}, {0, 5, 10}}, rows, BandTest::rows, true},     // bottom on the first row
      {{{0, 5, 9}, {20, 25, 30}}, rows, BandTest::rows, true},   // top on the row limit
      {{{0, 5, 9}, {0, 30, 15}}, quadrant, BandTest::rows, false},
      {{{0, 5, 9}, {0, 30, 15}}, quadrant, BandTest::rows_and_columns, true},  // left of it
      {{{0, 90, 9}, {0, 30, 15}}, quadrant, BandTest::rows_and_columns, false},
      {{{64, 90, 70}, {0, 30, 15}}, quadrant, BandTest::rows_and_columns, true},
  };
  for (const Case& c : cases) {
    PackedPoint p[3];
    test::pack(c.tri, p);
    const int v[3] = {};
    EXPECT_EQ(misses_band(sort_by_row(p, v), c.band, c.test), c.misses)
        << c.tri.y[0] << "," << c.tri.y[1] << "," << c.tri.y[2];
  }
}

// Two bands together draw what one call over the whole view draws, also for
// triangles whose vertices all lie outside the view or on rows 0 and h.
TEST(SetupBand, SpanningTrianglesAreDrawnInEveryBand) {
  const int w = 32, h = 32;
  const Tri cases[] = {
      {{-1000, 3000, -500}, {-800, -600, 4000}},  // corners all outside the view
      {{2, 20, 11}, {0, 0, h}},                   // vertices on rows 0 and h only
      {{0, 30, 5}, {16, 40, 50}},                 // top vertex on the lower band's first row
  };
  for (const Tri& tri : cases) {
    PackedPoint p[3];
    test::pack(tri, p);
    const int16_t depth[3] = {1, 2, 3};
    TestTarget whole(w, h), halves(w, h);
    draw_flat_triangle(whole.target(), whole.whole(), p, depth, 0xff);
    draw_flat_triangle(halves.target(), Band{0, h / 2, 0, w}, p, depth, 0xff);
    draw_flat_triangle(halves.target(), Band{h / 2, h, 0, w}, p, depth, 0xff);
    EXPECT_EQ(halves.frame, whole.frame);
    EXPECT_EQ(halves.depth, whole.depth);
    bool upper = false;
    for (int y = 0; y < h / 2; ++y)
      for (int x = 0; x < w; ++x) upper |= whole.written(x, y);
    EXPECT_EQ(upper, tri.y[0] < h / 2) << tri.x[0];
  }
}

// The walk started at the first band row hands every span the same edge
// values as the walk from the top vertex.
TEST(SetupWalk, StartingAtTheBandRowMatchesTheFullWalk) {
  using Span = std::tuple<int32_t, std::vector<int32_t>, std::vector<int32_t>>;
  auto record = [](const PackedPoint p[3], const VertexLanes<3> v[3], const Band& band) {
    std::vector<Span> spans;
    using Lanes = FixedLanes<Fixed24_8, Fixed24_8, Fixed24_8>;
    constexpr auto rules =
        lane_rules<Lanes>({StepRule::reciprocal_15, StepRule::truncate, StepRule::reciprocal_15});
    const auto traits = fixed_edge_traits(rules, [&](int32_t y, const Lanes& a, const Lanes& b) {
      spans.emplace_back(y, std::vector<int32_t>(a.lane, a.lane + 3),
                         std::vector<int32_t>(b.lane, b.lane + 3));
    });
    draw_triangle(traits, band, BandTest::rows, p, v);
    return spans;
  };
  std::mt19937 rng(7);
  for (int n = 0; n < 300; ++n) {
    auto coordinate = [&] {
      return int(rng() % 4 == 0 ? int(rng() % 65536) - 32768 : int(rng() % 300) - 100);
    };
    PackedPoint p[3];
    VertexLanes<3> v[3];
    for (int i = 0; i < 3; ++i) {
      p[i] = pack_point(float(coordinate()), float(coordinate()));
      v[i] = {{0, int32_t(rng() % 65536) - 32768, int32_t(rng() % 256)}};
    }
    const Band band{int32_t(rng() % 100), int32_t(100 + rng() % 100), 0, 100};
    const auto full = record(p, v, Band{-40000, 40000, 0, 100});
    std::vector<Span> expected;
    for (const Span& s : full)
      if (std::get<0>(s) >= band.first_row && std::get<0>(s) < band.row_limit) expected.push_back(s);
    EXPECT_EQ(record(p, v, band), expected) << n;
  }
}

TEST(SetupSpan, OrdersRejectsAndClips) {
  struct Case {
    int32_t a, b;
    bool draws;
    int32_t left, right, first, limit;
  };
  const Band band{0, 8, 0, 16};
  const Case cases[] = {
      {3, 4, true, 3, 4, 3, 4},        // one pixel, column 3
      {4, 3, true, 3, 4, 3, 4},        // either order
      {5, 5, false, 0, 0, 0, 0},       // equal columns
      {-6, 4, true, -6, 4, 0, 4},      // left clip
      {10, 30, true, 10, 30, 10, 16},  // right clip at w
      {16, 20, false, 0, 0, 0, 0},     // starts at w
      {-5, 0, false, 0, 0, 0, 0},      // ends at 0
  };
  for (const Case& c : cases) {
    int qa = c.a, qb = c.b;  // quantities travel with their columns
    SpanExtent e;
    ASSERT_EQ(span_extent(2, c.a, c.b, qa, qb, band, e), c.draws) << c.a << " " << c.b;
    if (!c.draws) continue;
    EXPECT_EQ(std::tie(e.left, e.right, e.first, e.limit), std::tie(c.left, c.right, c.first, c.limit));
    EXPECT_EQ(qa, e.left);
    EXPECT_EQ(qb, e.right);
  }
  int qa = 0, qb = 0;
  SpanExtent e;
  EXPECT_FALSE(span_extent(8, 0, 4, qa, qb, band, e));
  EXPECT_FALSE(span_extent(-1, 0, 4, qa, qb, band, e));
}

// The table of short counts and the division past it agree with the quotient.
TEST(SetupSteps, ReciprocalIsTheTruncatedQuotient) {
  for (int32_t n = 1; n <= 4 * reciprocal_table_size; ++n) ASSERT_EQ(raw(reciprocal_15(n)), 32768 / n) << n;
  EXPECT_EQ(raw(reciprocal_15(INT32_MAX)), 0);
}

TEST(SetupSteps, EachRuleFormsItsStep) {
  struct Case {
    StepRule rule;
    int32_t difference, dy, expected;
  };
  const Case cases[] = {
      {StepRule::truncate, -5, 2, -640},         {StepRule::truncate, 1, 3, 85},
      {StepRule::round_nearest, 2, 3, 171},      // 170.67
      {StepRule::round_nearest, -1, 512, 0},     // -0.5, ties to even
      {StepRule::round_nearest, 3, 512, 2},      // 1.5, ties to even
      {StepRule::reciprocal_15, 255, 300, 217},  // (255 x trunc(32768 / 300)) >> 7
      {StepRule::reciprocal_15, -1, 300, -1},    // arithmetic shift
      {StepRule::scale255_exact, 1, 2, 128},     // 127.5, ties to even
      {StepRule::scale255_exact, 512, 3, 43520},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lane_step(LaneRule{fixed_one<Fixed24_8>, c.rule}, c.difference, c.dy), c.expected)
        << int(c.rule) << " " << c.difference << "/" << c.dy;
  const float exact = 100.0f * 255.0f / 7.0f;
  EXPECT_NEAR(lane_step(LaneRule{fixed_one<Fixed24_8>, StepRule::scale255_estimate}, 100, 7), exact,
              exact * estimate_relative_error + 1.0f);
}

}  // namespace
}  // namespace brandlow
