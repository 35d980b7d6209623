/*
 * Turns the bytes of a 3DS file into one triangle list by descending through its nested chunks.
 * parse_3ds checks the leading id and starts a Reader, whose walk splits a byte range into chunks
 * and whose enter either walks deeper or copies vertices and faces into the mesh. Face indices
 * count from their own object's first vertex, so the reader remembers where that object begins,
 * and a vertex list has to come before the faces that use it. Lengths and counts too large for the
 * data are cut down to the bytes present.
 */
#include "mesh_3ds.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace brandlow::peers {
namespace {

constexpr uint16_t main_chunk = 0x4D4D;
constexpr uint16_t mesh_data_chunk = 0x3D3D;
constexpr uint16_t named_object_chunk = 0x4000;
constexpr uint16_t triangle_mesh_chunk = 0x4100;
constexpr uint16_t vertex_list_chunk = 0x4110;
constexpr uint16_t face_list_chunk = 0x4120;
constexpr std::size_t header_bytes = 6;
constexpr int deepest_nesting = 16;  // real files nest five deep; bounds the recursion

// Builds the value low byte first, whatever the alignment or the host's byte order: bytes 10 41
// (hex) give 0x4110.
uint16_t read_u16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

uint32_t read_u32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

struct Reader {
  const std::vector<uint8_t>& bytes;
  PeerMesh& mesh;
  std::size_t object_first_vertex = 0;  // vertex offset of the current triangle mesh
  int depth = 0;

  // Walks the chunks in [begin, end); a chunk whose length runs past `end`
  // is clipped to it, one shorter than its header ends the walk.
  void walk(std::size_t begin, std::size_t end) {
    // Chunks nested deeper than this are skipped without an error.
    if (depth == deepest_nesting) return;
    ++depth;
    std::size_t at = begin;
    while (end - at >= header_bytes) {
      const uint16_t id = read_u16(&bytes[at]);
      const std::size_t length = read_u32(&bytes[at + 2]);
      if (length < header_bytes) break;
      // Compared with the bytes left, not as at + length > end, so a huge length cannot wrap. The
      // clipping also keeps at <= end, which the unsigned subtraction in the loop condition relies
      // on.
      const std::size_t chunk_end = length > end - at ? end : at + length;
      enter(id, at + header_bytes, chunk_end);
      at = chunk_end;
    }
    --depth;
  }

  void enter(uint16_t id, std::size_t data, std::size_t end) {
    switch (id) {
      case main_chunk:
      case mesh_data_chunk: walk(data, end); break;
      case named_object_chunk: {
        while (data < end && bytes[data] != 0) ++data;  // the name
        // Steps over the terminating zero. A name without one leaves data == end, and the walk
        // gets an empty range.
        walk(data + 1 > end ? end : data + 1, end);
        break;
      }
      case triangle_mesh_chunk:
        // Set before the walk adds this object's vertices. After an earlier object of 8 vertices,
        // face index 3 becomes 11.
        object_first_vertex = mesh.positions.size() / 3;
        walk(data, end);
        break;
      case vertex_list_chunk: read_vertices(data, end); break;
      case face_list_chunk: read_faces(data, end); break;
      default: break;
    }
  }

  void read_vertices(std::size_t data, std::size_t end) {
    if (end - data < 2) return;
    std::size_t count = read_u16(&bytes[data]);
    data += 2;
    // A vertex takes 12 bytes, so 30 remaining bytes yield 2 vertices whatever the count says.
    if (count > (end - data) / 12) count = (end - data) / 12;
    for (std::size_t i = 0; i < count * 3; ++i) {
      float value;
      // Copied because the bytes need not be aligned for a float. The value is taken in the host's
      // byte order.
      std::memcpy(&value, &bytes[data + 4 * i], sizeof value);
      mesh.positions.push_back(value);
    }
  }

  // Faces whose indices fall outside their own object's vertices are dropped.
  void read_faces(std::size_t data, std::size_t end) {
    if (end - data < 2) return;
    std::size_t count = read_u16(&bytes[data]);
    data += 2;
    // Each face record is 8 bytes, of which the three corner indices fill the first 6; the last 2
    // are not used.
    if (count > (end - data) / 8) count = (end - data) / 8;
    const std::size_t vertex_count = mesh.positions.size() / 3;
    for (std::size_t i = 0; i < count; ++i) {
      const uint8_t* face = &bytes[data + 8 * i];
      const std::size_t corner[3] = {object_first_vertex + read_u16(face), object_first_vertex + read_u16(face + 2),
                                     object_first_vertex + read_u16(face + 4)};
      if (corner[0] >= vertex_count || corner[1] >= vertex_count || corner[2] >= vertex_count) continue;
      for (std::size_t c : corner) mesh.indices.push_back(static_cast<uint32_t>(c));
    }
    walk(data + 8 * count, end);  // the face list's own sub-chunks
  }
};

}  // namespace

bool parse_3ds(const std::vector<uint8_t>& bytes, PeerMesh& mesh, std::string& error) {
  // Emptied first, so nothing of an earlier mesh remains, even on failure.
  mesh = {};
  if (bytes.size() < header_bytes || read_u16(bytes.data()) != main_chunk) {
    error = "not a 3DS file";
    return false;
  }
  Reader reader{bytes, mesh};
  reader.walk(0, bytes.size());
  if (mesh.indices.empty()) {
    error = "no faces in the file";
    return false;
  }
  return true;
}

bool read_3ds(const std::string& path, PeerMesh& mesh, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read '" + path + "'";
    return false;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!parse_3ds(bytes, mesh, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace brandlow::peers
