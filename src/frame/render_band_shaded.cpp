/*
 * Draws faces coloured from shade values alone, without texture coordinates. The spot-lit and
 * Gouraud routines pass one colour per corner, taken from the corner inputs, to the same
 * rasterizer; the two flat routines work out a single colour per face from the rotated normals.
 */
#include "frame/render_band_faces.h"

namespace brandlow {

namespace {

uint32_t face_colour(const FrameTask& task, const uint16_t v[3]) {
  const Vec3* n = task.rotated_normals;
  return face_shade_colour(task.images->shade_map, n[v[0]], n[v[1]], n[v[2]]);
}

}  // namespace

void draw_spot_lit_faces(const FrameTask& task, const Band& band, const FaceSelection& selection) {
  // The walk's positions go unused because spot_lit_corners fetches them again in reverse: for v =
  // (4, 7, 9), p[0] and g[0] belong to vertex 9.
  for_each_face_in_band(task, band, selection, [&](const uint16_t v[3], const PackedPoint*) {
    PackedPoint p[3];
    GouraudVertex g[3];
    spot_lit_corners(task.corner_inputs, v, p, g);
    draw_gouraud_triangle(task.target, band, p, g);
  });
}

void draw_gouraud_faces(const FrameTask& task, const Band& band, const FaceSelection& selection) {
  for_each_face_in_band(task, band, selection, [&](const uint16_t v[3], const PackedPoint p[3]) {
    GouraudVertex g[3];
    for (int k = 0; k < 3; ++k) g[k] = task.corner_inputs[v[k]].shade;
    draw_gouraud_triangle(task.target, band, p, g);
  });
}

void draw_flat_faces(const FrameTask& task, const Band& band, const FaceSelection& selection) {
  for_each_face_in_band(task, band, selection, [&](const uint16_t v[3], const PackedPoint p[3]) {
    int16_t depth[3];
    integer_depths(task, v, depth);
    // The colour is looked up only here, after the band test, so skipped faces cost no lookup.
    draw_flat_triangle(task.target, band, p, depth, face_colour(task, v));
  });
}

// The float-depth flat rasterizer takes no band: it draws every row of the view.
void draw_flat_float_faces(const FrameTask& task, const Band&, const FaceSelection&) {
  // The walk without the band test is needed: that test would drop faces outside the band which
  // this rasterizer still has to draw.
  for_each_face(task, FaceSelection{}, [&](const uint16_t v[3]) {
    PackedPoint p[3];
    float depth[3];
    packed_points(task, v, p);
    float_depths(task, v, depth);
    draw_flat_triangle_float(task.target, p, depth, face_colour(task, v));
  });
}

}  // namespace brandlow
