// The three Newell patch sets and the selection the frame pipeline reads.
#pragma once

#include <cstdint>

#include "geometry/vec.h"

namespace brandlow {

// One patch set, in working form: indices made 0-based once at start-up,
// control points fitted into the unit cube in place when the set is chosen.
struct BezierPatchSet {
  uint16_t patch_count = 0;
  uint16_t point_count = 0;
  uint16_t indices[32 * 16] = {};   // 16 per patch, row-major 4 x 4
  Vec3 points[306 + 1] = {};        // one spare record for 16-byte loads
};

struct Teaset {
  BezierPatchSet set[3];  // teapot, teacup, teaspoon
};

struct BezierSelection {
  const uint16_t* bezier_indices = nullptr;
  const Vec3* bezier_points = nullptr;
  uint16_t bezier_patch_count = 0;
  uint16_t bezier_point_count = 0;
};

}  // namespace brandlow
