#include "frame/render_band.h"

#include <algorithm>

#include "frame/passes.h"
#include "frame/render_band_faces.h"
#include "ui/fill_words.h"

namespace brandlow {

Band band_of(BandSplit split, int k, int32_t width, int32_t height) {
  const int32_t half_h = height / 2;
  const int32_t half_w = width / 2;
  switch (split) {
    case BandSplit::halves:
      return Band{k * half_h, (k + 1) * half_h, 0, width};
    case BandSplit::quadrants: {
      const int32_t row = k / 2, column = k % 2;
      return Band{row * half_h, row == 0 ? half_h : height, column * half_w, column == 0 ? half_w : width};
    }
    case BandSplit::whole_view:
      break;
  }
  return Band{0, height, 0, width};
}

void set_up_band(const FrameTask& task, const Band& area) {
  const BandSetup& setup = task.setup;
  const RasterTarget& t = task.target;
  const Band a = Band{std::max(area.first_row, int32_t{0}), std::min(area.row_limit, t.height),
                      std::max(area.first_column, int32_t{0}), std::min(area.column_limit, t.width)};
  if (a.first_row >= a.row_limit || a.first_column >= a.column_limit) return;
  const size_t columns = static_cast<size_t>(a.column_limit - a.first_column);
  // Row by row: each run stays far below the streaming size of fill_words.
  for (int32_t y = a.first_row; y < a.row_limit && (setup.colour || setup.depth); ++y) {
    const size_t first = row_offset(t, y) + static_cast<size_t>(a.first_column);
    if (setup.colour) fill_words(t.frame_buffer + first, columns, 0);
    if (setup.depth) {
      fill_words(t.depth_buffer + first * setup.depth_layers, columns * setup.depth_layers, setup.depth_value);
    }
  }
  if (!setup.depth_pre_pass || task.screen_vertices == nullptr || task.faces == nullptr) return;
  const PassMesh mesh{task.screen_vertices, task.vertex_count, task.faces, task.face_count};
  float* depth = reinterpret_cast<float*>(t.depth_buffer);
  switch (model_info(task.model).pre_pass) {
    case PrePass::nearest_depth:
      nearest_depth_pass(mesh, depth, t.width, t.height, a);
      break;
    case PrePass::four_depth:
      four_depth_pass(mesh, depth, t.width, t.height, a);
      break;
    case PrePass::none:
    case PrePass::floor_and_shadow:
      break;
  }
}

void prepare_corner_inputs(const FrameTask& task) {
  if (task.corner_inputs == nullptr || task.screen_vertices == nullptr) return;
  const ModelRasterizer rasterizer = model_info(task.model).rasterizer;
  if (rasterizer == ModelRasterizer::gouraud_line || rasterizer == ModelRasterizer::mapped_line ||
      rasterizer == ModelRasterizer::plain_line || rasterizer == ModelRasterizer::node_pixels) {
    return;
  }
  const bool fixed_depth = model_info(task.model).depth_clear == DepthClear::fixed;
  const bool environment = task.model == DrawingModel::environment_mapping ||
                           task.model == DrawingModel::bump_mapping ||
                           task.model == DrawingModel::double_texture_mapping ||
                           task.model == DrawingModel::bump_texture_mapping;
  const bool shaded =
      task.model == DrawingModel::gouraud_shading || task.model == DrawingModel::gouraud_texture_mapping;
  const bool spot_lit = task.model == DrawingModel::shadow_spot_light;
  const bool lookups = environment || shaded || spot_lit;
  if (lookups && (task.rotated_normals == nullptr || task.images == nullptr)) return;
  for (uint32_t i = 0; i < task.vertex_count; ++i) {
    const Vec3& s = task.screen_vertices[i];
    CornerInputs& c = task.corner_inputs[i];
    c.point = pack_point(s.x, s.y);
    if (fixed_depth) c.shade.depth = integer_depth(s.z);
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

namespace {

// Model 14: a white pixel on every vertex inside the view.
void draw_nodes(const FrameTask& task) {
  const RasterTarget& t = task.target;
  for (uint32_t i = 0; i < task.vertex_count; ++i) {
    int32_t x, y;
    if (view_pixel(t, task.screen_vertices[i], x, y)) t.frame_buffer[row_offset(t, y) + x] = 0x00FFFFFF;
  }
}

}  // namespace

void render_band(const FrameTask& task, const Band& band) {
  if (task.screen_vertices == nullptr) return;
  const ModelRasterizer rasterizer = model_info(task.model).rasterizer;
  const bool needs_images = rasterizer != ModelRasterizer::plain_line && rasterizer != ModelRasterizer::node_pixels;
  if (needs_images && (task.images == nullptr || task.pixel_lights == nullptr || task.rotated_normals == nullptr)) return;
  switch (rasterizer) {
    case ModelRasterizer::gouraud_triangle:
    case ModelRasterizer::flat_triangle:
    case ModelRasterizer::flat_triangle_float:
      draw_shaded_faces(task, band);
      break;
    case ModelRasterizer::mapped_triangle:
    case ModelRasterizer::bump_triangle:
    case ModelRasterizer::gouraud_textured_triangle:
    case ModelRasterizer::double_mapped_triangle:
    case ModelRasterizer::bump_textured_triangle:
      draw_mapped_faces(task, band);
      break;
    case ModelRasterizer::gouraud_line:
    case ModelRasterizer::mapped_line:
    case ModelRasterizer::plain_line:
      draw_edges(task);
      break;
    case ModelRasterizer::node_pixels:
      draw_nodes(task);
      break;
    case ModelRasterizer::phong_triangle:
    case ModelRasterizer::phong_textured_triangle:
    case ModelRasterizer::glass_triangle:
    case ModelRasterizer::glass_textured_triangle:
    case ModelRasterizer::weighted_triangle:
      draw_lit_faces(task, band);
      break;
  }
}

}  // namespace brandlow
