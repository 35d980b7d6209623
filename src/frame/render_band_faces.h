// Private to render_band: the face walk and the per-vertex inputs shared by
// the triangle families, and one drawing routine per rasterizer family.
#pragma once

#include <cstdint>

#include "frame/render_band.h"
#include "frame/vertex_inputs.h"
#include "raster/flat_gouraud.h"

namespace brandlow {

// The images of io/images.h are what the rasterizers address by texel_index.
static_assert(image_side == static_cast<uint32_t>(image_size) && image_index_mask + 1 == image_texels);

// Calls draw(v) with the vertex indices A, B, C of every face in order,
// skipping faces that name a vertex past vertex_count.
template <class DrawFace>
void for_each_face(const FrameTask& task, DrawFace&& draw) {
  for (uint32_t f = 0; f < task.face_count; ++f) {
    const Face& face = task.faces[f];
    if (!face_in_range(face, task.vertex_count)) continue;
    const uint16_t v[3] = {face.i0, face.i1, face.i2};
    draw(v);
  }
}

inline void packed_points(const FrameTask& task, const uint16_t v[3], PackedPoint p[3]) {
  for (int k = 0; k < 3; ++k) p[k] = pack_point(task.screen_vertices[v[k]].x, task.screen_vertices[v[k]].y);
}

inline void integer_depths(const FrameTask& task, const uint16_t v[3], int16_t depth[3]) {
  for (int k = 0; k < 3; ++k) depth[k] = integer_depth(task.screen_vertices[v[k]].z);
}

inline void float_depths(const FrameTask& task, const uint16_t v[3], float depth[3]) {
  for (int k = 0; k < 3; ++k) depth[k] = task.screen_vertices[v[k]].z;
}

// The pixel of a screen vertex inside the task's view (view_pixel).
inline bool view_pixel(const RasterTarget& target, const Vec3& s, int32_t& x, int32_t& y) {
  return view_pixel(s.x, s.y, target.width, target.height, x, y);
}

// Models 0, 1, 2 and 10.
void draw_shaded_faces(const FrameTask& task, const Band& band);

// Models 3 to 8.
void draw_mapped_faces(const FrameTask& task, const Band& band);

// Models 9, 11, 12 and 13, over the whole view.
void draw_edges(const FrameTask& task);

// Models 15 to 19.
void draw_lit_faces(const FrameTask& task, const Band& band);

}  // namespace brandlow
