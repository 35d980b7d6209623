// Float to 16-bit screen coordinate, shared by the rasterizers and the pick
// handles of the editors.
#pragma once

#include <cmath>
#include <cstdint>

namespace brandlow {

// Rounds to nearest (ties to even) and saturates to 16 bits; NaN becomes 0.
inline int16_t round_saturate16(float v) {
  if (!(v == v)) return 0;
  if (v >= 32767.0f) return 32767;
  if (v <= -32768.0f) return -32768;
  return static_cast<int16_t>(std::nearbyint(v));
}

}  // namespace brandlow
