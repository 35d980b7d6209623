// The pixel walk of the depth-tested lines and their two pixel rules.
#include "raster/lines.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdlib>

#include "raster/fixed_point.h"
#include "raster/float_lighting.h"

namespace brandlow {
namespace {

// Which end starts, how many pixels, and how the address moves: each pixel
// adds major_increment; a slanted line adds minor_increment whenever its
// minor-axis accumulator (minor_step per pixel, `bits` fraction bits)
// passes a whole pixel.
struct LinePlan {
  bool start_is_b = false;
  int32_t count = 0;
  ptrdiff_t major_increment = 0;
  int32_t minor_step = 0;
  ptrdiff_t minor_increment = 0;
};

LinePlan plan_line(int32_t ax, int32_t ay, int32_t bx, int32_t by, ptrdiff_t stride, int bits) {
  const int32_t dx = bx - ax, dy = by - ay;
  LinePlan plan;
  if (dx == 0 && dy == 0) return plan;
  const bool steep = std::abs(dx) < std::abs(dy);
  // Straight, diagonal and shallow lines start at the smaller column, steep
  // ones (and vertical ones) at the smaller row.
  plan.start_is_b = steep || dx == 0 ? dy < 0 : dx < 0;
  const int32_t ex = plan.start_is_b ? -dx : dx;  // E - S
  const int32_t ey = plan.start_is_b ? -dy : dy;
  if (dy == 0) {
    plan.count = ex;
    plan.major_increment = 1;
  } else if (dx == 0) {
    plan.count = ey;
    plan.major_increment = stride;
  } else if (std::abs(dx) == std::abs(dy)) {
    plan.count = ex;
    plan.major_increment = ey > 0 ? stride + 1 : 1 - stride;
  } else if (steep) {
    plan.count = ey;
    plan.major_increment = stride;
    plan.minor_step = ex * (1 << bits) / ey;  // truncates toward zero
    plan.minor_increment = 1;
  } else {
    plan.count = ex;
    plan.major_increment = 1;
    plan.minor_step = ey * (1 << bits) / ex;
    plan.minor_increment = stride;
  }
  return plan;
}

// Calls pixel(index) for the plan's pixels from `start`; floor(k x s / F) is
// the accumulator shifted right arithmetically.
template <class Pixel>
void walk_line(const LinePlan& plan, ptrdiff_t start, int bits, Pixel&& pixel) {
  if (plan.minor_step == 0) {
    for (int32_t k = 0; k < plan.count; ++k) pixel(start + k * plan.major_increment);
    return;
  }
  int32_t minor = 0;
  for (int32_t k = 0; k < plan.count; ++k) {
    pixel(start + k * plan.major_increment + (minor >> bits) * plan.minor_increment);
    minor += plan.minor_step;
  }
}

// The index of pixel (x, y) of the view; both inside it.
ptrdiff_t pixel_index(const RasterTarget& target, int32_t x, int32_t y) {
  return static_cast<ptrdiff_t>(row_offset(target, y)) + x;
}

constexpr int gouraud_minor_bits = 10;
constexpr int mapped_minor_bits = 8;

}  // namespace

void draw_gouraud_line(const RasterTarget& target, PackedPoint a, PackedPoint b, const float attr_a[4],
                       const float attr_b[4]) {
  const int32_t ax = packed_x(a), ay = packed_y(a), bx = packed_x(b), by = packed_y(b);
  // Ends on row 0 or column 0 hide the line.
  if (!within_view(ax, ay, 1, target.width, target.height) ||
      !within_view(bx, by, 1, target.width, target.height))
    return;
  const LinePlan plan = plan_line(ax, ay, bx, by, target.pitch, gouraud_minor_bits);
  if (plan.count == 0) return;
  const __m128 at_a = _mm_loadu_ps(attr_a), at_b = _mm_loadu_ps(attr_b);
  __m128 values = plan.start_is_b ? at_b : at_a;
  const __m128 step = _mm_div_ps(_mm_sub_ps(plan.start_is_b ? at_a : at_b, values),
                                 _mm_set1_ps(static_cast<float>(plan.count)));
  const ptrdiff_t start = plan.start_is_b ? pixel_index(target, bx, by) : pixel_index(target, ax, ay);
  walk_line(plan, start, gouraud_minor_bits, [&](ptrdiff_t i) {
    if (nearer_float(*float_depth(target, i), _mm_cvtss_f32(values))) {
      // Lanes blue, green, red move down one, the fourth becomes 0.
      target.frame_buffer[i] = pack_colour(_mm_castsi128_ps(_mm_srli_si128(_mm_castps_si128(values), 4)));
    }
    values = _mm_add_ps(values, step);
  });
}

void draw_mapped_line(const RasterTarget& target, const LineEnd& a, const LineEnd& b, const uint32_t* image) {
  if (!within_view(a.x, a.y, 0, target.width, target.height) ||
      !within_view(b.x, b.y, 0, target.width, target.height))
    return;
  const LinePlan plan = plan_line(a.x, a.y, b.x, b.y, target.pitch, mapped_minor_bits);
  if (plan.count == 0) return;
  const LineEnd& s = plan.start_is_b ? b : a;
  const LineEnd& e = plan.start_is_b ? a : b;
  // 16-bit ends: the difference x 256 fits 32 bits.
  const auto step = [&](int32_t from, int32_t to) {
    return from_raw<Fixed24_8>((to - from) * fixed_one<Fixed24_8> / plan.count);
  };
  Fixed24_8 depth = from_int<Fixed24_8>(s.depth), u = from_int<Fixed24_8>(s.uv.u),
            v = from_int<Fixed24_8>(s.uv.v);
  const Fixed24_8 depth_step = step(s.depth, e.depth), u_step = step(s.uv.u, e.uv.u),
                  v_step = step(s.uv.v, e.uv.v);
  walk_line(plan, pixel_index(target, s.x, s.y), mapped_minor_bits, [&](ptrdiff_t i) {
    if (nearer_fixed(*fixed_depth(target, i), depth)) target.frame_buffer[i] = image[texel_index(u, v)];
    depth += depth_step;
    u += u_step;
    v += v_step;
  });
}

}  // namespace brandlow
