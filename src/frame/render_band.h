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

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "common/vec.h"
#include "draw2d/draw_context.h"
#include "frame/drawing_models.h"
#include "frame/face_selection.h"
#include "frame/frame_stop.h"
#include "frame/vertex_inputs.h"
#include "geometry/mesh.h"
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

// The row chunks' scratch is 4 x chunk_scratch_words words: the binned
// faces of the four bands (max_mesh_count words each), then one slot of
// drawer_depth_words per drawer (the four workers, then the calling
// thread) for the depth cells of the chunk it draws. A slot holds the rows
// of a chunk at the target's pitch (ChunkDepths).
inline constexpr int max_drawers = 5;
inline constexpr std::size_t drawer_depth_words = 131072;  // 512 KiB, 16-byte aligned slots
inline constexpr std::size_t chunk_scratch_words = max_mesh_count + max_drawers * drawer_depth_words / 4;
static_assert(max_drawers * drawer_depth_words % 4 == 0 && max_mesh_count % 2 == 0,
              "the slots start 16-byte aligned after the bins");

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
  // 4 x chunk_scratch_words, 16-byte aligned, for the row chunks; without
  // it each band is drawn as one chunk.
  uint32_t* chunk_scratch = nullptr;
  // Whether the target's depth buffer holds the frame's depths when the
  // faces are drawn (tests read them). Otherwise a drawer keeps the depth
  // cells of a chunk that clears its own depth in its slot of the scratch
  // alone, where they stay in its cache, and the buffer is not written.
  bool keep_depths = true;
  // The frame may be given up (frame_stop.h): the drawers then claim no
  // more chunks and walk no more faces or edges. None: never.
  FrameStop* stop = nullptr;

  float light_position[3] = {0, 0, 0};
  Light light0{};  // colours of model 0
  const Images* images = nullptr;
  const PixelLightTable* pixel_lights = nullptr;
  uint32_t line_colour = 0x0000FF00;  // model 13
};

// Whether a walk of faces or edges is to end here: asked every 64 items,
// and once true it stays true for the walk.
class WalkStop {
 public:
  explicit WalkStop(FrameStop* stop) : stop_(stop) {}
  bool next() {
    if (stop_ == nullptr || stopped_) return stopped_;
    if ((count_++ & 63) == 0) stopped_ = stop_->given_up();
    return stopped_;
  }

 private:
  FrameStop* stop_;
  uint32_t count_ = 0;
  bool stopped_ = false;
};

// The 2D kit's context for the target's picture, in `colour`.
inline DrawContext view_drawing(const RasterTarget& target, uint32_t colour) {
  return DrawContext{target.frame_buffer, static_cast<uint32_t>(target.pitch), colour,
                     static_cast<uint32_t>(target.height), static_cast<uint32_t>(target.width)};
}

// The band of worker k (0..3) for a split over a width x height view.
Band band_of(BandSplit split, int k, int32_t width, int32_t height);

// The clears of `setup` (colour, depth; not the pre-pass) over the pixels of
// `area` within the target, row by row.
void clear_area(const RasterTarget& target, const Band& area, const BandSetup& setup);

// Applies task.setup to the pixels of `area` (rows, then columns), the
// depth pre-pass over the selected faces.
void set_up_band(const FrameTask& task, const Band& area, const FaceSelection& selection = {});

// Fills task.corner_inputs for every vertex with the corner inputs that the
// model's row names; dispatch_faces calls it once before any band is drawn.
void prepare_corner_inputs(const FrameTask& task);

// Draws the task's model inside `band`. A task without an array that the
// model's row names (normals, texture coordinates, images, pixel lights)
// draws nothing.
void render_band(const FrameTask& task, const Band& band, const FaceSelection& selection = {});

// Row chunks: a band that sets itself up is drawn in chunks of rows whose
// colour and depth fit in the L2 cache, each chunk set up (set_up_band)
// just before its faces are drawn (render_band). A band's faces are binned
// by chunk once; a chunk draws those reaching into it in face order, and
// every face walks a chunk's rows as it walks them over the whole band, so
// the pixels are those of one set_up_band and render_band per band. Any
// drawer (a worker, or the main thread while the workers run) may draw any
// unclaimed chunk: one that has finished its own band takes chunks of the
// others, so a worker that waits for a processor does not hold the frame
// back.
struct ChunkedBand {
  static constexpr int unbinned = 0, binning = 1, binned = 2;

  Band band;  // drawn
  Band area;  // set up: the band and, for the last band, any row below the split; within the target
  uint32_t* entries = nullptr;  // room for face_count binned faces
  std::atomic<int> state{unbinned};
  std::atomic<int32_t> next_chunk{0};
  // Written by the worker that bins the band, read after `state` is binned.
  int32_t chunk_rows = 0, chunks = 0;
  uint32_t count = 0;
};

// True when the task's bands are drawn in chunks: it sets them up, it has
// the chunk scratch, at most max_mesh_count faces, and its model splits
// the view.
bool draws_in_chunks(const FrameTask& task);

// A drawer's own depth cells: `count` 16-byte aligned words (none without
// the chunk scratch). A chunk that clears its depth and whose rows fit is
// set up and drawn on these cells, then copied back to the target's depth
// buffer only when the task keeps its depths; other chunks use the buffer.
struct ChunkDepths {
  uint32_t* words = nullptr;
  std::size_t count = 0;
};

// The slot of drawer d (worker d, or the calling thread at d = max_drawers - 1).
ChunkDepths chunk_depths_of(const FrameTask& task, int drawer);

// A drawer's part: the chunks of band k, then any chunks left of the other
// bands, in order k + 1, k + 2, ..., until none is left to claim, each on
// the drawer's own depth cells where it can. Worker k starts at band k.
void draw_chunked_bands(const FrameTask& task, ChunkedBand* bands, int band_count, int k,
                        const ChunkDepths& depths = {});

}  // namespace brandlow
