/*
 * Takes a fresh App to the point where the main loop can run. start_up sizes the view and buffers
 * from the screen, opens the window, sets the zoom, path, profile and shadow plane, then reads the
 * object and builds the images, panel and title from it and the button settings. Each stage relies
 * on the ones before it and returns at once on failure, after a message box; a cancelled dialog
 * returns without one.
 */
#include "shell/startup.h"

#include <csignal>
#include <cstring>

#include "common/estimates.h"
#include "common/path_parts.h"
#include "geometry/bezier.h"
#include "geometry/long_pipe.h"
#include "geometry/objects.h"
#include "io/lights.h"
#include "io/object_loader.h"
#include "io/random.h"
#include "io/textures.h"
#include "platform/file_dialog.h"
#include "platform/platform.h"
#include "raster/phong.h"
#include "shell/commands.h"
#include "shell/layout.h"
#include "shell/object_dialog.h"
#include "shell/view_geometry.h"
#include "shell/window_title.h"
#include "ui/button_panel.h"

namespace brandlow {
namespace {

// Puts the reason in brackets after the fixed text, as in "Startup failed. (the window could not
// be opened)", and returns failed so that a caller can show the box and leave in one statement.
StartupResult fail_startup(Platform& platform, const char* reason) {
  const std::string text = std::string(startup_failed_message) + " (" + reason + ")";
  platform.message_box(text.c_str(), nullptr, MessageIcon::stop);
  return StartupResult::failed;
}

}  // namespace

std::string with_reason(const char* message, const std::string& path, const char* reason) {
  return std::string(message) + " (" + path + ": " + reason + ")";
}

void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }

void normalise_shadow_plane(float plane[4]) {
  const float length_squared =
      plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2] + plane[3] * plane[3];
  // The fourth component counts towards the length too. The default plane (0.5, 0.5, 1, 0) has a
  // squared sum of 1.5, so the scale is about 0.816 and the result about (0.408, 0.408, 0.816, 0).
  const float scale = rsqrt_estimate(length_squared);
  for (int i = 0; i < 4; ++i) plane[i] *= scale;
}

StartupResult start_up(App& app, const std::optional<std::string>& object_path) {
  Platform& platform = *app.platform;
  SceneState& scene = app.scene;

  // Tried on a copy, so that a screen too small gets its own message and a failure of lay_out can
  // be put down to memory. At 403 wide the view would be 3 rounded down to 0; 404 gives 4.
  SceneState screen_probe = scene;
  if (!set_view_geometry(screen_probe, platform.screen_size())) {
    return fail_startup(platform, "the screen leaves no room for the view: at least 404 x 102 is needed");
  }
  if (!lay_out(app, platform.screen_size(), 0)) return fail_startup(platform, "not enough memory for the buffers");
  const ScreenSize client = client_size(scene);
  if (!platform.create_window(client.width, client.height, window_title)) {
    return fail_startup(platform, "the window could not be opened");
  }
  const ScreenSize smallest = client_for_screen(smallest_screen);
  platform.set_minimum_client_size(smallest.width, smallest.height);

  init_teaset(app.teaset);
  // The button holds an index into path_segment_counts, not the count itself.
  init_path(app.path, path_segment_counts[value_number(app.buttons.setting<LpSegsCn>())]);
  // Integer halving first, as the view centre does.
  scene.zoom_scale = static_cast<float>(scene.view_height / 2);
  std::memset(app.profile.segment_angles, 0, sizeof app.profile.segment_angles);
  std::memset(app.button_panel_bitmap, 0, sizeof app.button_panel_bitmap);
  normalise_shadow_plane(scene.shadow_plane);
  app.random_seed = app.seed_source();
  place_random_profile(app.profile, app.random_seed, random16);
  // The lambda captures nothing, so the platform travels as the void pointer. It is the address of
  // the App's own Platform, not of a local, and stays good after start_up returns.
  app.frame_stop.watch([](void* platform) { return static_cast<Platform*>(platform)->quit_requested(); },
                       &platform);

  if (!object_path && !platform.file_dialog_available()) {
    // Not a cancel: the user could not choose at all and must hear how to.
    platform.message_box(no_dialog_program_message, nullptr, MessageIcon::stop);
    return StartupResult::failed;
  }
  const std::optional<std::string> path =
      object_path ? object_path : platform.open_file_dialog(object_dialog_title, object_file_filters);
  // Empty only after the dialog, since a given path skips it.
  if (!path) return StartupResult::cancelled;
  FileResult read = read_object_file(*path, app.object_file);
  // Runs only if the file was read, so read.reason below belongs to whichever step failed first.
  if (read) read = load_object(app.mesh, app.object_file, app.buttons.value(Button::tex_mapp));
  if (!read) {
    platform.message_box(with_reason(object_error_message, *path, read.reason).c_str(), nullptr,
                         MessageIcon::none);
    return StartupResult::failed;
  }

  // Comes before build_environment_map, which takes the same table.
  normalise_lights(app.light_table);
  app.pixel_light_table = default_pixel_light_table();
  normalise_pixel_lights(app.pixel_light_table);
  build_environment_map(app.light_table, app.images.environment_map);
  build_bump_map(app.buttons.setting<BumpSource>(), app.images.texture_map, app.images.bump_map,
                 app.random_seed);
  make_stripe_texture(app.images.texture_map);
  redraw_button_panel(app.buttons, app.button_panel_bitmap);
  app.object_name = file_name_part(*path);
  mark_object_saved(app);
  update_window_title(app);
  return StartupResult::running;
}

}  // namespace brandlow
