// The table of the drawing models: the name shown above the view, how the
// view is split between workers, which depth clear and pre-pass the model
// needs, what it reads and which routine draws it. Indexed by the "dr. model" value, one
// row for each DrawingModel (scene/drawing_model_ids.h), in its order; a
// row left out, doubled or out of place does not compile.
//
// The rows are the one place that says what a model is: frame_driver runs
// the clears and passes they name, workers starts the threads of their
// split, prepare_corner_inputs makes their corner inputs and render_band
// calls their draw routines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "frame/face_selection.h"
#include "raster/raster.h"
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

// Whether each band runs the pre-pass over its own pixels, after its
// clears (the depth pre-passes); the floor and shadow pass runs on the
// calling thread before the bands.
constexpr bool pre_pass_in_bands(PrePass pre_pass) {
  return pre_pass == PrePass::nearest_depth || pre_pass == PrePass::four_depth;
}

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

struct FrameTask;  // frame/render_band.h

// Draws the model's faces, edges or nodes of the task inside the band, the
// faces of the selection only; render_band calls it once the task holds
// the arrays of the row's inputs, and for the face models after
// prepare_corner_inputs. The models drawn on the calling thread draw the
// whole view whatever the band.
using DrawRoutine = void (*)(const FrameTask& task, const Band& band, const FaceSelection& selection);

// The draw routines of the rows, by the file of src/frame/ that holds them.
// render_band_shaded.cpp
void draw_spot_lit_faces(const FrameTask& task, const Band& band, const FaceSelection& selection);
void draw_flat_faces(const FrameTask& task, const Band& band, const FaceSelection& selection);
void draw_gouraud_faces(const FrameTask& task, const Band& band, const FaceSelection& selection);
void draw_flat_float_faces(const FrameTask& task, const Band& band, const FaceSelection& selection);
// render_band_mapped.cpp
void draw_environment_mapped_faces(const FrameTask& task, const Band& band, const FaceSelection& selection);
void draw_bump_faces(const FrameTask& task, const Band& band, const FaceSelection& selection);
void draw_texture_mapped_faces(const FrameTask& task, const Band& band, const FaceSelection& selection);
void draw_gouraud_textured_faces(const FrameTask& task, const Band& band, const FaceSelection& selection);
void draw_double_mapped_faces(const FrameTask& task, const Band& band, const FaceSelection& selection);
void draw_bump_textured_faces(const FrameTask& task, const Band& band, const FaceSelection& selection);
// render_band_lines.cpp
void draw_gouraud_edges(const FrameTask& task, const Band& band, const FaceSelection& selection);
void draw_environment_edges(const FrameTask& task, const Band& band, const FaceSelection& selection);
void draw_textured_edges(const FrameTask& task, const Band& band, const FaceSelection& selection);
void draw_plain_edges(const FrameTask& task, const Band& band, const FaceSelection& selection);
// render_band.cpp
void draw_nodes(const FrameTask& task, const Band& band, const FaceSelection& selection);
// render_band_lit.cpp
void draw_phong_faces(const FrameTask& task, const Band& band, const FaceSelection& selection);
void draw_phong_textured_faces(const FrameTask& task, const Band& band, const FaceSelection& selection);
void draw_glass_faces(const FrameTask& task, const Band& band, const FaceSelection& selection);
void draw_glass_textured_faces(const FrameTask& task, const Band& band, const FaceSelection& selection);
void draw_weighted_faces(const FrameTask& task, const Band& band, const FaceSelection& selection);

// A row's draw routine. It has no default, so a row that leaves out
// `.draw` does not compile.
class DrawEntry {
 public:
  constexpr DrawEntry(DrawRoutine routine) : routine_(routine) {}  // implicit: the row names its routine
  void operator()(const FrameTask& task, const Band& band, const FaceSelection& selection) const {
    routine_(task, band, selection);
  }

 private:
  DrawRoutine routine_;
};

struct DrawingModelInfo {
  DrawingModel model;  // the row's own identifier: the rows stand in the order of DrawingModel
  const char* name;    // shown above the view, at most 36 characters
  BandSplit split;
  DepthClear depth_clear;
  uint8_t depth_layers;  // 32-bit depth words per pixel, 1 or more: 4 for the four-depth pass
  PrePass pre_pass;
  ModelInputs inputs;
  DrawEntry draw;
};

inline constexpr std::size_t drawing_model_name_length = 36;
// The name strip shows exactly one entry.
static_assert(drawing_model_name_length == name_strip_chars);

// One row for each DrawingModel, in its order. Above each row: the file of
// src/frame/ that holds its draw routine, the source of its rasterizer
// under src/ and the tests of that rasterizer under tests/
// (scripts/check-test-names reads them). Every model's whole frame is also
// compared with its stored frames (tests/e2e/reference_frames_test.cpp).
inline constexpr DrawingModelInfo drawing_models[] = {
    // render_band_shaded.cpp raster/gouraud.cpp tests: raster/flat_gouraud_test.cpp
    {.model = DrawingModel::shadow_spot_light,
     .name = "Shadow + spot light",
     .split = BandSplit::halves,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::floor_and_shadow,
     .inputs = ModelInput::packed_point | ModelInput::integer_depth | ModelInput::spot_light_colour,
     .draw = draw_spot_lit_faces},
    // render_band_shaded.cpp raster/flat.cpp tests: raster/flat_gouraud_test.cpp
    {.model = DrawingModel::flat_shading,
     .name = "Flat Shading",
     .split = BandSplit::halves,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs =
         ModelInput::packed_point | ModelInput::integer_depth | ModelInput::normals | ModelInput::images,
     .draw = draw_flat_faces},
    // render_band_shaded.cpp raster/gouraud.cpp tests: raster/flat_gouraud_test.cpp
    {.model = DrawingModel::gouraud_shading,
     .name = "Gouraud Shading",
     .split = BandSplit::halves,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::packed_point | ModelInput::integer_depth | ModelInput::shade_colour,
     .draw = draw_gouraud_faces},
    // render_band_mapped.cpp raster/mapped.cpp tests: raster/mapped_test.cpp
    {.model = DrawingModel::environment_mapping,
     .name = "Spherical Environment Mapping",
     .split = BandSplit::halves,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::packed_point | ModelInput::integer_depth | ModelInput::normal_map_coords |
               ModelInput::texture_coords | ModelInput::images,
     .draw = draw_environment_mapped_faces},
    // render_band_mapped.cpp raster/bump.cpp tests: raster/bump_test.cpp
    {.model = DrawingModel::bump_mapping,
     .name = "Bump Mapping",
     .split = BandSplit::halves,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::packed_point | ModelInput::integer_depth | ModelInput::normal_map_coords |
               ModelInput::texture_coords | ModelInput::images,
     .draw = draw_bump_faces},
    // render_band_mapped.cpp raster/mapped.cpp tests: raster/mapped_test.cpp
    {.model = DrawingModel::texture_mapping,
     .name = "Texture Maping",
     .split = BandSplit::halves,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::packed_point | ModelInput::integer_depth | ModelInput::texture_coords |
               ModelInput::images,
     .draw = draw_texture_mapped_faces},
    // render_band_mapped.cpp raster/mapped_modulated.cpp tests: raster/mapped_test.cpp
    {.model = DrawingModel::gouraud_texture_mapping,
     .name = "Gouraud Shading and Texture Mapping",
     .split = BandSplit::halves,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::packed_point | ModelInput::integer_depth | ModelInput::shade_colour |
               ModelInput::texture_coords | ModelInput::images,
     .draw = draw_gouraud_textured_faces},
    // render_band_mapped.cpp raster/mapped_modulated.cpp tests: raster/mapped_test.cpp
    {.model = DrawingModel::double_texture_mapping,
     .name = "Double Texture Mapping",
     .split = BandSplit::halves,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::packed_point | ModelInput::integer_depth | ModelInput::normal_map_coords |
               ModelInput::texture_coords | ModelInput::images,
     .draw = draw_double_mapped_faces},
    // render_band_mapped.cpp raster/bump.cpp tests: raster/bump_test.cpp
    {.model = DrawingModel::bump_texture_mapping,
     .name = "Bump and Texture Mapping Pararell",
     .split = BandSplit::halves,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::packed_point | ModelInput::integer_depth | ModelInput::normal_map_coords |
               ModelInput::texture_coords | ModelInput::images,
     .draw = draw_bump_textured_faces},
    // render_band_lines.cpp raster/lines.cpp tests: raster/lines_test.cpp
    {.model = DrawingModel::gouraud_line,
     .name = "Gouraud Shaded Line",
     .split = BandSplit::whole_view,
     .depth_clear = DepthClear::float_bits,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::normals | ModelInput::images,
     .draw = draw_gouraud_edges},
    // render_band_shaded.cpp raster/flat.cpp tests: raster/flat_gouraud_test.cpp
    {.model = DrawingModel::flat_shading_float,
     .name = "Flat Shading with Float zBuffer",
     .split = BandSplit::whole_view,
     .depth_clear = DepthClear::float_bits,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::packed_point | ModelInput::normals | ModelInput::images,
     .draw = draw_flat_float_faces},
    // render_band_lines.cpp raster/lines.cpp tests: raster/lines_test.cpp
    {.model = DrawingModel::environment_line,
     .name = "Textured Line - Env. Mapping",
     .split = BandSplit::whole_view,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::normals | ModelInput::images,
     .draw = draw_environment_edges},
    // render_band_lines.cpp raster/lines.cpp tests: raster/lines_test.cpp
    {.model = DrawingModel::textured_line,
     .name = "Textured Line",
     .split = BandSplit::whole_view,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::texture_coords | ModelInput::images,
     .draw = draw_textured_edges},
    // render_band_lines.cpp draw2d/draw_kit.cpp tests: draw2d/draw_kit_test.cpp, frame/render_band_test.cpp
    {.model = DrawingModel::simple_line,
     .name = "Simple line without z coord. interp.",
     .split = BandSplit::whole_view,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = {},
     .draw = draw_plain_edges},
    // render_band.cpp frame/render_band.cpp tests: frame/render_band_test.cpp
    {.model = DrawingModel::nodes,
     .name = "Nodes of object",
     .split = BandSplit::whole_view,
     .depth_clear = DepthClear::fixed,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = {},
     .draw = draw_nodes},
    // render_band_lit.cpp raster/phong.cpp tests: raster/phong_test.cpp
    {.model = DrawingModel::phong_shading,
     .name = "Real Phongs Shading",
     .split = BandSplit::quadrants,
     .depth_clear = DepthClear::float_bits,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::packed_point | ModelInput::normals | ModelInput::pixel_lights,
     .draw = draw_phong_faces},
    // render_band_lit.cpp raster/phong.cpp tests: raster/phong_test.cpp
    {.model = DrawingModel::phong_texture,
     .name = "Tex. with bilinear filtering + Phong",
     .split = BandSplit::quadrants,
     .depth_clear = DepthClear::float_bits,
     .depth_layers = 1,
     .pre_pass = PrePass::none,
     .inputs = ModelInput::packed_point | ModelInput::normals | ModelInput::texture_coords |
               ModelInput::images | ModelInput::pixel_lights,
     .draw = draw_phong_textured_faces},
    // render_band_lit.cpp raster/glass.cpp tests: raster/glass_test.cpp
    {.model = DrawingModel::glass,
     .name = "Glass like rendering",
     .split = BandSplit::quadrants,
     .depth_clear = DepthClear::float_bits,
     .depth_layers = 1,
     .pre_pass = PrePass::nearest_depth,
     .inputs = ModelInput::packed_point | ModelInput::normals | ModelInput::pixel_lights,
     .draw = draw_glass_faces},
    // render_band_lit.cpp raster/glass.cpp tests: raster/glass_test.cpp
    {.model = DrawingModel::glass_texture,
     .name = "Glass + texture mapping rendering",
     .split = BandSplit::quadrants,
     .depth_clear = DepthClear::float_bits,
     .depth_layers = 1,
     .pre_pass = PrePass::nearest_depth,
     .inputs = ModelInput::packed_point | ModelInput::normals | ModelInput::texture_coords |
               ModelInput::images | ModelInput::pixel_lights,
     .draw = draw_glass_textured_faces},
    // render_band_lit.cpp raster/glass.cpp tests: raster/glass_test.cpp
    {.model = DrawingModel::weighted_transparency,
     .name = "Weighted transparency",
     .split = BandSplit::quadrants,
     .depth_clear = DepthClear::float_bits,
     .depth_layers = 4,
     .pre_pass = PrePass::four_depth,
     .inputs = ModelInput::packed_point | ModelInput::normals | ModelInput::texture_coords |
               ModelInput::images | ModelInput::pixel_lights,
     .draw = draw_weighted_faces},
};

namespace drawing_model_detail {

// Every identifier has exactly one row, at its own index, with a name
// that fits its entry: a row left out, doubled or misplaced does not
// compile (nor does one without its draw routine, DrawEntry).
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
static_assert(
    rows_complete(),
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

// A depth cell holds the depth words of one pixel: the four-depth pass
// writes four.
static_assert(every_row([](const DrawingModelInfo& row) {
                return row.depth_layers >= 1 &&
                       (row.pre_pass != PrePass::four_depth || row.depth_layers == 4);
              }),
              "every row clears one depth word a pixel or more, four after the four-depth pass");

constexpr uint8_t most_depth_layers() {
  uint8_t most = 0;
  for (const DrawingModelInfo& row : drawing_models) most = row.depth_layers > most ? row.depth_layers : most;
  return most;
}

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

// The depth words of a pixel in the depth buffer: as many as the model
// with the most takes.
inline constexpr uint8_t max_depth_layers = drawing_model_detail::most_depth_layers();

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
