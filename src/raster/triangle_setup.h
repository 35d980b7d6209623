// The triangle set-up and span rules every triangle family shares: sort by
// row, band rejection, edge steps, the upper and lower halves, and the
// ordering and clipping of a span. A family states only what it adds.
//
// Usage: a family writes a traits record and calls draw_triangle().
//
//   struct MyTraits {
//     using Vertex = ...;   // per-vertex attributes (the position is apart)
//     using Edge = ...;     // edge values; Edge{} must mean "all zero"
//     Edge edge_start(int32_t x, const Vertex& v) const;      // exactly at v
//     Edge edge_step(int32_t x_from, const Vertex& from,      // per row,
//                    int32_t x_to, const Vertex& to,          // dy > 0
//                    int32_t dy) const;
//     void edge_advance(Edge& e, const Edge& step) const;     // one row
//     void span(int32_t y, const Edge& a, const Edge& b) const;
//     // Optional: the exact equal of `rows` calls of edge_advance, used to
//     // start at the first band row (integer families wrap like addition).
//     void edge_skip(Edge& e, const Edge& step, int32_t rows) const;
//   };
//   draw_triangle(traits, band, BandTest::rows, p, v);
//
// The walk visits only rows inside the band (a triangle far outside the view
// costs nothing for its invisible rows) and hands span() the long edge AC
// first and the short edge (AB, then BC) second, in rows A.y..C.y-1.
//
// Spans: span_extent() orders the two edge columns (swapping the caller's
// quantities with them), rejects, and gives the visited columns after the
// left and right clips; the family forms its per-pixel steps from
// right - left and advances them by first - left.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "raster/raster.h"

namespace brandlow {

// A triangle sorted by row, ascending (A top, B middle, C bottom).
template <class Vertex>
struct SortedTriangle {
  int32_t x[3];
  int32_t y[3];
  Vertex v[3];
};

// Exchanges two vertices only when the first row is strictly greater, so
// equal rows keep their given order.
template <class Vertex>
SortedTriangle<Vertex> sort_by_row(const PackedPoint p[3], const Vertex v[3]) {
  SortedTriangle<Vertex> t;
  for (int i = 0; i < 3; ++i) {
    t.x[i] = packed_x(p[i]);
    t.y[i] = packed_y(p[i]);
    t.v[i] = v[i];
  }
  auto order = [&t](int i, int j) {
    if (t.y[i] > t.y[j]) {
      std::swap(t.x[i], t.x[j]);
      std::swap(t.y[i], t.y[j]);
      std::swap(t.v[i], t.v[j]);
    }
  };
  order(0, 1);
  order(1, 2);
  order(0, 1);
  return t;
}

// Which part of the band decides rejection: rows alone (two-worker models)
// or rows and columns (four-worker quadrants).
enum class BandTest { rows, rows_and_columns };

// A triangle is skipped in a band only when the rows it draws (A.y..C.y-1)
// miss the band's rows, or for quadrants when its columns miss the band's
// columns. A triangle spanning the band with vertices above and below it is
// drawn there.
template <class Vertex>
bool misses_band(const SortedTriangle<Vertex>& t, const Band& band, BandTest test) {
  if (t.y[2] <= band.first_row || t.y[0] >= band.row_limit) return true;
  if (test == BandTest::rows) return false;
  const int32_t left = std::min({t.x[0], t.x[1], t.x[2]});
  const int32_t right = std::max({t.x[0], t.x[1], t.x[2]});
  return right <= band.first_column || left >= band.column_limit;
}

template <class Traits>
void skip_rows(const Traits& traits, typename Traits::Edge& e, const typename Traits::Edge& step,
               int32_t rows) {
  if constexpr (requires { traits.edge_skip(e, step, rows); }) {
    traits.edge_skip(e, step, rows);
  } else {
    for (int32_t i = 0; i < rows; ++i) traits.edge_advance(e, step);
  }
}

template <class Traits>
typename Traits::Edge edge_step_or_zero(const Traits& traits,
                                        const SortedTriangle<typename Traits::Vertex>& t, int from, int to) {
  const int32_t dy = t.y[to] - t.y[from];
  if (dy <= 0) return typename Traits::Edge{};
  return traits.edge_step(t.x[from], t.v[from], t.x[to], t.v[to], dy);
}

// Walks rows max(A.y, first_row) .. min(C.y, row_limit) - 1 with the edge
// values the full walk from A.y would have there.
template <class Traits>
void walk_triangle(const Traits& traits, const SortedTriangle<typename Traits::Vertex>& t, const Band& band) {
  using Edge = typename Traits::Edge;
  const int32_t y_begin = std::max(t.y[0], band.first_row);
  const int32_t y_end = std::min(t.y[2], band.row_limit);
  if (y_begin >= y_end) return;

  const Edge long_step = edge_step_or_zero(traits, t, 0, 2);
  Edge long_edge = traits.edge_start(t.x[0], t.v[0]);
  skip_rows(traits, long_edge, long_step, y_begin - t.y[0]);

  int32_t y = y_begin;
  if (y < t.y[1]) {
    const Edge upper_step = edge_step_or_zero(traits, t, 0, 1);
    Edge upper = traits.edge_start(t.x[0], t.v[0]);
    skip_rows(traits, upper, upper_step, y - t.y[0]);
    const int32_t upper_end = std::min(t.y[1], y_end);
    for (; y < upper_end; ++y) {
      traits.span(y, long_edge, upper);
      traits.edge_advance(long_edge, long_step);
      traits.edge_advance(upper, upper_step);
    }
  }
  if (y >= y_end) return;
  const Edge lower_step = edge_step_or_zero(traits, t, 1, 2);
  Edge lower = traits.edge_start(t.x[1], t.v[1]);
  skip_rows(traits, lower, lower_step, y - t.y[1]);
  for (; y < y_end; ++y) {
    traits.span(y, long_edge, lower);
    traits.edge_advance(long_edge, long_step);
    traits.edge_advance(lower, lower_step);
  }
}

// Sort, band rejection and walk.
template <class Traits>
void draw_triangle(const Traits& traits, const Band& band, BandTest test, const PackedPoint p[3],
                   const typename Traits::Vertex v[3]) {
  const auto t = sort_by_row(p, v);
  if (misses_band(t, band, test)) return;
  walk_triangle(traits, t, band);
}

// The columns of one span: left and right are the ordered edge columns
// (left included, right excluded); first..limit-1 are the columns visited
// after clipping to the band.
struct SpanExtent {
  int32_t left = 0;
  int32_t right = 0;
  int32_t first = 0;
  int32_t limit = 0;
  // right - left > 0, for the steps, and first - left, the pixels skipped at
  // the left; 64-bit so that no pair of columns overflows.
  int32_t width() const { return saturate_count(int64_t{right} - left); }
  int32_t clipped() const { return saturate_count(int64_t{first} - left); }
  static int32_t saturate_count(int64_t n) { return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n); }
};

// Row test, ordering (a and b are exchanged when column_b < column_a),
// rejection and clipping. Returns false when the span draws nothing.
template <class Quantities>
bool span_extent(int32_t y, int32_t column_a, int32_t column_b, Quantities& a, Quantities& b,
                 const Band& band, SpanExtent& out) {
  if (y < band.first_row || y >= band.row_limit) return false;
  if (column_a == column_b) return false;
  if (column_b < column_a) {
    std::swap(column_a, column_b);
    std::swap(a, b);
  }
  if (column_a >= band.column_limit || column_b <= band.first_column) return false;
  out.left = column_a;
  out.right = column_b;
  out.first = std::max(column_a, band.first_column);
  out.limit = std::min(column_b, band.column_limit);
  return true;
}

// The band of the operations that draw the whole view.
inline Band whole_view(const RasterTarget& target) { return Band{0, target.height, 0, target.width}; }

}  // namespace brandlow
