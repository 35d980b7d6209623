// How large a mesh the object-file targets prepare after loading it. A few
// header bytes can ask for 65534 vertices, and preparing such a mesh takes
// far longer than reading the file, so the quick run prepares
// only meshes below 4096 vertices and 4096 faces (the readers still count
// and load every mesh). BRANDLOW_FUZZ_LARGE=1, as `fuzz/run --large` sets
// it, prepares every mesh the readers accept.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "geometry/mesh.h"

namespace brandlow {

inline uint32_t fuzz_prepare_limit() {
  static const uint32_t limit = std::getenv("BRANDLOW_FUZZ_LARGE") != nullptr ? max_mesh_count : 4095;
  return limit;
}

inline bool worth_preparing(uint32_t vertices, uint32_t faces) {
  return vertices <= fuzz_prepare_limit() && faces <= fuzz_prepare_limit();
}

}  // namespace brandlow
