/*
 * Draws faces for the models that look up images through per-vertex map coordinates. One walk,
 * for_each_mapped_face, skips faces outside the band and fills a MappedCorners with both
 * coordinate sets. Each routine then passes on only the coordinates and images its rasterizer
 * takes. The environment coordinates and integer depths are read from the corner inputs made once
 * per frame, while the texture coordinates come straight from the task.
 */
#include "frame/render_band_faces.h"
#include "raster/bump.h"
#include "raster/mapped.h"

namespace brandlow {

namespace {

struct MappedCorners {
  PackedPoint p[3];
  int16_t depth[3];
  MapCoords env[3];  // E, from the normals
  MapCoords tex[3];  // T
  // Filled only when the walk runs with shaded true; a callback of the unshaded walk must not read
  // it.
  GouraudVertex shade[3];
};

// The mapped models' corners: positions, integer depths, environment and
// texture coordinates, and (`shaded`) the shade colours with the depth.
template <bool shaded = false, class DrawTriangle>
void for_each_mapped_face(const FrameTask& task, const Band& band, const FaceSelection& selection,
                          DrawTriangle&& draw) {
  for_each_face_in_band(task, band, selection, [&](const uint16_t v[3], const PackedPoint p[3]) {
    MappedCorners c;
    std::copy_n(p, 3, c.p);
    integer_depths(task, v, c.depth);
    for (int k = 0; k < 3; ++k) {
      const CornerInputs& inputs = task.corner_inputs[v[k]];
      // A normal with x = 0 and y = 0.5 has E = (255, 382): 255 * 0 + 255 is 255, and 382.5 rounds
      // to the even 382. For a model whose row does not name this input the value may be left from
      // an earlier frame, so its routine must not pass env on.
      c.env[k] = inputs.environment;
      // Read for every model drawn here, even one that uses only env, so texture_coords must cover
      // all vertices of the mesh.
      c.tex[k] = task.texture_coords[v[k]];
      // Decided at compile time, so the unshaded walks carry no test or copy per corner.
      if constexpr (shaded) c.shade[k] = inputs.shade;
    }
    draw(c);
  });
}

}  // namespace

void draw_environment_mapped_faces(const FrameTask& task, const Band& band, const FaceSelection& selection) {
  const RasterTarget& t = task.target;
  const Images& images = *task.images;
  for_each_mapped_face(task, band, selection, [&](const MappedCorners& c) {
    // The same rasterizer serves the texture-mapped model; only the coordinates and the image
    // differ, and the two must be changed as a pair.
    draw_mapped_triangle(t, band, c.p, c.depth, c.env, images.environment_map);
  });
}

void draw_bump_faces(const FrameTask& task, const Band& band, const FaceSelection& selection) {
  const RasterTarget& t = task.target;
  const Images& images = *task.images;
  for_each_mapped_face(task, band, selection, [&](const MappedCorners& c) {
    draw_bump_triangle(t, band, c.p, c.depth, c.env, c.tex, images.environment_map, images.bump_map);
  });
}

void draw_texture_mapped_faces(const FrameTask& task, const Band& band, const FaceSelection& selection) {
  const RasterTarget& t = task.target;
  const Images& images = *task.images;
  for_each_mapped_face(task, band, selection, [&](const MappedCorners& c) {
    draw_mapped_triangle(t, band, c.p, c.depth, c.tex, images.texture_map);
  });
}

void draw_gouraud_textured_faces(const FrameTask& task, const Band& band, const FaceSelection& selection) {
  const RasterTarget& t = task.target;
  const Images& images = *task.images;
  for_each_mapped_face<true>(task, band, selection, [&](const MappedCorners& c) {
    // c.depth is not passed, because each GouraudVertex already carries the corner's integer depth
    // beside its colour.
    draw_gouraud_textured_triangle(t, band, c.p, c.shade, c.tex, images.texture_map);
  });
}

void draw_double_mapped_faces(const FrameTask& task, const Band& band, const FaceSelection& selection) {
  const RasterTarget& t = task.target;
  const Images& images = *task.images;
  for_each_mapped_face(task, band, selection, [&](const MappedCorners& c) {
    draw_double_mapped_triangle(t, band, c.p, c.depth, c.env, c.tex, images.environment_map,
                                images.texture_map);
  });
}

void draw_bump_textured_faces(const FrameTask& task, const Band& band, const FaceSelection& selection) {
  const RasterTarget& t = task.target;
  const Images& images = *task.images;
  for_each_mapped_face(task, band, selection, [&](const MappedCorners& c) {
    draw_bump_textured_triangle(t, band, c.p, c.depth, c.env, c.tex, images.environment_map, images.bump_map,
                                images.texture_map);
  });
}

}  // namespace brandlow
