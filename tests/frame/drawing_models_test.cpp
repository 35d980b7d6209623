/*
 * Pins the table of drawing models: one block of fixed-width names, and for each model number its
 * band split, depth clear, depth layers and pre-pass. The settings are expected by ranges of
 * numbers, so inserting or reordering models means changing these conditions too.
 */
#include <gtest/gtest.h>

#include <string>

#include "frame/drawing_models.h"

namespace brandlow {
namespace {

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
  // Entry m starts at character 36 * m; 20 entries make 720 characters.
  EXPECT_EQ(drawing_model_names.size(), 20u * 36u);
  for (const Case& c : cases) {
    std::string expected = c.name;
    // Blanks fill the rest of the entry: "Texture Maping" has 14 characters, so 22 follow.
    expected.resize(36, ' ');
    EXPECT_EQ(std::string(drawing_model_name(c.model)), expected);
  }
  // The 36-character name runs straight into the next entry: no terminator.
  EXPECT_EQ(drawing_model_names[14 * 36], 'N');
}

TEST(DrawingModels, SplitDepthAndPrePassByModel) {
  for (int m = 0; m < drawing_model_count; ++m) {
    const DrawingModelInfo& info = model_info(static_cast<DrawingModel>(m));
    const BandSplit split = m <= 8 ? BandSplit::halves : m <= 14 ? BandSplit::whole_view : BandSplit::quadrants;
    // Depth format does not follow the split: models 10 and 12 both take the whole view, yet 10
    // clears to float bits and 12 to the fixed pattern.
    const bool float_depth = m == 9 || m == 10 || m >= 15;
    EXPECT_EQ(info.split, split) << m;
    EXPECT_EQ(info.depth_clear, float_depth ? DepthClear::float_bits : DepthClear::fixed) << m;
    EXPECT_EQ(info.depth_layers, m == 19 ? 4 : 1) << m;
    const PrePass pre = m == 0 ? PrePass::floor_and_shadow
                        : (m == 17 || m == 18) ? PrePass::nearest_depth
                        : m == 19 ? PrePass::four_depth
                                  : PrePass::none;
    EXPECT_EQ(info.pre_pass, pre) << m;
  }
  EXPECT_EQ(drawing_model_of(18), DrawingModel::glass_texture);
  // A number past the last model falls back to the default instead of indexing the table.
  EXPECT_EQ(drawing_model_of(200), default_drawing_model);
}

}  // namespace
}  // namespace brandlow
