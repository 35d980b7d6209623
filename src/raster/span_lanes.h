// The interpolated quantities of an integer span as lanes: per-pixel steps
// from the two ends over right - left, the left clip, and the per-pixel add
// (modulo 2^32, the same as stepping pixel by pixel). The lanes are
// FixedLanes (fixed_point.h): one format per lane, the steps in the same
// formats as the values.
//
// Usage: lanes = start_span_lanes(Lanes::of(a...), Lanes::of(b...), rules, extent);
// then per pixel read lanes.value.get<I>() and call lanes.advance().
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

template <class Lanes>
struct SpanLanes {
  Lanes value{};
  Lanes step{};
  void advance() {
    for (std::size_t i = 0; i < Lanes::size; ++i) value.lane[i] = wrapping_add(value.lane[i], step.lane[i]);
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

template <class Lanes>
SpanLanes<Lanes> start_span_lanes(const Lanes& a, const Lanes& b,
                                  const std::array<SpanStep, Lanes::size>& rules, const SpanExtent& extent) {
  SpanLanes<Lanes> lanes;
  for (std::size_t i = 0; i < Lanes::size; ++i) {
    lanes.step.lane[i] = span_step(rules[i], a.lane[i], b.lane[i], extent.width());
    lanes.value.lane[i] = wrapping_mul_add(a.lane[i], lanes.step.lane[i], extent.clipped());
  }
  return lanes;
}

}  // namespace brandlow
