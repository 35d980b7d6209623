// The two-segment Bezier profile edited in the side panel, from which the
// built-in objects "r.s.", "pipe" and "r.sp" are swept or revolved.
#pragma once

#include <cstdint>

#include "common/vec.h"

namespace brandlow {

inline constexpr int profile_samples_per_segment = 12;

struct Profile {
  int16_t profile_points[8][2] = {};  // (x, y) side-panel pixels; segment s uses 4s .. 4s + 3
  uint16_t axis_handles[2][2] = {{15, 15}, {30, 30}};  // A, B
  Vec3 profile_samples[2 * profile_samples_per_segment + 2] = {};  // the place after the last stays 0
  int sample_count = 0;
  int32_t segment_angles[2][3] = {};  // angle_unit steps
  uint16_t segment_split = 132;       // first vertex of segment 1 in "pipe" and "r.sp"
};

}  // namespace brandlow
