/*
 * Checks the table of drawing models against expectations written out by hand. One test reads
 * names from the shared text block; the other walks the table's rows and compares how each model
 * splits the view, clears depth and prepares the frame, then turns numbers back into models.
 */
#include "frame/drawing_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "ui/button_values.h"

namespace brandlow {
namespace {

// An entry starts at its model's number times 36, so a name of any other stored width would shift
// the ones after it.
TEST(DrawingModels, NamesAreBlankPaddedEntriesOfOneBlock) {
  struct Case {
    DrawingModel model;
    const char* name;
  };
  const Case cases[] = {
      {DrawingModel::shadow_spot_light, "Shadow + spot light"},
      {DrawingModel::texture_mapping, "Texture Maping"},
      {DrawingModel::bump_texture_mapping, "Bump and Texture Mapping Pararell"},
      {DrawingModel::simple_line, "Simple line without z coord. interp."},
      {DrawingModel::phong_texture, "Tex. with bilinear filtering + Phong"},
      {DrawingModel::weighted_transparency, "Weighted transparency"},
  };
  EXPECT_EQ(drawing_model_names.size(), std::size_t{drawing_model_count} * 36u);
  for (const Case& c : cases) {
    std::string expected = c.name;
    // Pads with blanks to the full width: "Shadow + spot light" has 19 characters and gets 17
    // blanks. "Simple line without z coord. interp." fills all 36 and gets none.
    expected.resize(36, ' ');
    EXPECT_EQ(std::string(drawing_model_name(c.model)), expected);
  }
  // The 36-character name runs straight into the next entry: no terminator.
  EXPECT_EQ(drawing_model_names[value_number(DrawingModel::nodes) * 36u], 'N');
}

bool among(DrawingModel model, std::initializer_list<DrawingModel> models) {
  return std::find(models.begin(), models.end(), model) != models.end();
}

// Each row against the models named for each split, depth and pre-pass;
// every model not named has the default: two halves, integer depth, no
// pre-pass.
TEST(DrawingModels, SplitDepthAndPrePassByModel) {
  using enum DrawingModel;
  // Going through the table rather than the lists below means a new model is held to the defaults
  // until it is named here.
  for (const DrawingModelInfo& info : drawing_models) {
    const DrawingModel model = info.model;
    SCOPED_TRACE(std::string(drawing_model_name(model)));
    // This list and the next have no model in common, so the order of the tests in the split check
    // does not matter.
    const bool calling_thread =
        among(model, {gouraud_line, flat_shading_float, environment_line, textured_line, simple_line, nodes});
    const bool quadrants =
        among(model, {phong_shading, phong_texture, glass, glass_texture, weighted_transparency});
    EXPECT_EQ(info.split, calling_thread ? BandSplit::whole_view
                          : quadrants    ? BandSplit::quadrants
                                         : BandSplit::halves);
    // All quadrant models use float depth, but only two of the six drawn as a whole view do; the
    // other four keep integer depth.
    const bool float_depth = quadrants || among(model, {gouraud_line, flat_shading_float});
    EXPECT_EQ(info.depth_clear, float_depth ? DepthClear::float_bits : DepthClear::fixed);
    // The four layers belong with the four_depth pre-pass: the same single model has both.
    EXPECT_EQ(info.depth_layers, model == weighted_transparency ? 4 : 1);
    const PrePass pre = model == shadow_spot_light             ? PrePass::floor_and_shadow
                        : among(model, {glass, glass_texture}) ? PrePass::nearest_depth
                        : model == weighted_transparency       ? PrePass::four_depth
                                                               : PrePass::none;
    EXPECT_EQ(info.pre_pass, pre);
  }
  EXPECT_EQ(drawing_model_of(value_number(DrawingModel::glass_texture)), DrawingModel::glass_texture);
  // Numbers run from 0 to the count less one, so the count itself is the first without a model and
  // gives the default, as does the far larger 200.
  EXPECT_EQ(drawing_model_of(drawing_model_count), default_drawing_model);
  EXPECT_EQ(drawing_model_of(200), default_drawing_model);
}

}  // namespace
}  // namespace brandlow
