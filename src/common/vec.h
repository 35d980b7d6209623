// The small vector and matrix records every module shares.
//
// A Vec3 is 12 bytes; arrays of them are read with 16-byte loads, so every
// such array keeps at least 4 readable bytes after its last record.
// Matrices are 3 x 3 floats stored by rows; a point is a row vector, so
// p' = x * row0 + y * row1 + z * row2.
#pragma once

#include <cstdint>

namespace brandlow {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};
static_assert(sizeof(Vec3) == 12);

struct Mat3 {
  float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

}  // namespace brandlow
