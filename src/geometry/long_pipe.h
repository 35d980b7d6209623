// The Long pipe: a user-edited space curve and the tube swept along it.
#pragma once

#include <cstdint>

#include "geometry/vec.h"

namespace brandlow {

inline constexpr int path_point_room = 341;
inline constexpr int path_sample_room = 16 * 31 + 2;

struct LongPipePath {
  int path_segments = 8;                        // 2, 4, 8 or 11
  Vec3 path_points[path_point_room + 1] = {};   // object space; 3 segments + 1 used
  Vec3 path_screen_points[path_point_room + 1] = {};  // view pixels, every edit frame
  Vec3 path_samples[path_sample_room + 1] = {}; // view pixels, of the last edit frame
  int sample_count = 0;
};

}  // namespace brandlow
