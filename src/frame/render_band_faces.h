// Private to render_band: the face walk and the per-vertex inputs shared by
// the families of draw routines (render_band_*.cpp), whose routines the
// model table names (frame/drawing_models.h).
#pragma once

#include <algorithm>
#include <cstdint>

#include "frame/render_band.h"
#include "frame/vertex_inputs.h"
#include "raster/flat_gouraud.h"

namespace brandlow {

// The images of io/images.h are what the rasterizers address by texel_index.
static_assert(image_side == static_cast<uint32_t>(image_size) && image_index_mask + 1 == image_texels);

// Calls draw(v) with the vertex indices A, B, C of every selected face in
// order, skipping faces that name a vertex past vertex_count; none without
// the corner inputs, and none more once the frame is given up.
template <class DrawFace>
void for_each_face(const FrameTask& task, const FaceSelection& selection, DrawFace&& draw) {
  if (task.corner_inputs == nullptr) return;
  WalkStop stop(task.stop);
  for_each_selected_face(selection, task.face_count, [&](uint32_t f) {
    if (stop.next()) return;
    const Face& face = task.faces[f];
    if (!face_in_range(face, task.vertex_count)) return;
    const uint16_t v[3] = {face.i0, face.i1, face.i2};
    draw(v);
  });
}

inline void packed_points(const FrameTask& task, const uint16_t v[3], PackedPoint p[3]) {
  for (int k = 0; k < 3; ++k) p[k] = task.corner_inputs[v[k]].point;
}

// True when a triangle at p draws nothing in the band: the rows it covers
// (top row included, bottom row excluded) miss the band's rows, or, for
// the quadrant models, its columns miss the band's columns. The
// rasterizers make the same test on the same packed positions, so skipping
// such a face here changes no pixel; it saves the face's other inputs.
inline bool face_misses_band(const PackedPoint p[3], const Band& band, bool test_columns) {
  const int32_t y0 = packed_y(p[0]), y1 = packed_y(p[1]), y2 = packed_y(p[2]);
  if (std::max({y0, y1, y2}) <= band.first_row || std::min({y0, y1, y2}) >= band.row_limit) return true;
  if (!test_columns) return false;
  const int32_t x0 = packed_x(p[0]), x1 = packed_x(p[1]), x2 = packed_x(p[2]);
  return std::max({x0, x1, x2}) <= band.first_column || std::min({x0, x1, x2}) >= band.column_limit;
}

// Calls draw(v, p) with the vertex indices A, B, C and the packed positions
// of every selected face in order that can draw inside the band.
template <class DrawFace>
void for_each_face_in_band(const FrameTask& task, const Band& band, const FaceSelection& selection,
                           DrawFace&& draw) {
  const bool test_columns = model_info(task.model).split == BandSplit::quadrants;
  for_each_face(task, selection, [&](const uint16_t v[3]) {
    PackedPoint p[3];
    packed_points(task, v, p);
    if (face_misses_band(p, band, test_columns)) return;
    draw(v, p);
  });
}

inline void integer_depths(const FrameTask& task, const uint16_t v[3], int16_t depth[3]) {
  for (int k = 0; k < 3; ++k) depth[k] = task.corner_inputs[v[k]].shade.depth;
}

inline void float_depths(const FrameTask& task, const uint16_t v[3], float depth[3]) {
  for (int k = 0; k < 3; ++k) depth[k] = task.screen_vertices[v[k]].z;
}

// The pixel of a screen vertex inside the task's view (view_pixel).
inline bool view_pixel(const RasterTarget& target, const Vec3& s, int32_t& x, int32_t& y) {
  return view_pixel(s.x, s.y, target.width, target.height, x, y);
}

}  // namespace brandlow
