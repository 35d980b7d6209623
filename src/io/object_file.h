// The kept object file: what "cur object" "file" rebuilds the object from.
// For 3DS and ASC that is the file's whole content, read again by the
// project's readers; for the other formats (OBJ, STL, PLY, glTF, GLB, OFF)
// it is the triangle mesh made of the file when it was read, since such a
// file may name further files (a glTF buffer) that can change or vanish.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/mesh.h"

namespace brandlow {

enum class ObjectKind : uint8_t {
  asc,
  tds,        // the first 16-bit word is 0x4D4D
  exchanged,  // another format, made into `triangles` when read (io/mesh_exchange.h)
};

// Positions and faces as a file yields them, before any fit.
struct ObjectTriangles {
  std::vector<Vec3> vertices;
  std::vector<Face> faces;
};

struct ObjectFile {
  std::vector<uint8_t> bytes;  // 3DS and ASC
  ObjectKind kind = ObjectKind::asc;
  ObjectTriangles triangles;  // exchanged
  std::string last_path;      // the object dialog opens here again
};

}  // namespace brandlow
