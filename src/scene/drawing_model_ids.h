// The drawing models by name, their count and the default: the values of
// "dr. model". The button table (ui) takes the row's count and default from
// here and the model table (frame/drawing_models.h) has one row for each.
#pragma once

#include <cstdint>

namespace brandlow {

enum class DrawingModel : uint8_t {
  shadow_spot_light = 0,
  flat_shading,
  gouraud_shading,
  environment_mapping,
  bump_mapping,
  texture_mapping,
  gouraud_texture_mapping,
  double_texture_mapping,
  bump_texture_mapping,
  gouraud_line,
  flat_shading_float,
  environment_line,
  textured_line,
  simple_line,
  nodes,
  phong_shading,
  phong_texture,
  glass,
  glass_texture,
  weighted_transparency,
  end,  // not a model: one past the last, so that every model above it is counted
};

inline constexpr int drawing_model_count = static_cast<int>(DrawingModel::end);
inline constexpr DrawingModel default_drawing_model = DrawingModel::glass_texture;

// The model of a "dr. model" value; values past the table give the default.
constexpr DrawingModel drawing_model_of(uint8_t value) {
  return value < drawing_model_count ? static_cast<DrawingModel>(value) : default_drawing_model;
}

}  // namespace brandlow
