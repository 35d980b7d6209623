// Whole-mesh edits of the object as last drawn: displacement along the
// normals by the texture, subdivision of the faces inside the texture area,
// and removal of the vertices no face uses.
//
// Order of calls: a frame has been drawn with the current mesh (screen
// vertices and rotated normals are current); run one edit; then
// prepare_mesh (subdivide_faces sizes the derived arrays itself, so
// prepare_mesh may follow directly).
#pragma once

#include <cstdint>

#include "common/vec.h"
#include "geometry/mesh.h"

namespace brandlow {

inline constexpr int subdivide_limit = 16000;  // more vertices or faces: no subdivision

// A vertex faces the viewer when the z of its rotated normal has the sign
// bit set (-0.0 does, +0.0 does not).
bool faces_viewer(const Vec3& rotated_normal);

// Moves every vertex whose texel (at its texture coordinates, clamped into
// the image) is not excluded_colour in its low 24 bits by
// (blue + green + red) / divisor along its vertex normal; with facing_only
// ("posi") only vertices facing the viewer. A divisor of 0 moves nothing.
void displace_mesh(Mesh& mesh, const uint32_t* texture, uint32_t excluded_colour, int32_t divisor,
                   bool facing_only);

// Splits into four every face with a corner inside the texture area
// (x0, y0, x1, y1 in view pixels, corners in either order) that, with
// facing_only, faces the viewer; the midpoint of an edge is shared by the
// faces on both sides. Vertices are mapped back from the screen through the
// inverse of the rotation. Returns false and changes nothing when either
// count is above subdivide_limit or memory is refused. A merged object is
// baked in by the map back and its vertices stop being the last ones, so the
// merged counts are cleared when the mesh is subdivided.
bool subdivide_faces(Mesh& mesh, const Mat3& rotation_matrix, const float texture_area[4], bool facing_only,
                     uint16_t& merged_vertex_count, uint16_t& merged_face_count);

// Drops the vertices no face names, keeping the order of the others, and
// renumbers the faces; sets and returns the new vertex_count.
uint16_t remove_unused_vertices(Mesh& mesh);
// The same, keeping merged_vertex_count (the merged object's vertices at the
// end of the array) equal to the number of its vertices that stay.
uint16_t remove_unused_vertices(Mesh& mesh, uint16_t& merged_vertex_count);

}  // namespace brandlow
