/*
 * Sizes the view and its buffers for a screen, and refits them when the client area changes.
 * lay_out builds a new scene and new buffers beside the old ones and swaps them in once both have
 * succeeded. fit_to_client_area keeps a copy of the old scene, calls lay_out, then carries the
 * zooms and the texture area over by the ratio of the half heights.
 */
#include "shell/layout.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "shell/main_loop.h"
#include "shell/view_geometry.h"
#include "ui/side_panel.h"

namespace brandlow {
namespace {

// The integer division comes before the cast, so a height of 601 gives 300, not 300.5.
float half_height(const SceneState& scene) { return static_cast<float>(scene.view_height / 2); }

// The texture area's corner c (0 top-left, 2 bottom-right) moved with the
// object: the same offset from the view centre at the new zoom, clamped as
// a drag of the corner would be.
void move_area_corner(const SceneState& before, SceneState& after, int c) {
  // Heights 600 and 900 give a scale of 1.5: a corner 100 pixels left of the old centre lands 150
  // pixels left of the new one, unless the clamp stops it.
  const float scale = half_height(after) / half_height(before);
  const float x = static_cast<float>(after.view_centre[0]) +
                  (before.texture_area[c] - static_cast<float>(before.view_centre[0])) * scale;
  const float y = static_cast<float>(after.view_centre[1]) +
                  (before.texture_area[c + 1] - static_cast<float>(before.view_centre[1])) * scale;
  const ScreenPair low = after.mouse_clamp_min, high = after.mouse_clamp_max;
  after.texture_area[c] = std::clamp(x, static_cast<float>(low.x), static_cast<float>(high.x));
  after.texture_area[c + 1] = std::clamp(y, static_cast<float>(low.y), static_cast<float>(high.y));
}

bool whole_view_area(const SceneState& scene) {
  return scene.texture_area[0] == 7 && scene.texture_area[1] == 7 &&
         scene.texture_area[2] == static_cast<float>(scene.view_width - 7) &&
         scene.texture_area[3] == static_cast<float>(scene.view_height - 7);
}

// A zoom of the old view as the same multiple of the new start-up zoom.
float rescaled(float zoom, const SceneState& before, const SceneState& after) {
  return zoom == 0 ? 0 : half_height(after) * (zoom / half_height(before));
}

}  // namespace

bool allocate_buffers(FrameBuffers& buffers, uint16_t view_width, uint16_t view_height, int32_t pitch) {
  // Both sides compare as int, so a negative pitch is refused here too, before the cast below
  // could turn it into a huge count.
  if (pitch < view_width) return false;
  const std::size_t pixels = std::size_t{view_width} * view_height;
  const std::size_t pitched = static_cast<std::size_t>(pitch) * view_height;
  buffers.pitch = pitch;
  // The chain stops at the first refusal with the earlier buffers already allocated, so after
  // false the caller drops the whole set, as lay_out does.
  const bool allocated =
      buffers.depth_buffer.allocate(pitched * 4 * max_depth_layers) &&
      buffers.pick_buffer.allocate(pixels * 24 + 65536) && buffers.shadow_mask.allocate(pitched * 4) &&
      buffers.corner_inputs.allocate(max_mesh_count * sizeof(CornerInputs)) &&
      buffers.chunk_scratch.allocate(4 * chunk_scratch_words * sizeof(uint32_t)) &&
      buffers.frame_buffer.allocate(pitched * 4 + 16) && buffers.last_picture.allocate(pixels * 4);
  buffers.picture = buffers.frame_buffer.data();
  return allocated;
}

bool lay_out(App& app, ScreenSize screen, int32_t client_width) {
  SceneState scene = app.scene;
  if (!set_view_geometry(scene, screen)) return false;
  FrameBuffers buffers;
  if (!allocate_buffers(buffers, scene.view_width, scene.view_height,
                        std::max<int32_t>(client_width, scene.screen_width))) {
    return false;
  }
  app.scene = scene;
  app.buffers = std::move(buffers);
  return true;
}

void fit_to_client_area(App& app, ScreenSize client) {
  const SceneState before = app.scene;
  SceneState wanted = before;
  if (!set_view_geometry(wanted, screen_for_client_space(client))) return;
  // The pitch counts as well: view_picture draws straight into the window only when the client
  // area's pitch equals the buffers', so a new client width can need new buffers at an unchanged
  // screen size.
  if (wanted.screen_width == before.screen_width && wanted.screen_height == before.screen_height &&
      app.buffers.pitch == std::max<int32_t>(client.width, wanted.screen_width)) {
    return;
  }
  if (!lay_out(app, screen_for_client_space(client), client.width)) {
    const std::string line = "resize refused: no memory for a " + std::to_string(wanted.view_width) + " x " +
                             std::to_string(wanted.view_height) + " view; the window keeps its layout";
    app.platform->notice(line.c_str());
    return;
  }
  SceneState& scene = app.scene;
  // lay_out has replaced app.scene, so the old zooms come from the copy: 450 at height 600 is 1.5
  // times the start-up zoom and becomes 675 at height 900.
  scene.zoom_scale = rescaled(before.zoom_scale, before, scene);
  scene.zoom_before_pipe = rescaled(before.zoom_before_pipe, before, scene);
  scene.zoom_after_pipe = rescaled(before.zoom_after_pipe, before, scene);
  if (!whole_view_area(before)) {
    move_area_corner(before, scene, 0);
    move_area_corner(before, scene, 2);
  }
  // Nothing of the old layout stays in the window: the next pass draws the
  // whole new one, as the first pass after start-up does.
  app.platform->fill_rect(0, 0, client.width, client.height, 0);
  // The fill has already blanked the panel's place, so present_side_panel need not wipe it again.
  app.side_panel.on_screen = false;
  scroll_side_panel(app.side_panel, 0, side_panel_shown_rows(scene));
}

}  // namespace brandlow
