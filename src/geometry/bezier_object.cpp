/*
 * Copies the built-in patch tables into a Teaset and turns a chosen set of it into a finished
 * mesh. init_teaset has to run first, because build_bezier_object reads its patches from the
 * Teaset. The build fits the control points, tessellates patch after patch into one shared vertex
 * and face array, welds the result, and then derives normals, texture coordinates and edges.
 */
#include <utility>

#include "geometry/bezier.h"
#include "geometry/mesh_prepare.h"
#include "geometry/teaset_data.h"
#include "geometry/vector_ops.h"

namespace brandlow {
namespace {

constexpr int bezier_steps = 8;
constexpr int patch_vertices = (bezier_steps + 1) * (bezier_steps + 1);
constexpr int patch_faces = 2 * bezier_steps * bezier_steps;
constexpr uint16_t bezier_storage_count = 32768;  // holds any of the three sets
// A patch gives 9 * 9 = 81 vertices and 2 * 8 * 8 = 128 faces, so 32 patches need 2592 and 4096.
static_assert(32 * patch_vertices <= bezier_storage_count && 32 * patch_faces <= bezier_storage_count);

}  // namespace

void init_teaset(Teaset& teaset) {
  for (int s = 0; s < teaset_set_count; ++s) {
    const TeasetSource& source = teaset_sources[s];
    BezierPatchSet& set = teaset.set[s];
    set.patch_count = source.patch_count;
    set.point_count = source.point_count;
    // The source tables count points from 1. An entry of 0 would wrap to 65535, which the bounds
    // test in the build catches.
    for (int i = 0; i < source.patch_count * 16; ++i)
      set.indices[i] = static_cast<uint16_t>(source.indices[i] - 1);
    for (int p = 0; p < source.point_count; ++p)
      set.points[p] = {source.points[p][0], source.points[p][1], source.points[p][2]};
  }
}

bool build_bezier_object(Mesh& mesh, Teaset& teaset, BezierSelection& selection, int set, float tolerance,
                         uint8_t mapping) {
  // Sets are numbered from 1; a number out of range returns before anything is changed.
  if (set < 1 || set > teaset_set_count) return false;
  BezierPatchSet& patches = teaset.set[set - 1];

  // Built aside and swapped in, so a refused allocation keeps the old object.
  Mesh built;
  built.vertex_count = bezier_storage_count;
  built.face_count = bezier_storage_count;
  if (!allocate_mesh(built, AllocateMode::full)) return false;

  // Assigned after the allocation has succeeded, so a refusal leaves the selection alone as well.
  selection.bezier_indices = patches.indices;
  selection.bezier_points = patches.points;
  selection.bezier_patch_count = patches.patch_count;
  selection.bezier_point_count = patches.point_count;

  fit_to_unit_cube(patches.points, patches.point_count);

  uint16_t vertex_count = 0, face_count = 0;
  for (int p = 0; p < patches.patch_count; ++p) {
    Vec3 control[16];
    for (int k = 0; k < 16; ++k) {
      const uint16_t index = patches.indices[16 * p + k];
      // An index past the set's points yields the default Vec3 instead of a read out of bounds.
      control[k] = index < patches.point_count ? patches.points[index] : Vec3{};
    }
    Face* faces = built.face_array.data() + face_count;
    const TessellationCounts counts = tessellate_patch(control, bezier_steps, bezier_steps,
                                                       built.vertex_array.data() + vertex_count, faces);
    // tessellate_patch numbers vertices from 0, so the second patch is shifted by 81. This must
    // precede the advance of vertex_count.
    offset_faces(faces, counts.face_count, vertex_count);
    vertex_count = static_cast<uint16_t>(vertex_count + counts.vertex_count);
    face_count = static_cast<uint16_t>(face_count + counts.face_count);
  }
  // The counts drop from the allocated capacity to what was filled before the weld, which takes
  // its ranges from them.
  built.vertex_count = vertex_count;
  built.face_count = face_count;

  // The weld renumbers vertices and faces, so it comes before everything computed from those
  // indices.
  weld_vertices(built, tolerance);
  compute_face_normals(built);
  compute_vertex_normals(built);
  compute_texture_coords(built, mapping);
  built.edge_count = build_edge_list(built.face_array.data(), built.face_count, built.edge_list.data());
  mesh = std::move(built);
  return true;
}

}  // namespace brandlow
