// Edge values of the integer families: N lanes of 32-bit fixed point, lane 0
// the column (Fixed24_8), the others the family's quantities, each with its
// own start scale and step rule. Advancing wraps modulo 2^32, so skipping
// rows by one multiplication equals adding the step row by row.
//
// Usage: FixedEdgeTraits<N, SpanFn>{rules, span_fn} as the traits of
// draw_triangle(); the vertex record is FixedLanes<N> with the raw vertex
// values in lanes 1..N-1 (lane 0 is taken from the position).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/estimates.h"
#include "raster/fixed_point.h"

namespace brandlow {

template <std::size_t N>
struct FixedLanes {
  int32_t lane[N] = {};
};

// How a lane's per-row step is formed from its difference d over dy rows.
enum class StepRule {
  truncate,           // trunc(d x scale / dy)
  round_nearest,      // d x scale / dy, rounded to nearest
  reciprocal_15,      // (d x trunc(32768 / dy)) >> 7: the step x 256
  scale255_estimate,  // round(d x 255 x rcp_estimate(dy))
  scale255_exact,     // round(d x 255 / dy)
};

struct LaneRule {
  int32_t scale = one_24_8;  // start value = vertex value x scale
  StepRule step = StepRule::truncate;
};

inline int32_t lane_step(const LaneRule& rule, int32_t difference, int32_t dy) {
  const int64_t d = difference;
  switch (rule.step) {
    case StepRule::truncate:
      return step_truncate(d * rule.scale, dy);
    case StepRule::round_nearest:
      return step_round(d * rule.scale, dy);
    case StepRule::reciprocal_15:
      return step_reciprocal(d, reciprocal_15(dy), reciprocal_to_24_8_shift);
    case StepRule::scale255_estimate:
      return round_to_int32(static_cast<float>(d * 255) * rcp_estimate(static_cast<float>(dy)));
    case StepRule::scale255_exact:
      return step_round(d * 255, dy);
  }
  return 0;
}

template <std::size_t N, class SpanFn>
struct FixedEdgeTraits {
  using Vertex = FixedLanes<N>;
  using Edge = FixedLanes<N>;

  std::array<LaneRule, N> rules;
  SpanFn span_fn;  // void(int32_t y, const Edge& a, const Edge& b)

  Edge edge_start(int32_t x, const Vertex& v) const {
    Edge e;
    e.lane[0] = wrapping_mul(x, rules[0].scale);
    for (std::size_t i = 1; i < N; ++i) e.lane[i] = wrapping_mul(v.lane[i], rules[i].scale);
    return e;
  }
  Edge edge_step(int32_t x_from, const Vertex& from, int32_t x_to, const Vertex& to, int32_t dy) const {
    Edge s;
    s.lane[0] = lane_step(rules[0], x_to - x_from, dy);
    for (std::size_t i = 1; i < N; ++i) s.lane[i] = lane_step(rules[i], to.lane[i] - from.lane[i], dy);
    return s;
  }
  void edge_advance(Edge& e, const Edge& step) const {
    for (std::size_t i = 0; i < N; ++i) e.lane[i] = wrapping_add(e.lane[i], step.lane[i]);
  }
  void edge_skip(Edge& e, const Edge& step, int32_t rows) const {
    for (std::size_t i = 0; i < N; ++i) e.lane[i] = wrapping_mul_add(e.lane[i], step.lane[i], rows);
  }
  void span(int32_t y, const Edge& a, const Edge& b) const { span_fn(y, a, b); }
};

template <std::size_t N, class SpanFn>
FixedEdgeTraits<N, SpanFn> fixed_edge_traits(const std::array<LaneRule, N>& rules, SpanFn fn) {
  return FixedEdgeTraits<N, SpanFn>{rules, fn};
}

}  // namespace brandlow
