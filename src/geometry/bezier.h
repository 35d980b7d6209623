// The three Newell patch sets, the selection the frame pipeline reads, and
// the Bezier object built from a set: each patch tessellated 8 x 8, then the
// seams welded.
//
// Order of calls: init_teaset once at start-up (indices made 0-based), then
// build_bezier_object whenever a set is chosen. tessellate_patch and
// weld_vertices are the two steps, usable on their own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/vec.h"
#include "geometry/mesh.h"

namespace brandlow {

// One patch set, in working form: indices made 0-based once at start-up,
// control points fitted into the unit cube in place when the set is chosen.
struct BezierPatchSet {
  uint16_t patch_count = 0;
  uint16_t point_count = 0;
  uint16_t indices[32 * 16] = {};  // 16 per patch, row-major 4 x 4
  Vec3 points[306 + 1] = {};       // one spare record for 16-byte loads
};

struct Teaset {
  BezierPatchSet set[3];  // teapot, teacup, teaspoon
};

struct BezierSelection {
  const uint16_t* bezier_indices = nullptr;
  const Vec3* bezier_points = nullptr;
  uint16_t bezier_patch_count = 0;
  uint16_t bezier_point_count = 0;
};

// Weld tolerances of the "set ap tol" values 0, 1, 2.
inline constexpr float weld_tolerances[3] = {0.009f, 0.0009f, 0.00009f};

// Copies the built-in tables into the working copies, indices made 0-based.
void init_teaset(Teaset& teaset);

struct TessellationCounts {
  std::size_t vertex_count = 0;
  std::size_t face_count = 0;
};

// P[4 r + c] is row r, column c. Writes (n_outer + 1)(n_inner + 1) vertices
// and 2 n_outer n_inner faces, indices counted from the first vertex. The
// parameter steps are the estimated reciprocals of n_outer and n_inner, added
// up, so the last samples fall slightly short of the patch border. Counts
// below 1 write nothing.
// The weights of u combine each row's four points once per outer step, in
// SSE (x, y, z in one vector).
TessellationCounts tessellate_patch(const Vec3 P[16], int n_outer, int n_inner, Vec3* vertices, Face* faces);
// The scalar twin, with the same operation order (the same bits).
TessellationCounts tessellate_patch_scalar(const Vec3 P[16], int n_outer, int n_inner, Vec3* vertices,
                                           Face* faces);

// Merges every earlier vertex lying within (w - t, w + t] of vertex w on all
// three axes into w (so chains merge into the last vertex of the chain),
// keeps the survivors' own positions in index order and renumbers the faces;
// faces are kept, also those whose corners merged. Changes vertex_count.
// About linear time (a grid of cells a little wider than t); the result is
// that of comparing every pair. Non-finite positions never merge.
void weld_vertices(Mesh& mesh, float t);
void weld_vertices(Vec3* vertices, uint16_t& vertex_count, Face* faces, std::size_t face_count, float t);

// Builds the Bezier object of "bezier sr." value set (1 teapot, 2 teacup,
// 3 teaspoon): points the selection at the set, fits the set's control points
// into the unit cube in place, tessellates every patch 8 x 8, welds with
// tolerance, then computes normals, texture coordinates (mapping is the
// "tex. mapp." value) and the edge list; the mesh is not fitted again.
// Returns false, with mesh and selection untouched, for another set value or
// when memory is refused.
bool build_bezier_object(Mesh& mesh, Teaset& teaset, BezierSelection& selection, int set, float tolerance,
                         uint8_t mapping);

}  // namespace brandlow
