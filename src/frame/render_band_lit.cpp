/*
 * Draws faces for the models that light each pixel from the frame's light table. Each routine
 * looks up that table, and the texture map where it needs one, once before the walk.
 * for_each_lit_face then drops the faces that miss the band, gathers the rest into a LitCorners
 * and hands it to the routine's callback, which calls one rasterizer. The packed positions come
 * from the frame's corner inputs, so those must be made before any routine here runs.
 */
#include "frame/render_band_faces.h"
#include "raster/glass.h"
#include "raster/phong.h"

namespace brandlow {

namespace {

// Index k means the same vertex, v[k], in all four arrays; a change of corner order has to be made
// in each of them.
struct LitCorners {
  PackedPoint p[3];
  Vec3 normal[3];
  float depth[3];
  MapCoords uv[3];
};

// The per-pixel lit models take the corners' positions, normals, float
// depths and (textured) texture coordinates.
template <class DrawTriangle>
void for_each_lit_face(const FrameTask& task, const Band& band, const FaceSelection& selection, bool textured,
                       DrawTriangle&& draw) {
  for_each_face_in_band(task, band, selection, [&](const uint16_t v[3], const PackedPoint p[3]) {
    LitCorners c;
    std::copy_n(p, 3, c.p);
    // These are the unrounded screen z values, not the 16-bit depths kept in the corner inputs.
    float_depths(task, v, c.depth);
    for (int k = 0; k < 3; ++k) {
      c.normal[k] = task.rotated_normals[v[k]];
      // With textured false, texture_coords is not read and uv is filled with a default value,
      // which the untextured callbacks do not pass on.
      c.uv[k] = textured ? task.texture_coords[v[k]] : MapCoords{};
    }
    draw(c);
  });
}

}  // namespace

void draw_phong_faces(const FrameTask& task, const Band& band, const FaceSelection& selection) {
  // The table is dereferenced before the walk starts, so pixel_lights must be set even when the
  // selection holds no face.
  const PixelLightTable& lights = *task.pixel_lights;
  for_each_lit_face(task, band, selection, false, [&](const LitCorners& c) {
    draw_phong_triangle(task.target, band, c.p, c.normal, c.depth, lights);
  });
}

void draw_phong_textured_faces(const FrameTask& task, const Band& band, const FaceSelection& selection) {
  const PixelLightTable& lights = *task.pixel_lights;
  const uint32_t* texture = task.images->texture_map;
  for_each_lit_face(task, band, selection, true, [&](const LitCorners& c) {
    draw_phong_textured_triangle(task.target, band, c.p, c.normal, c.depth, c.uv, texture, lights);
  });
}

void draw_glass_faces(const FrameTask& task, const Band& band, const FaceSelection& selection) {
  const PixelLightTable& lights = *task.pixel_lights;
  for_each_lit_face(task, band, selection, false, [&](const LitCorners& c) {
    draw_glass_triangle(task.target, band, c.p, c.normal, c.depth, lights);
  });
}

void draw_glass_textured_faces(const FrameTask& task, const Band& band, const FaceSelection& selection) {
  const PixelLightTable& lights = *task.pixel_lights;
  const uint32_t* texture = task.images->texture_map;
  for_each_lit_face(task, band, selection, true, [&](const LitCorners& c) {
    draw_glass_textured_triangle(task.target, band, c.p, c.normal, c.depth, c.uv, texture, lights);
  });
}

void draw_weighted_faces(const FrameTask& task, const Band& band, const FaceSelection& selection) {
  const PixelLightTable& lights = *task.pixel_lights;
  const uint32_t* texture = task.images->texture_map;
  for_each_lit_face(task, band, selection, true, [&](const LitCorners& c) {
    draw_weighted_triangle(task.target, band, c.p, c.normal, c.depth, c.uv, texture, lights);
  });
}

}  // namespace brandlow
