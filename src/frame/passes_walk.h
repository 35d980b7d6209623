// What the shadow fill and the depth pre-passes share: the walk over the
// faces, the row walk of a pass's triangle (walk_pass_triangle: packed
// points and float depths, unlike the rasterizers' walk over a family's
// traits in raster/triangle_setup.h; vertices sorted by y, x stepped in
// fixed point with FractionBits fraction bits, 16.16 for the shadow and
// 22.10 for the depth passes, depth as a float) and the span's clip.
//
// Rows above the view are skipped by jumping the edges, rows from `height`
// on are never walked, so a triangle costs at most its visible rows. All
// products are 64-bit: packed positions span the full 16-bit range.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "frame/passes.h"
#include "raster/raster.h"

namespace brandlow {

// The columns a pass draws of the span xa..xb of row y: left and right are
// the ends in ascending order (swapped tells whether they were exchanged),
// first..limit-1 the columns inside the view.
struct PassSpan {
  int64_t left = 0, right = 0;
  int32_t first = 0, limit = 0;
  bool swapped = false;
};

// False when the span draws nothing in a width x height view: row 0, a row
// outside the view, equal ends, or no column inside the view.
inline bool pass_span(int32_t width, int32_t height, int32_t y, int64_t xa, int64_t xb, PassSpan& span) {
  if (y <= 0 || y >= height || xa == xb) return false;
  span.swapped = xa > xb;
  if (span.swapped) std::swap(xa, xb);
  if (xa >= width || xb <= 0) return false;
  span.left = xa;
  span.right = xb;
  span.first = static_cast<int32_t>(std::max<int64_t>(xa, 0));
  span.limit = static_cast<int32_t>(std::min<int64_t>(xb, width));
  return true;
}

// Calls face(a, b, c) with the screen vertices of every (selected) face in
// order, skipping faces that name a vertex past vertex_count.
template <class FaceFn>
void for_each_pass_face(const PassMesh& mesh, FaceFn face) {
  for_each_selected_face(mesh.selection, mesh.face_count, [&](uint32_t f) {
    const Face& indices = mesh.faces[f];
    if (!face_in_range(indices, mesh.vertex_count)) return;
    face(mesh.screen_vertices[indices.i0], mesh.screen_vertices[indices.i1], mesh.screen_vertices[indices.i2]);
  });
}

// Calls span(y, xa, xb, za, zb) for the rows 1 <= y < height of the
// triangle, where xa, xb are the integer columns (floor) of the long edge
// 0-2 and the short edge, in either order. Skips the triangle when all three
// x or all three y are negative.
template <int FractionBits, class Span>
void walk_pass_triangle(const PackedPoint p[3], const float depth[3], int32_t height, Span span) {
  struct Corner {
    int32_t x, y;
    float z;
  };
  Corner c[3] = {{packed_x(p[0]), packed_y(p[0]), depth[0]},
                 {packed_x(p[1]), packed_y(p[1]), depth[1]},
                 {packed_x(p[2]), packed_y(p[2]), depth[2]}};
  // Swaps only when strictly greater, so equal rows keep their face order.
  if (c[0].y > c[1].y) std::swap(c[0], c[1]);
  if (c[1].y > c[2].y) std::swap(c[1], c[2]);
  if (c[0].y > c[1].y) std::swap(c[0], c[1]);
  if (c[0].x < 0 && c[1].x < 0 && c[2].x < 0) return;
  if (c[0].y < 0 && c[1].y < 0 && c[2].y < 0) return;

  constexpr int64_t one = int64_t{1} << FractionBits;
  // Truncated toward zero, 0 for a flat edge.
  const auto x_slope = [](const Corner& a, const Corner& b) -> int64_t {
    return a.y == b.y ? 0 : (int64_t{b.x - a.x} * one) / (b.y - a.y);
  };
  const auto z_slope = [](const Corner& a, const Corner& b) -> float {
    return a.y == b.y ? 0.0f : (b.z - a.z) / static_cast<float>(b.y - a.y);
  };
  // An edge's depth `rows` rows below its start; stepping by addition is
  // kept for visible rows, the jump over hidden rows multiplies.
  const auto z_after = [](float z, float dz, int32_t rows) {
    return rows == 0 ? z : z + static_cast<float>(rows) * dz;
  };
  const int64_t s02 = x_slope(c[0], c[2]), s01 = x_slope(c[0], c[1]), s12 = x_slope(c[1], c[2]);
  const float dz02 = z_slope(c[0], c[2]), dz01 = z_slope(c[0], c[1]), dz12 = z_slope(c[1], c[2]);

  // Row 0 is never drawn by either pass.
  const int32_t first = std::max(c[0].y, 1);
  const int32_t skipped = first - c[0].y;
  int64_t xl = c[0].x * one + skipped * s02;
  float zl = z_after(c[0].z, dz02, skipped);
  int32_t y = first;
  if (first < c[1].y) {
    int64_t xr = c[0].x * one + skipped * s01;
    float zr = z_after(c[0].z, dz01, skipped);
    for (const int32_t limit = std::min(c[1].y, height); y < limit; ++y) {
      span(y, xl >> FractionBits, xr >> FractionBits, zl, zr);
      xl += s02;
      zl += dz02;
      xr += s01;
      zr += dz01;
    }
    if (y < c[1].y) return;  // the view ends inside the upper part
  }
  const int32_t lower_skipped = y - c[1].y;
  int64_t xr = c[1].x * one + lower_skipped * s12;
  float zr = z_after(c[1].z, dz12, lower_skipped);
  for (const int32_t limit = std::min(c[2].y, height); y < limit; ++y) {
    span(y, xl >> FractionBits, xr >> FractionBits, zl, zr);
    xl += s02;
    zl += dz02;
    xr += s12;
    zr += dz12;
  }
}

}  // namespace brandlow
