// Edge values of the integer families: lanes of 32-bit fixed point, lane 0
// the column (Fixed24_8), the others the family's quantities, each in its
// own format with its own step rule. A lane's format sets its start scale
// (vertex value x 2^F); advancing wraps modulo 2^32, so skipping rows by one
// multiplication equals adding the step row by row.
//
// Usage: with Lanes = FixedLanes<Fixed24_8, ...> (one format per lane) and
// constexpr rules = lane_rules<Lanes>({one step rule per lane}),
// fixed_edge_traits(rules, span_fn) is the traits record of draw_triangle().
// The vertex record is VertexLanes<N> with the integer vertex values in
// lanes 1..N-1 (lane 0 is taken from the position); span_fn reads the edge
// values in their formats with get<I>().
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/estimates.h"
#include "raster/fixed_point.h"

namespace brandlow {

// The integer quantities of one vertex, lane by lane as the edge lanes.
template <std::size_t N>
struct VertexLanes {
  int32_t lane[N] = {};
};

// How a lane's per-row step is formed from its difference d over dy rows.
enum class StepRule {
  truncate,           // trunc(d x 2^F / dy)
  round_nearest,      // d x 2^F / dy, rounded to nearest
  reciprocal_15,      // (d x trunc(32768 / dy)) >> 7: the step in Fixed24_8 (Fixed24_8 lanes only)
  scale255_estimate,  // round(d x 255 x rcp_estimate(dy))
  scale255_exact,     // round(d x 255 / dy)
};

struct LaneRule {
  int32_t scale = fixed_one<Fixed24_8>;  // the raw 1 of the lane's format: start = vertex value x scale
  StepRule step = StepRule::truncate;
};

// The raw step of a lane.
inline int32_t lane_step(const LaneRule& rule, int32_t difference, int32_t dy) {
  const int64_t d = difference;
  switch (rule.step) {
    case StepRule::truncate:
      return step_truncate(d * rule.scale, dy);
    case StepRule::round_nearest:
      return step_round(d * rule.scale, dy);
    case StepRule::reciprocal_15:
      return raw(reciprocal_step<Fixed24_8>(d, reciprocal_15(dy)));
    case StepRule::scale255_estimate:
      return round_to_int32(static_cast<float>(d * 255) * rcp_estimate(static_cast<float>(dy)));
    case StepRule::scale255_exact:
      return step_round(d * 255, dy);
  }
  return 0;
}

template <class Lanes, class SpanFn>
struct FixedEdgeTraits {
  static constexpr std::size_t N = Lanes::size;
  using Vertex = VertexLanes<N>;
  using Edge = Lanes;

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

// Not a constant expression: lane_rules() does not compile where it is
// reached.
inline void reciprocal_15_steps_only_fixed24_8_lanes() {}

// The rules of lanes `Lanes`, one step rule per lane; each lane's start
// scale is its format's. Made at compile time, as a constant of the family.
template <class Lanes>
struct LaneRules {
  std::array<LaneRule, Lanes::size> rule;
};
template <class Lanes>
consteval LaneRules<Lanes> lane_rules(const std::array<StepRule, Lanes::size>& steps) {
  LaneRules<Lanes> rules{};
  for (std::size_t i = 0; i < Lanes::size; ++i) {
    if (steps[i] == StepRule::reciprocal_15 && Lanes::one[i] != fixed_one<Fixed24_8>) {
      reciprocal_15_steps_only_fixed24_8_lanes();
    }
    rules.rule[i] = LaneRule{Lanes::one[i], steps[i]};
  }
  return rules;
}

template <class Lanes, class SpanFn>
FixedEdgeTraits<Lanes, SpanFn> fixed_edge_traits(const LaneRules<Lanes>& rules, SpanFn fn) {
  return FixedEdgeTraits<Lanes, SpanFn>{rules.rule, fn};
}

}  // namespace brandlow
