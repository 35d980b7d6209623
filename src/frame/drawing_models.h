// The table of the drawing models: the name shown above the view, how the
// view is split between workers, which depth clear and pre-pass the model
// needs and which rasterizer draws it. Indexed by the "dr. model" value, one
// row for each DrawingModel (scene/drawing_model_ids.h), in its order; a
// row left out, doubled or out of place does not compile.
//
// This module only describes the models; frame_driver runs the clears and
// passes, workers starts the threads and render_band draws.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "scene/drawing_model_ids.h"
#include "ui/name_strip.h"

namespace brandlow {

enum class BandSplit : uint8_t {
  halves,      // workers 0 and 1, rows [k h/2, (k + 1) h/2)
  quadrants,   // workers 0..3, rows by k / 2, columns by k % 2
  whole_view,  // the calling thread, rows [0, h), columns [0, w)
};

enum class DepthClear : uint8_t {
  fixed,  // depth_clear_fixed in every word
  float_bits,  // depth_clear_float in every word
};

enum class PrePass : uint8_t { none, floor_and_shadow, nearest_depth, four_depth };

// The routine that draws the model's faces, edges or nodes.
enum class ModelRasterizer : uint8_t {
  gouraud_triangle,
  flat_triangle,
  mapped_triangle,
  bump_triangle,
  gouraud_textured_triangle,
  double_mapped_triangle,
  bump_textured_triangle,
  gouraud_line,
  flat_triangle_float,
  mapped_line,
  plain_line,
  node_pixels,
  phong_triangle,
  phong_textured_triangle,
  glass_triangle,
  glass_textured_triangle,
  weighted_triangle,
};

// What a model reads besides the screen positions: the corner inputs that
// prepare_corner_inputs makes once a frame for every vertex (CornerInputs),
// then what its draw routine reads from the task itself.
enum class ModelInput : uint8_t {
  packed_point,       // P of each vertex (every face model)
  integer_depth,      // Zi of each vertex
  normal_map_coords,  // E of each vertex, from its normal
  shade_colour,       // S of each vertex, from its normal and the shade map
  spot_light_colour,  // light 0's colour at each vertex, from its normal (model 0)
  normals,            // the rotated normals
  texture_coords,     // T
  images,             // the images (shade, environment, texture, bump)
  pixel_lights,       // the lights of the per-pixel models
};

// A set of ModelInput: `ModelInput::packed_point | ModelInput::integer_depth`.
class ModelInputs {
 public:
  constexpr ModelInputs() = default;
  constexpr ModelInputs(ModelInput input) : bits_(bit(input)) {}  // implicit: one input is a set
  constexpr bool has(ModelInput input) const { return (bits_ & bit(input)) != 0; }
  friend constexpr ModelInputs operator|(ModelInputs a, ModelInputs b) {
    return ModelInputs(static_cast<uint16_t>(a.bits_ | b.bits_));
  }

 private:
  explicit constexpr ModelInputs(uint16_t bits) : bits_(bits) {}
  static constexpr uint16_t bit(ModelInput input) {
    return static_cast<uint16_t>(1u << static_cast<unsigned>(input));
  }
  uint16_t bits_ = 0;
};
constexpr ModelInputs operator|(ModelInput a, ModelInput b) { return ModelInputs(a) | ModelInputs(b); }

// Where each model is drawn and tested: the dispatch in frame that walks its
// faces, edges or nodes, the source of its rasterizer and the tests of that
// rasterizer. Every model's whole frame is also compared with its stored
// frames (tests/e2e/reference_frames_test.cpp); frame/frame_driver_test.cpp
// draws model 0 over its floor and frame/workers_test.cpp model 10 whole.
// scripts/check-test-names reads this table.
//
//    dispatch (src/frame/)  rasterizer (src/)           tests (tests/)
//  0 render_band_shaded.cpp raster/gouraud.cpp          raster/flat_gouraud_test.cpp
//  1 render_band_shaded.cpp raster/flat.cpp             raster/flat_gouraud_test.cpp
//  2 render_band_shaded.cpp raster/gouraud.cpp          raster/flat_gouraud_test.cpp
//  3 render_band_mapped.cpp raster/mapped.cpp           raster/mapped_test.cpp
//  4 render_band_mapped.cpp raster/bump.cpp             raster/bump_test.cpp
//  5 render_band_mapped.cpp raster/mapped.cpp           raster/mapped_test.cpp
//  6 render_band_mapped.cpp raster/mapped_modulated.cpp raster/mapped_test.cpp
//  7 render_band_mapped.cpp raster/mapped_modulated.cpp raster/mapped_test.cpp
//  8 render_band_mapped.cpp raster/bump.cpp             raster/bump_test.cpp
//  9 render_band_lines.cpp  raster/lines.cpp            raster/lines_test.cpp
// 10 render_band_shaded.cpp raster/flat.cpp             raster/flat_gouraud_test.cpp
// 11 render_band_lines.cpp  raster/lines.cpp            raster/lines_test.cpp
// 12 render_band_lines.cpp  raster/lines.cpp            raster/lines_test.cpp
// 13 render_band_lines.cpp  draw2d/draw_kit.cpp         draw2d/draw_kit_test.cpp, frame/render_band_test.cpp
// 14 render_band.cpp        frame/render_band.cpp       frame/render_band_test.cpp
// 15 render_band_lit.cpp    raster/phong.cpp            raster/phong_test.cpp
// 16 render_band_lit.cpp    raster/phong.cpp            raster/phong_test.cpp
// 17 render_band_lit.cpp    raster/glass.cpp            raster/glass_test.cpp
// 18 render_band_lit.cpp    raster/glass.cpp            raster/glass_test.cpp
// 19 render_band_lit.cpp    raster/glass.cpp            raster/glass_test.cpp
struct DrawingModelInfo {
  DrawingModel model;  // the row's own identifier: the rows stand in the order of DrawingModel
  const char* name;    // shown above the view, at most 36 characters
  BandSplit split;
  DepthClear depth_clear;
  uint8_t depth_layers;  // 32-bit depth words per pixel to clear: 1, or 4 for model 19
  PrePass pre_pass;
  ModelInputs inputs;
  ModelRasterizer rasterizer;
};

inline constexpr std::size_t drawing_model_name_length = 36;
// The name strip shows exactly one entry.
static_assert(drawing_model_name_length == name_strip_chars);

// One row for each DrawingModel, in its order.
inline constexpr DrawingModelInfo drawing_models[] = {
    {.model = DrawingModel::shadow_spot_light,
     .name = "Shadow + spot light",
     .split = BandSplit::halves,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::floor_and_shadow,
     .inputs = ModelInput::packed_point | ModelInput::integer_depth | ModelInput::spot_light_colour,
     .rasterizer = ModelRasterizer::gouraud_triangle},
    {.model = DrawingModel::flat_shading,
     .name = "Flat Shading",
     .split = BandSplit::halves,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs =
         ModelInput::packed_point | ModelInput::integer_depth | ModelInput::normals | ModelInput::images,
     .rasterizer = ModelRasterizer::flat_triangle},
    {.model = DrawingModel::gouraud_shading,
     .name = "Gouraud Shading",
     .split = BandSplit::halves,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::packed_point | ModelInput::integer_depth | ModelInput::shade_colour,
     .rasterizer = ModelRasterizer::gouraud_triangle},
    {.model = DrawingModel::environment_mapping,
     .name = "Spherical Environment Mapping",
     .split = BandSplit::halves,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::packed_point | ModelInput::integer_depth | ModelInput::normal_map_coords |
               ModelInput::texture_coords | ModelInput::images,
     .rasterizer = ModelRasterizer::mapped_triangle},
    {.model = DrawingModel::bump_mapping,
     .name = "Bump Mapping",
     .split = BandSplit::halves,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::packed_point | ModelInput::integer_depth | ModelInput::normal_map_coords |
               ModelInput::texture_coords | ModelInput::images,
     .rasterizer = ModelRasterizer::bump_triangle},
    {.model = DrawingModel::texture_mapping,
     .name = "Texture Maping",
     .split = BandSplit::halves,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::packed_point | ModelInput::integer_depth | ModelInput::texture_coords |
               ModelInput::images,
     .rasterizer = ModelRasterizer::mapped_triangle},
    {.model = DrawingModel::gouraud_texture_mapping,
     .name = "Gouraud Shading and Texture Mapping",
     .split = BandSplit::halves,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::packed_point | ModelInput::integer_depth | ModelInput::shade_colour |
               ModelInput::texture_coords | ModelInput::images,
     .rasterizer = ModelRasterizer::gouraud_textured_triangle},
    {.model = DrawingModel::double_texture_mapping,
     .name = "Double Texture Mapping",
     .split = BandSplit::halves,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::packed_point | ModelInput::integer_depth | ModelInput::normal_map_coords |
               ModelInput::texture_coords | ModelInput::images,
     .rasterizer = ModelRasterizer::double_mapped_triangle},
    {.model = DrawingModel::bump_texture_mapping,
     .name = "Bump and Texture Mapping Pararell",
     .split = BandSplit::halves,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::packed_point | ModelInput::integer_depth | ModelInput::normal_map_coords |
               ModelInput::texture_coords | ModelInput::images,
     .rasterizer = ModelRasterizer::bump_textured_triangle},
    {.model = DrawingModel::gouraud_line,
     .name = "Gouraud Shaded Line",
     .split = BandSplit::whole_view,
     .depth_clear = DepthClear::float_bits,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::normals | ModelInput::images,
     .rasterizer = ModelRasterizer::gouraud_line},
    {.model = DrawingModel::flat_shading_float,
     .name = "Flat Shading with Float zBuffer",
     .split = BandSplit::whole_view,
     .depth_clear = DepthClear::float_bits,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::packed_point | ModelInput::normals | ModelInput::images,
     .rasterizer = ModelRasterizer::flat_triangle_float},
    {.model = DrawingModel::environment_line,
     .name = "Textured Line - Env. Mapping",
     .split = BandSplit::whole_view,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::normals | ModelInput::images,
     .rasterizer = ModelRasterizer::mapped_line},
    {.model = DrawingModel::textured_line,
     .name = "Textured Line",
     .split = BandSplit::whole_view,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::texture_coords | ModelInput::images,
     .rasterizer = ModelRasterizer::mapped_line},
    {.model = DrawingModel::simple_line,
     .name = "Simple line without z coord. interp.",
     .split = BandSplit::whole_view,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = {},
     .rasterizer = ModelRasterizer::plain_line},
    {.model = DrawingModel::nodes,
     .name = "Nodes of object",
     .split = BandSplit::whole_view,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = {},
     .rasterizer = ModelRasterizer::node_pixels},
    {.model = DrawingModel::phong_shading,
     .name = "Real Phongs Shading",
     .split = BandSplit::quadrants,
     .depth_clear = DepthClear::float_bits,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::packed_point | ModelInput::normals | ModelInput::images | ModelInput::pixel_lights,
     .rasterizer = ModelRasterizer::phong_triangle},
    {.model = DrawingModel::phong_texture,
     .name = "Tex. with bilinear filtering + Phong",
     .split = BandSplit::quadrants,
     .depth_clear = DepthClear::float_bits,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::packed_point | ModelInput::normals | ModelInput::texture_coords |
               ModelInput::images | ModelInput::pixel_lights,
     .rasterizer = ModelRasterizer::phong_textured_triangle},
    {.model = DrawingModel::glass,
     .name = "Glass like rendering",
     .split = BandSplit::quadrants,
     .depth_clear = DepthClear::float_bits,
     .depth_layers = 1,
     .pre_pass = PrePass::nearest_depth,
     .inputs = ModelInput::packed_point | ModelInput::normals | ModelInput::images | ModelInput::pixel_lights,
     .rasterizer = ModelRasterizer::glass_triangle},
    {.model = DrawingModel::glass_texture,
     .name = "Glass + texture mapping rendering",
     .split = BandSplit::quadrants,
     .depth_clear = DepthClear::float_bits,
     .depth_layers = 1,
     .pre_pass = PrePass::nearest_depth,
     .inputs = ModelInput::packed_point | ModelInput::normals | ModelInput::texture_coords |
               ModelInput::images | ModelInput::pixel_lights,
     .rasterizer = ModelRasterizer::glass_textured_triangle},
    {.model = DrawingModel::weighted_transparency,
     .name = "Weighted transparency",
     .split = BandSplit::quadrants,
     .depth_clear = DepthClear::float_bits,
     .depth_layers = 4,
     .pre_pass = PrePass::four_depth,
     .inputs = ModelInput::packed_point | ModelInput::normals | ModelInput::texture_coords |
               ModelInput::images | ModelInput::pixel_lights,
     .rasterizer = ModelRasterizer::weighted_triangle},
};

namespace drawing_model_detail {

// Every identifier has exactly one row, at its own index, with a name that
// fits its entry: a row left out, doubled or misplaced does not compile.
constexpr bool rows_complete() {
  if (std::size(drawing_models) != drawing_model_count) return false;
  for (int m = 0; m < drawing_model_count; ++m) {
    const DrawingModelInfo& row = drawing_models[m];
    if (row.model != static_cast<DrawingModel>(m) || row.name == nullptr) return false;
    if (std::string_view(row.name).size() > drawing_model_name_length) return false;
  }
  return true;
}
static_assert(std::size(drawing_models) == drawing_model_count, "one row for each DrawingModel");
static_assert(rows_complete(),
              "the rows stand in the order of DrawingModel, each with a name of at most 36 characters");

template <class Check>
constexpr bool every_row(Check check) {
  for (const DrawingModelInfo& row : drawing_models) {
    if (!check(row)) return false;
  }
  return true;
}

// The corner inputs are made for the face models, those that take P.
static_assert(every_row([](const DrawingModelInfo& row) {
                const ModelInputs in = row.inputs;
                const bool corners =
                    in.has(ModelInput::integer_depth) || in.has(ModelInput::normal_map_coords) ||
                    in.has(ModelInput::shade_colour) || in.has(ModelInput::spot_light_colour);
                return !corners || in.has(ModelInput::packed_point);
              }),
              "a row with corner inputs takes P too");
static_assert(every_row([](const DrawingModelInfo& row) {
                return !(row.inputs.has(ModelInput::shade_colour) &&
                         row.inputs.has(ModelInput::spot_light_colour));
              }),
              "S and the spot-light colour share the corners' colour: a row takes one of them");
// The face models compare Zi with the fixed-point clear, the others take
// their depths as floats from the screen positions.
static_assert(every_row([](const DrawingModelInfo& row) {
                return !row.inputs.has(ModelInput::packed_point) ||
                       row.inputs.has(ModelInput::integer_depth) == (row.depth_clear == DepthClear::fixed);
              }),
              "a face model takes Zi exactly when its depth clear is fixed-point");

// One block of 36-character entries, blank-padded, with no terminator.
constexpr std::array<char, drawing_model_count * drawing_model_name_length> padded_names() {
  std::array<char, drawing_model_count * drawing_model_name_length> block{};
  for (int m = 0; m < drawing_model_count; ++m) {
    const std::string_view name = drawing_models[m].name;
    for (std::size_t i = 0; i < drawing_model_name_length; ++i) {
      block[m * drawing_model_name_length + i] = i < name.size() ? name[i] : ' ';
    }
  }
  return block;
}

}  // namespace drawing_model_detail

inline constexpr std::array<char, drawing_model_count * drawing_model_name_length>
    drawing_model_names = drawing_model_detail::padded_names();

constexpr const DrawingModelInfo& model_info(DrawingModel model) {
  return drawing_models[static_cast<std::size_t>(model)];
}

// The 36-character, blank-padded entry of the name block (no terminator).
constexpr std::string_view drawing_model_name(DrawingModel model) {
  return std::string_view(drawing_model_names.data() + static_cast<std::size_t>(model) * drawing_model_name_length,
                          drawing_model_name_length);
}

// Number of workers a model's split uses (1: the calling thread).
constexpr int worker_count(BandSplit split) {
  return split == BandSplit::halves ? 2 : split == BandSplit::quadrants ? 4 : 1;
}

}  // namespace brandlow
