// Drawing the faces, edges or nodes of one band of the view in the current
// drawing model. render_band walks every face (or edge, or vertex) in
// order, prepares the values the model's rasterizer takes and calls it with
// the band; the rasterizer writes only inside the band, so bands drawn by
// different threads share no pixel.
//
// A worker receives a FrameTask (pointers into the mesh, the per-frame
// arrays, the images and the target) and its Band; it never sees App.
// Faces or edges that index past vertex_count are skipped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/drawing_models.h"
#include "frame/vertex_inputs.h"
#include "geometry/mesh.h"
#include "geometry/vec.h"
#include "io/images.h"
#include "io/lights.h"
#include "raster/pixel_lights.h"
#include "raster/raster.h"

namespace brandlow {

// What a band does just before it draws: clears with ordinary stores, so
// that the lines it draws on next are already in the cache, then the
// model's depth pre-pass over its own pixels. The clears are off for what
// the main thread cleared before the floor pass.
struct BandSetup {
  bool colour = false;  // frame pixels to 0
  bool depth = false;   // every depth word to depth_value
  uint32_t depth_value = 0;
  uint32_t depth_layers = 1;  // 32-bit depth words per pixel
  bool depth_pre_pass = false;  // the nearest or four nearest depths (models 17-19)
};

// The faces a band draws, in face order: face index in the high 16 bits of
// each of `count` entries; every face when entries is null.
struct FaceSelection {
  const uint32_t* entries = nullptr;
  uint32_t count = 0;
};

// Words of scratch one worker needs to draw its band in row chunks.
inline constexpr std::size_t chunk_scratch_words = 4 * std::size_t{max_mesh_count} + 520;

struct FrameTask {
  RasterTarget target;
  BandSetup setup;
  DrawingModel model = default_drawing_model;

  const Face* faces = nullptr;
  uint32_t face_count = 0;
  const Edge* edges = nullptr;
  uint32_t edge_count = 0;
  const Vec3* screen_vertices = nullptr;  // centred, drag offset applied
  const Vec3* rotated_normals = nullptr;
  const MapCoords* texture_coords = nullptr;
  uint32_t vertex_count = 0;
  // Room for vertex_count records, filled by prepare_corner_inputs; the
  // face models draw nothing without it.
  CornerInputs* corner_inputs = nullptr;
  // chunk_scratch_words per worker (four), for the row chunks; without it
  // each band is drawn as one chunk.
  uint32_t* chunk_scratch = nullptr;

  float light_position[3] = {0, 0, 0};
  Light light0{};  // colours of model 0
  const Images* images = nullptr;
  const PixelLightTable* pixel_lights = nullptr;
  uint32_t line_colour = 0x0000FF00;  // model 13
};

// The band of worker k (0..3) for a split over a width x height view.
Band band_of(BandSplit split, int k, int32_t width, int32_t height);

// Applies task.setup to the pixels of `area` (rows, then columns), the
// depth pre-pass over the selected faces.
void set_up_band(const FrameTask& task, const Band& area, const FaceSelection& selection = {});

// Fills task.corner_inputs for every vertex with what the task's model
// reads; dispatch_faces calls it once before any band is drawn.
void prepare_corner_inputs(const FrameTask& task);

// Draws the task's model inside `band`.
void render_band(const FrameTask& task, const Band& band, const FaceSelection& selection = {});

// What worker k does: set_up_band over `area` (the band, and for the last
// band any row below the split) and render_band over `band`, in chunks of
// rows whose colour and depth fit in the L2 cache, each chunk set up just
// before it is drawn. The faces are binned by row chunk once; within a
// chunk they keep the face order and every face walks its rows as over the
// whole band, so the pixels are those of one set_up_band and render_band.
void set_up_and_render_band(const FrameTask& task, const Band& band, const Band& area, int k);

}  // namespace brandlow
