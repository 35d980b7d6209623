// What every rasterizer receives: the target buffers, the band it may write,
// and the packed screen positions of its vertices; with the per-pixel rules
// they all share: the row offset, the two depth tests and the view bounds.
//
// Buffers: frame_buffer is width x height 32-bit pixels (bytes blue, green,
// red, fourth), row 0 at the top, rows `pitch` pixels apart: the view may be
// a rectangle inside a wider picture (the window's client area), whose
// columns from width on belong to others and are never written. depth_buffer
// has one 32-bit cell per pixel (signed fixed-point or float by drawing
// model), or four floats per pixel for the weighted-transparency model, at
// the same pitch, so that one pixel index (row_offset + x) serves both.
// Its first cell is that of pixel index depth_origin: 0 for a whole view's
// buffer, the first pixel of a row chunk for the cells a drawer keeps of
// that chunk alone. Smaller depth is nearer. The cells are read and written
// only through the typed views below (fixed_depth, float_depth,
// depth_words), the one place that says what the storage holds.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "common/rounding.h"
#include "raster/fixed_point.h"

namespace brandlow {

struct RasterTarget {
  uint32_t* frame_buffer = nullptr;
  void* depth_buffer = nullptr;  // the depth cells' storage: use the views below
  int32_t width = 0;             // w, a multiple of 4
  int32_t height = 0;            // h, even
  int32_t pitch = 0;             // pixels from one row to the next, at least width
  std::size_t depth_origin = 0;  // the pixel index of depth_buffer's first cell
};

// The depth cell of pixel index `pixel` (at or past depth_origin) in the
// integer families: the raw value of one signed fixed-point depth per
// pixel, a Fixed24_8 (depth x 256), or a Fixed25_7 (depth x 128) for
// model 6.
inline int32_t* fixed_depth(const RasterTarget& target, std::size_t pixel) {
  return static_cast<int32_t*>(target.depth_buffer) + (pixel - target.depth_origin);
}
// The depth cell of a pixel in the float families: one float per pixel, or
// `layers` = 4 ascending floats per pixel for model 19.
inline float* float_depth(const RasterTarget& target, std::size_t pixel, std::size_t layers = 1) {
  return static_cast<float*>(target.depth_buffer) + (pixel - target.depth_origin) * layers;
}
// A pixel's cell of `layers` 32-bit words, for the clears: depth_clear_fixed
// or depth_clear_float_bits in every word.
inline uint32_t* depth_words(const RasterTarget& target, std::size_t pixel, std::size_t layers) {
  return static_cast<uint32_t*>(target.depth_buffer) + (pixel - target.depth_origin) * layers;
}

// Rows first_row <= y < row_limit and columns first_column <= x < column_limit.
// Row-band (two-worker) models pass first_column = 0, column_limit = width.
struct Band {
  int32_t first_row = 0;
  int32_t row_limit = 0;
  int32_t first_column = 0;
  int32_t column_limit = 0;
};

// The band limited to the target, so a band larger than the view never
// leads outside the buffers.
inline Band band_within(const RasterTarget& target, const Band& band) {
  return {std::max(band.first_row, int32_t{0}), std::min(band.row_limit, target.height),
          std::max(band.first_column, int32_t{0}), std::min(band.column_limit, target.width)};
}

// The index of the first pixel (and depth cell) of row y; y >= 0. The one
// place a row's index is formed.
inline std::size_t row_offset(const RasterTarget& target, int32_t y) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(target.pitch);
}

// The depth tests of one pixel: a strictly nearer depth replaces the cell
// and returns true, so equal depths keep the first surface. A fixed-point
// cell holds the raw value of the model's depth format.
template <FixedFormat F>
bool nearer_fixed(int32_t& cell, F depth) {
  const int32_t value = raw(depth);
  if (!(value < cell)) return false;
  cell = value;
  return true;
}
inline bool nearer_float(float& cell, float depth) {
  if (!(depth < cell)) return false;
  cell = depth;
  return true;
}

inline constexpr uint32_t depth_clear_fixed = 0x13880000;  // 5000 * 65536
inline constexpr uint32_t depth_clear_float_bits = 0x45BB80CD;
inline const float depth_clear_float = std::bit_cast<float>(depth_clear_float_bits);  // 6000.1

// A screen position in 32 bits: signed 16-bit row y in the low half, signed
// 16-bit column x in the high half.
using PackedPoint = uint32_t;

// True when first <= x < width and first <= y < height: first 0 is the whole
// view, first 1 leaves out row 0 and column 0.
inline bool within_view(int32_t x, int32_t y, int32_t first, int32_t width, int32_t height) {
  return x >= first && x < width && y >= first && y < height;
}

// The pixel of a screen position, each coordinate rounded to 16 bits, when
// it lies inside a width x height view. NaN is outside (it would round to 0,
// inside).
inline bool view_pixel(float sx, float sy, int32_t width, int32_t height, int32_t& x, int32_t& y) {
  if (!(sx == sx && sy == sy)) return false;
  x = round_saturate16(sx);
  y = round_saturate16(sy);
  return within_view(x, y, 0, width, height);
}

inline PackedPoint pack_point(float x, float y) {
  return (static_cast<uint32_t>(static_cast<uint16_t>(round_saturate16(x))) << 16) |
         static_cast<uint16_t>(round_saturate16(y));
}
inline int16_t packed_x(PackedPoint p) { return static_cast<int16_t>(p >> 16); }
inline int16_t packed_y(PackedPoint p) { return static_cast<int16_t>(p & 0xFFFF); }

}  // namespace brandlow
