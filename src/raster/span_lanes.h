// The interpolated quantities of an integer span as lanes: per-pixel steps
// from the two ends over right - left, the left clip, and the per-pixel add
// (modulo 2^32, the same as stepping pixel by pixel).
//
// Usage: lanes = start_span_lanes(a, b, rules, extent); then per pixel read
// lanes.value[i] and call lanes.advance().
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "raster/fixed_point.h"
#include "raster/triangle_setup.h"

namespace brandlow {

enum class SpanStep {
  truncate,       // trunc((b - a) / (R - L))
  round_nearest,  // (b - a) / (R - L), rounded to nearest
  float_round,    // computed in floats, rounded to nearest
};

template <std::size_t N>
struct SpanLanes {
  std::array<int32_t, N> value{};
  std::array<int32_t, N> step{};
  void advance() {
    for (std::size_t i = 0; i < N; ++i) value[i] = wrapping_add(value[i], step[i]);
  }
};

inline int32_t span_step(SpanStep rule, int32_t a, int32_t b, int32_t width) {
  const int64_t difference = int64_t{b} - a;
  switch (rule) {
    case SpanStep::truncate:
      return step_truncate(difference, width);
    case SpanStep::round_nearest:
      return step_round(difference, width);
    case SpanStep::float_round:
      return round_to_int32(static_cast<float>(difference) / static_cast<float>(width));
  }
  return 0;
}

template <std::size_t N>
SpanLanes<N> start_span_lanes(const std::array<int32_t, N>& a, const std::array<int32_t, N>& b,
                              const std::array<SpanStep, N>& rules, const SpanExtent& extent) {
  SpanLanes<N> lanes;
  for (std::size_t i = 0; i < N; ++i) {
    lanes.step[i] = span_step(rules[i], a[i], b[i], extent.width());
    lanes.value[i] = wrapping_mul_add(a[i], lanes.step[i], extent.clipped());
  }
  return lanes;
}

}  // namespace brandlow
