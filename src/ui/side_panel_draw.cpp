/*
 * Paints the profile editor and the merged-object editor into one bitmap that serves both as
 * picture and as hit map. Each editor clears the panel and then draws in a fixed order, and a
 * later handle replaces the colour and the id of what lies under it. The mouse steps read those
 * ids back, so a handle can be grabbed where it was last drawn.
 */
#include <algorithm>
#include <cmath>

#include "draw2d/draw_kit.h"
#include "draw2d/fill_words.h"
#include "ui/side_panel.h"

namespace brandlow {
namespace {

constexpr int32_t handle_low = 5;
constexpr int32_t handle_high = 395;

// The background's top byte is 0xFF, so clearing the colour also removes old ids. Only the first
// 400 of the 430 rows are filled.
void clear_side_panel(SidePanel& panel) {
  fill_words(panel.side_panel_bitmap, side_panel_size * side_panel_size, side_background);
}

// One white pixel per new sample at its rounded position; a sample outside
// the panel (only possible for points placed outside it) is not drawn.
void plot_samples(SidePanel& panel, const Profile& profile, int first) {
  for (int i = first; i < profile.sample_count; ++i) {
    const float x = std::nearbyint(profile.profile_samples[i].x);
    const float y = std::nearbyint(profile.profile_samples[i].y);
    // Written as a negated test so that a NaN position is skipped as well, before the casts below.
    if (!(x >= 0 && x < side_panel_size && y >= 0 && y < side_panel_size)) continue;
    panel.side_panel_bitmap[static_cast<int>(y) * side_panel_size + static_cast<int>(x)] = sample_white;
  }
}

}  // namespace

// The clamp keeps the whole block inside the bitmap: x = 0 becomes 5 and fills columns 0..4, y =
// 400 becomes 395 and fills rows 393..397.
void draw_side_handle(uint32_t* bitmap, int32_t x, int32_t y, uint8_t id, uint32_t colour) {
  x = std::clamp(x, handle_low, handle_high);
  y = std::clamp(y, handle_low, handle_high);
  const uint32_t pixel = (uint32_t{id} << 24) | (colour & 0xFFFFFF);
  for (int32_t row = y - 2; row <= y + 2; ++row)
    for (int32_t column = x - 5; column < x; ++column) bitmap[row * side_panel_size + column] = pixel;
}

void draw_profile_editor(SidePanel& panel, Profile& profile, DrawContext& context, ProfileRefresh refresh) {
  clear_side_panel(panel);
  // The refresh calls append, so the count restarts here.
  profile.sample_count = 0;
  uint32_t* bitmap = panel.side_panel_bitmap;
  const auto& a = profile.axis_handles[0];
  const auto& b = profile.axis_handles[1];
  draw_side_handle(bitmap, a[0], a[1], axis_a_id, handle_cyan);
  draw_side_handle(bitmap, b[0], b[1], axis_b_id, handle_cyan);

  context.draw_target = bitmap;
  context.draw_pitch = side_panel_size;
  context.draw_colour = overlay_green;
  context.draw_rows = side_panel_rows;
  context.draw_columns = side_panel_size;
  draw_line(context, a[0], a[1], b[0], b[1]);
  const auto& p = profile.profile_points;
  for (int leg : {0, 2, 4, 6}) draw_line(context, p[leg][0], p[leg][1], p[leg + 1][0], p[leg + 1][1]);

  // Drawn after the legs so that the handles stay on top; the loop index becomes the id with which
  // profile_drag picks the point.
  for (int i = 0; i < 8; ++i) draw_side_handle(bitmap, p[i][0], p[i][1], static_cast<uint8_t>(i), handle_red);

  if (refresh == nullptr) return;
  for (int segment = 0; segment < 2; ++segment) {
    const int first = profile.sample_count;
    refresh(profile, segment);
    // Keeps the count within two segments' samples and never below first, which bounds the loop in
    // plot_samples.
    profile.sample_count = std::clamp(profile.sample_count, first, 2 * profile_samples_per_segment);
    plot_samples(panel, profile, first);
  }
}

void draw_merge_editor(SidePanel& panel, const SceneState& scene) {
  clear_side_panel(panel);
  // The positions are stored unsigned; a drag past the top or left edge
  // leaves them negative as 16-bit values, drawn clamped at that edge.
  const auto as_signed = [](uint16_t v) { return static_cast<int32_t>(static_cast<int16_t>(v)); };
  uint32_t* bitmap = panel.side_panel_bitmap;
  draw_side_handle(bitmap, as_signed(scene.merge_position[0]), as_signed(scene.merge_position[1]), 1,
                   handle_cyan);
  // The fixed x values leave this handle in columns 0..4 and the next in 385..389; only their rows
  // show a setting.
  draw_side_handle(bitmap, 5, as_signed(scene.merge_position[2]), 2, handle_magenta);
  draw_side_handle(bitmap, 390, scene.merge_scale_setting, 3, handle_yellow);
}

}  // namespace brandlow
