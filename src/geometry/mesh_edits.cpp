/*
 * Edits the geometry of a mesh that has just been drawn: moves vertices by texture brightness,
 * splits faces into four, or drops unused vertices. Displacement and subdivision read the arrays
 * left by the last preparation and frame, so those must match the current vertices. Subdivision
 * assembles a second mesh and moves it in at the end, while the other two work in place and leave
 * the derived arrays stale until prepare_mesh.
 */
#include "geometry/mesh_edits.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/vector_ops.h"

namespace brandlow {
namespace {

constexpr int texture_side = 512;

// Each pair of comparisons differs just when p lies between the two limits, whichever comes first.
// Limits 10 and 50, or 50 and 10, take in 10 but not 50; equal limits take in nothing.
bool inside_area(const Vec3& p, const float area[4]) {
  return (p.x >= area[0]) != (p.x >= area[2]) && (p.y >= area[1]) != (p.y >= area[3]);
}

}  // namespace

bool faces_viewer(const Vec3& rotated_normal) { return std::signbit(rotated_normal.z); }

void displace_mesh(Mesh& mesh, const uint32_t* texture, uint32_t excluded_colour, int32_t divisor,
                   bool facing_only) {
  if (divisor == 0) return;
  const float scale = static_cast<float>(divisor);
  for (uint32_t v = 0; v < mesh.vertex_count; ++v) {
    // compute_texture_coords keeps 0..511; clamped again so that no stored
    // coordinate reads outside the image.
    const MapCoords uv = mesh.texture_coords[v];
    const int u = std::min<int>(uv.u, texture_side - 1), t = std::min<int>(uv.v, texture_side - 1);
    const uint32_t texel = texture[t * texture_side + u];
    if ((texel & 0xFFFFFFu) == (excluded_colour & 0xFFFFFFu)) continue;
    if (facing_only && !faces_viewer(mesh.rotated_normals[v])) continue;
    const uint32_t sum = (texel & 0xFFu) + ((texel >> 8) & 0xFFu) + ((texel >> 16) & 0xFFu);
    // The sum runs from 0 to 765, so white with divisor 100 moves a vertex by 7.65; a negative
    // divisor moves it against the normal.
    const float d = static_cast<float>(sum) / scale;
    const Vec3 n = mesh.vertex_normals[v];
    Vec3& p = mesh.vertex_array[v];
    p = {p.x + d * n.x, p.y + d * n.y, p.z + d * n.z};
  }
}

bool subdivide_faces(Mesh& mesh, const Mat3& rotation_matrix, const float texture_area[4], bool facing_only,
                     uint16_t& merged_vertex_count, uint16_t& merged_face_count) {
  // A split adds at most three vertices and three faces per face, so 16000 of both grow to at most
  // 64000, which still fits the 16-bit counts and indices.
  if (mesh.vertex_count > subdivide_limit || mesh.face_count > subdivide_limit) return false;
  const uint32_t old_vertices = mesh.vertex_count;
  const uint32_t old_faces = mesh.face_count;

  std::vector<Vec3> screen(mesh.screen_vertices.data(), mesh.screen_vertices.data() + old_vertices);
  std::vector<bool> qualifies(old_vertices);
  for (uint32_t v = 0; v < old_vertices; ++v)
    qualifies[v] =
        inside_area(screen[v], texture_area) && (!facing_only || faces_viewer(mesh.rotated_normals[v]));

  // Midpoints by unordered edge: the table the faces on both sides share.
  std::unordered_map<uint32_t, uint16_t> midpoints;
  midpoints.reserve(3 * old_faces);
  auto midpoint = [&](uint16_t p, uint16_t q) {
    // The smaller index goes in the upper half, so 3, 7 and 7, 3 both give 196615 and find the
    // same midpoint.
    const uint32_t key = p < q ? (uint32_t{p} << 16) | q : (uint32_t{q} << 16) | p;
    // screen.size() is the index the new midpoint is about to take; for a known edge it is ignored
    // and the stored index stands.
    const auto [it, fresh] = midpoints.try_emplace(key, static_cast<uint16_t>(screen.size()));
    if (fresh) {
      const Vec3 a = screen[p], b = screen[q];
      screen.push_back({a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2, a.z + (b.z - a.z) / 2});
    }
    return it->second;
  };

  std::vector<Face> faces;
  faces.reserve(4 * old_faces);
  for (uint32_t f = 0; f < old_faces; ++f) {
    const Face face = mesh.face_array[f];
    // The range test must come first, since it guards the lookups in qualifies. Faces that fail
    // are copied unchanged.
    const bool split = face_in_range(face, old_vertices) && (qualifies[face.i0] || qualifies[face.i1] || qualifies[face.i2]);
    if (!split) {
      faces.push_back(face);
      continue;
    }
    const uint16_t a = face.i0, b = face.i1, c = face.i2;
    const uint16_t ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(a, c);
    // Three corner triangles and the middle one, all wound like the parent: a to ab runs the same
    // way as a to b.
    faces.push_back({ca, a, ab});
    faces.push_back({bc, ab, b});
    faces.push_back({ca, ab, bc});
    faces.push_back({bc, c, ca});
  }

  Mesh built;
  built.vertex_count = static_cast<uint16_t>(screen.size());
  built.face_count = static_cast<uint16_t>(faces.size());
  if (!allocate_mesh(built, AllocateMode::full)) return false;
  // Undoes the rotation alone; an offset or scale in the screen positions stays until prepare_mesh
  // fits the mesh to the unit cube.
  transform_points(screen.data(), built.vertex_array.data(), screen.size(), mat3_inverse(rotation_matrix));
  std::copy(faces.begin(), faces.end(), built.face_array.data());
  mesh = std::move(built);
  merged_vertex_count = 0;
  merged_face_count = 0;
  return true;
}

uint16_t remove_unused_vertices(Mesh& mesh, uint16_t& merged_vertex_count) {
  // One flag for every 16-bit value, so a face index beyond vertex_count still marks inside the
  // table.
  std::vector<bool> used(65536, false);
  for (uint32_t f = 0; f < mesh.face_count; ++f) {
    const Face face = mesh.face_array[f];
    used[face.i0] = used[face.i1] = used[face.i2] = true;
  }
  std::vector<uint16_t> new_index(mesh.vertex_count);
  // With 100 vertices of which 30 are merged this is 70; a merged count above vertex_count gives
  // 0.
  const uint32_t merged_start =
      mesh.vertex_count - std::min<uint32_t>(merged_vertex_count, mesh.vertex_count);
  uint16_t kept = 0, merged_kept = 0;
  for (uint32_t v = 0; v < mesh.vertex_count; ++v) {
    if (!used[v]) continue;
    if (v >= merged_start) ++merged_kept;
    new_index[v] = kept;
    // kept never exceeds v, so compacting in place overwrites no vertex still to be read. If 0, 2
    // and 3 of four are used, they become 0, 1 and 2.
    mesh.vertex_array[kept++] = mesh.vertex_array[v];
  }
  for (uint32_t f = 0; f < mesh.face_count; ++f) {
    Face& face = mesh.face_array[f];
    for (uint16_t* i : {&face.i0, &face.i1, &face.i2})
      if (*i < mesh.vertex_count) *i = new_index[*i];
  }
  // Set after the renumbering, because the range test there compares with the old count.
  mesh.vertex_count = kept;
  merged_vertex_count = merged_kept;
  return kept;
}

uint16_t remove_unused_vertices(Mesh& mesh) {
  uint16_t no_merge = 0;
  return remove_unused_vertices(mesh, no_merge);
}

}  // namespace brandlow
