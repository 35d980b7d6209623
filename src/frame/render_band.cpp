#include "frame/render_band.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "draw2d/fill_words.h"
#include "frame/passes.h"
#include "frame/render_band_faces.h"

namespace brandlow {

Band band_of(BandSplit split, int k, int32_t width, int32_t height) {
  const int32_t half_h = height / 2;
  const int32_t half_w = width / 2;
  switch (split) {
    case BandSplit::halves:
      return Band{k * half_h, (k + 1) * half_h, 0, width};
    case BandSplit::quadrants: {
      // Quadrants are numbered row by row: k = 2 gives row 1, column 0, the lower left one.
      const int32_t row = k / 2, column = k % 2;
      // The lower and right quadrants run to the full size, so they take the odd row or column:
      // width 641 splits into columns 0..319 and 320..640.
      return Band{row * half_h, row == 0 ? half_h : height, column * half_w, column == 0 ? half_w : width};
    }
    case BandSplit::whole_view:
      break;
  }
  return Band{0, height, 0, width};
}

void clear_area(const RasterTarget& t, const Band& area, const BandSetup& setup) {
  const Band a = band_within(t, area);
  if (a.first_row >= a.row_limit || a.first_column >= a.column_limit) return;
  const size_t columns = static_cast<size_t>(a.column_limit - a.first_column);
  // Row by row: the columns past the view's width belong to others, and
  // each run stays far below the streaming size of fill_words.
  for (int32_t y = a.first_row; y < a.row_limit && (setup.colour || setup.depth); ++y) {
    const size_t first = row_offset(t, y) + static_cast<size_t>(a.first_column);
    if (setup.colour) fill_words(t.frame_buffer + first, columns, 0);
    if (setup.depth) {
      fill_words(depth_words(t, first, setup.depth_layers), columns * setup.depth_layers, setup.depth_value);
    }
  }
}

void set_up_band(const FrameTask& task, const Band& area, const FaceSelection& selection) {
  const BandSetup& setup = task.setup;
  const RasterTarget& t = task.target;
  const Band a = band_within(t, area);
  if (a.first_row >= a.row_limit || a.first_column >= a.column_limit) return;
  clear_area(t, a, setup);
  if (!setup.depth_pre_pass || task.screen_vertices == nullptr || task.faces == nullptr) return;
  const PassMesh mesh{task.screen_vertices, task.vertex_count, task.faces, task.face_count, selection};
  switch (model_info(task.model).pre_pass) {
    case PrePass::nearest_depth:
      nearest_depth_pass(mesh, t, a);
      break;
    case PrePass::four_depth:
      four_depth_pass(mesh, t, a);
      break;
    case PrePass::none:
    case PrePass::floor_and_shadow:
      break;
  }
}

namespace {

// Whether the task holds all that the inputs are made from.
bool task_holds(const FrameTask& task, ModelInputs in) {
  const bool normals = in.has(ModelInput::normals) || in.has(ModelInput::normal_map_coords) ||
                       in.has(ModelInput::shade_colour) || in.has(ModelInput::spot_light_colour);
  const bool images = in.has(ModelInput::images) || in.has(ModelInput::shade_colour);
  return task.screen_vertices != nullptr && (!normals || task.rotated_normals != nullptr) &&
         (!images || task.images != nullptr) &&
         (!in.has(ModelInput::texture_coords) || task.texture_coords != nullptr) &&
         (!in.has(ModelInput::pixel_lights) || task.pixel_lights != nullptr);
}

}  // namespace

void prepare_corner_inputs(const FrameTask& task) {
  const ModelInputs in = model_info(task.model).inputs;
  if (!in.has(ModelInput::packed_point) || task.corner_inputs == nullptr || !task_holds(task, in)) return;
  const bool depth = in.has(ModelInput::integer_depth);
  const bool environment = in.has(ModelInput::normal_map_coords);
  const bool shaded = in.has(ModelInput::shade_colour);
  const bool spot_lit = in.has(ModelInput::spot_light_colour);
  for (uint32_t i = 0; i < task.vertex_count; ++i) {
    const Vec3& s = task.screen_vertices[i];
    CornerInputs& c = task.corner_inputs[i];
    c.point = pack_point(s.x, s.y);
    if (depth) c.shade.depth = integer_depth(s.z);
    if (environment) c.environment = normal_map_coords(task.rotated_normals[i]);
    VertexColour colour;
    if (shaded) colour = split_colour(shade_of_normal(task.images->shade_map, task.rotated_normals[i]));
    if (spot_lit) colour = spot_light_colour(task.light0, task.light_position, s, task.rotated_normals[i]);
    if (shaded || spot_lit) {
      c.shade.blue = colour.blue;
      c.shade.green = colour.green;
      c.shade.red = colour.red;
    }
  }
}

void draw_nodes(const FrameTask& task, const Band&, const FaceSelection&) {
  const RasterTarget& t = task.target;
  for (uint32_t i = 0; i < task.vertex_count; ++i) {
    int32_t x, y;
    if (view_pixel(t, task.screen_vertices[i], x, y)) t.frame_buffer[row_offset(t, y) + x] = 0x00FFFFFF;
  }
}

void render_band(const FrameTask& task, const Band& band, const FaceSelection& selection) {
  const DrawingModelInfo& info = model_info(task.model);
  if (task_holds(task, info.inputs)) info.draw(task, band, selection);
}

namespace {

// Colour and depth of one chunk: half the L2 cache, the rest for the images.
constexpr std::size_t chunk_bytes = 256 * 1024;
// Lower bound for wide or many-layered rows: 1920 columns with 4 depth layers take 38400 bytes a
// row, and 256 KiB would hold just 6 of them.
constexpr int32_t min_chunk_rows = 8;
constexpr int32_t max_chunks = 255;  // chunk numbers fit a byte

// The chunk height for the band's area and the faces that can draw in it,
// in face order, with the chunks of their first and last rows.
void bin_band(const FrameTask& task, ChunkedBand& b) {
  const DrawingModelInfo& info = model_info(task.model);
  const Band& a = b.area;
  const int32_t rows = a.row_limit - a.first_row;
  // One colour word plus depth_layers depth words per column. The area must have columns, or the
  // division below would be by zero; draw_chunked_bands skips empty areas.
  const std::size_t row_bytes =
      static_cast<std::size_t>(a.column_limit - a.first_column) * 4 * (1 + std::size_t{info.depth_layers});
  // With 640 columns and one layer a row takes 5120 bytes, which gives chunks of 51 rows.
  b.chunk_rows = static_cast<int32_t>(std::max<std::size_t>(min_chunk_rows, chunk_bytes / row_bytes));
  // Raises the height until the chunk numbers fit their byte: 3000 rows at 8 a chunk would make
  // 375 chunks, so the height becomes 12 and the count 250.
  b.chunk_rows = std::max(b.chunk_rows, (rows + max_chunks - 1) / max_chunks);
  b.chunks = (rows + b.chunk_rows - 1) / b.chunk_rows;
  // Halves span the full width, so columns can rule a face out only when the view is split into
  // quadrants.
  const bool test_columns = info.split == BandSplit::quadrants;
  b.count = 0;
  for (uint32_t f = 0; f < task.face_count; ++f) {
    const Face& face = task.faces[f];
    if (!face_in_range(face, task.vertex_count)) continue;
    const PackedPoint p[3] = {task.corner_inputs[face.i0].point, task.corner_inputs[face.i1].point,
                              task.corner_inputs[face.i2].point};
    if (face_misses_band(p, a, test_columns)) continue;
    const int32_t top = std::max<int32_t>(std::min({packed_y(p[0]), packed_y(p[1]), packed_y(p[2])}), a.first_row);
    // The bottom corner's row is not covered, hence the 1 taken off after clipping.
    const int32_t bottom =
        std::min<int32_t>(std::max({packed_y(p[0]), packed_y(p[1]), packed_y(p[2])}), a.row_limit) - 1;
    // With first_row 100 and 51 rows a chunk, a face from row 140 to 160 reaches chunks (140 -
    // 100) / 51 = 0 to (159 - 100) / 51 = 1; as face 3 its entry is 0x30001.
    b.entries[b.count++] =
        chunk_entry(f, (top - a.first_row) / b.chunk_rows, (bottom - a.first_row) / b.chunk_rows);
  }
}

// Bins the band unless another worker has (waiting while one is at it).
void ensure_binned(const FrameTask& task, ChunkedBand& b) {
  int state = b.state.load(std::memory_order_acquire);
  // The exchange lets exactly one worker move the band out of unbinned; a worker that loses it
  // falls through to the wait.
  if (state == ChunkedBand::unbinned && b.state.compare_exchange_strong(state, ChunkedBand::binning)) {
    bin_band(task, b);
    // Pairs with the acquire loads: a worker that sees binned also sees the entries, count and
    // chunk sizes written before it.
    b.state.store(ChunkedBand::binned, std::memory_order_release);
    return;
  }
  while (b.state.load(std::memory_order_acquire) != ChunkedBand::binned) std::this_thread::yield();
}

// The task for one chunk's rows: the drawer's own depth cells (from the
// chunk's first row at the target's pitch) where the chunk clears its depth
// and they fit, else the task's.
FrameTask chunk_task(const FrameTask& task, const Band& chunk, const ChunkDepths& depths) {
  FrameTask t = task;
  const std::size_t origin = row_offset(task.target, chunk.first_row);
  const std::size_t words = (row_offset(task.target, chunk.row_limit) - origin) * task.setup.depth_layers;
  if (task.setup.depth && depths.words != nullptr && words <= depths.count) {
    t.target.depth_buffer = depths.words;
    t.target.depth_origin = origin;
  }
  return t;
}

// The chunk's depth cells back into the task's depth buffer.
void keep_chunk_depths(const FrameTask& task, const FrameTask& chunk_task, const Band& chunk) {
  const std::size_t layers = task.setup.depth_layers;
  const std::size_t bytes = static_cast<std::size_t>(chunk.column_limit - chunk.first_column) * layers * 4;
  for (int32_t y = chunk.first_row; y < chunk.row_limit; ++y) {
    const std::size_t first = row_offset(task.target, y) + static_cast<std::size_t>(chunk.first_column);
    std::memcpy(depth_words(task.target, first, layers), depth_words(chunk_task.target, first, layers),
                bytes);
  }
}

// Draws chunks of the band until none is left to claim, or the frame is
// given up: each chunk set up just before its faces (those reaching into
// it, in face order) are drawn.
void draw_claimed_chunks(const FrameTask& task, ChunkedBand& b, const ChunkDepths& depths) {
  for (int32_t c = b.next_chunk.fetch_add(1); c < b.chunks; c = b.next_chunk.fetch_add(1)) {
    if (task.stop != nullptr && task.stop->given_up()) return;
    const FaceSelection selection{b.entries, b.count, c};
    const Band& a = b.area;
    const int32_t chunk_first = a.first_row + c * b.chunk_rows;
    const Band chunk{chunk_first, std::min(chunk_first + b.chunk_rows, a.row_limit), a.first_column,
                     a.column_limit};
    const FrameTask t = chunk_task(task, chunk, depths);
    set_up_band(t, chunk, selection);
    const Band part{std::max(chunk.first_row, b.band.first_row), std::min(chunk.row_limit, b.band.row_limit),
                    b.band.first_column, b.band.column_limit};
    if (part.first_row < part.row_limit) render_band(t, part, selection);
    if (task.keep_depths && t.target.depth_buffer != task.target.depth_buffer)
      keep_chunk_depths(task, t, chunk);
  }
}

}  // namespace

bool draws_in_chunks(const FrameTask& task) {
  // Chunks pay by drawing on lines their own set-up just brought into the
  // cache: a band with nothing to set up (model 0's floor is drawn first)
  // is drawn in one go.
  const bool sets_up = task.setup.colour || task.setup.depth || task.setup.depth_pre_pass;
  // The scratch holds max_mesh_count faces, each index in 16 bits.
  return sets_up && task.chunk_scratch != nullptr && model_info(task.model).split != BandSplit::whole_view &&
         task.faces != nullptr && task.face_count <= max_mesh_count && task.corner_inputs != nullptr &&
         task.screen_vertices != nullptr;
}

ChunkDepths chunk_depths_of(const FrameTask& task, int drawer) {
  if (task.chunk_scratch == nullptr) return {};
  uint32_t* slots = task.chunk_scratch + 4 * std::size_t{max_mesh_count};
  return {slots + static_cast<std::size_t>(drawer) * drawer_depth_words, drawer_depth_words};
}

void draw_chunked_bands(const FrameTask& task, ChunkedBand* bands, int band_count, int k,
                        const ChunkDepths& depths) {
  for (int n = 0; n < band_count; ++n) {
    ChunkedBand& b = bands[(k + n) % band_count];
    if (b.area.first_row >= b.area.row_limit || b.area.first_column >= b.area.column_limit) continue;
    ensure_binned(task, b);
    draw_claimed_chunks(task, b, depths);
  }
}

}  // namespace brandlow
