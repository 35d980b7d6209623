// Preparation of the current object: the unit-cube fit and everything that
// is derived from positions and faces (normals, texture coordinates, edges).
//
// prepare_mesh runs, in order: fit_to_unit_cube, compute_face_normals,
// compute_vertex_normals, compute_texture_coords, build_edge_list. Builders
// that skip a step call the others themselves in that same order, because
// each step reads what the previous one wrote. Storage must already hold the
// counts (allocate_mesh) and every face index must be below vertex_count.
//
// Degenerate cases get a defined value instead of NaN: a face of zero area,
// a vertex that no face with area uses and a vertex whose face normals
// cancel all get the normal degenerate_normal, which faces the viewer
// (smaller depth is nearer).
#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/mesh.h"

namespace brandlow {

inline constexpr Vec3 degenerate_normal = {0, 0, -1};

// The "tex. mapp." values.
enum class TextureMapping : uint8_t { plane_xy = 0, plane_xz = 1, plane_yz = 2, sphere = 3 };

void prepare_mesh(Mesh& mesh, uint8_t texture_mapping);

// normalize((V[i1] - V[i0]) x (V[i2] - V[i1])) of one face; (0, 0, 0) when
// the face has no area (coinciding or collinear corners, a repeated index).
Vec3 face_normal_of(const Vec3* vertices, const Face& face);

// face_normal_of per face, degenerate_normal for a face without area.
void compute_face_normals(Mesh& mesh);
void compute_face_normals(const Vec3* vertices, const Face* faces, std::size_t face_count,
                          Vec3* face_normals);

// Per vertex: the mean of the normals of the faces with area that name it,
// summed in face order, then normalised; a face without area contributes
// nothing (decided from the positions). Linear time; bit for bit the result
// of scanning all faces for every vertex.
void compute_vertex_normals(Mesh& mesh);
void compute_vertex_normals(const Vec3* vertices, const Face* faces, std::size_t face_count,
                            const Vec3* face_normals, std::size_t vertex_count, Vec3* vertex_normals);

// Planar: u = 256 a + 256, v = 256 b + 256 from the two coordinates the
// mapping names (p.xy: x, y; p.xz: y, z; p.yz: z, y); spherical: longitude
// and latitude. Rounded to nearest-even and clamped to the texel range
// 0..511 (a coordinate of exactly 1 would otherwise give 512). Mapping
// values above 3 are treated as spherical.
void compute_texture_coords(Mesh& mesh, uint8_t texture_mapping);
MapCoords texture_coords_of(const Vec3& p, uint8_t texture_mapping);

// Every undirected edge once, in the direction of the first face that has
// it, in order of first appearance; each face contributes (i0, i1), (i1, i2),
// (i2, i0). `list` must hold 3 * face_count entries. Returns the count.
// Linear time; the same list as the pairwise search over earlier entries.
uint32_t build_edge_list(const Face* faces, std::size_t face_count, Edge* list);

// The first slot build_edge_list tries for the undirected edge key
// (low index << 16 | high index) in a table of 2^table_bits slots
// (4 <= table_bits <= 32).
std::size_t edge_slot(uint32_t key, unsigned table_bits);

}  // namespace brandlow
