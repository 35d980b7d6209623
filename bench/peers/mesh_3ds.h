// A tiny triangle-mesh reader for the peer program: the vertex and face
// lists of every mesh object in a 3DS file, appended into one mesh.
// Everything else in the file is stepped over. Read once, before any frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brandlow::peers {

struct PeerMesh {
  std::vector<float> positions;  // x, y, z per vertex
  std::vector<uint32_t> indices;  // three per face, into positions / 3
};

// Reads `path` into `mesh`. False with `error` set when the file cannot be
// read, is not a 3DS file, or holds no face.
bool read_3ds(const std::string& path, PeerMesh& mesh, std::string& error);

// The same on bytes already in memory.
bool parse_3ds(const std::vector<uint8_t>& bytes, PeerMesh& mesh, std::string& error);

}  // namespace brandlow::peers
