// The vertex and face counts a mesh file yields. {0, 0} means the file is
// refused: unreadable, over max_mesh_count, no vertex, no face, a face
// naming a vertex that is not there, or a coordinate that is NaN or
// infinite. One vertex is enough: the writers write what any command
// leaves, and every file written is read again. Also the end mark that both mesh readers put after what
// they fill.
#pragma once

#include <cstdint>
#include <cstring>

#include "geometry/mesh.h"

namespace brandlow {

struct MeshCounts {
  uint16_t vertices = 0;
  uint16_t faces = 0;
  const char* refusal = nullptr;  // why a refused file was refused, in words (static text)

  bool refused() const { return vertices == 0 && faces == 0; }
};

// A refused file's counts, with the reason.
inline MeshCounts refused_because(const char* reason) { return {0, 0, reason}; }

// The readers' reasons, shared by both formats.
inline constexpr const char* too_many_reason = "more than 65534 vertices or faces";
inline constexpr const char* no_face_reason = "no vertices or no faces";
inline constexpr const char* bad_index_reason = "a face names a vertex that is not there";
inline constexpr const char* not_finite_reason = "a coordinate is not a finite number";

// The 32-bit end mark 0xFFFFFFFF that the readers put right after the last
// record they fill, inside the storage's spare bytes.
inline void put_end_mark(void* where) {
  const uint32_t end_mark = 0xFFFFFFFF;
  std::memcpy(where, &end_mark, 4);
}

}  // namespace brandlow
