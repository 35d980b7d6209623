// The vertex and face counts a mesh file yields. {0, 0} means the file is
// refused: unreadable, over the 65534 limit, fewer than two vertices, no
// face, or a face naming a vertex that is not there.
#pragma once

#include <cstdint>

namespace brandlow {

inline constexpr uint32_t max_mesh_count = 65534;

struct MeshCounts {
  uint16_t vertices = 0;
  uint16_t faces = 0;

  bool refused() const { return vertices == 0 && faces == 0; }
};

}  // namespace brandlow
