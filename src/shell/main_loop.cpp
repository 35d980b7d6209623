#include "shell/main_loop.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "frame/drawing_models.h"
#include "frame/edit_frame.h"
#include "frame/frame_driver.h"
#include "frame/overlays.h"
#include "geometry/interactive_edit.h"
#include "geometry/mesh.h"
#include "geometry/objects.h"
#include "platform/platform.h"
#include "shell/rotation_advance.h"
#include "shell/view_geometry.h"
#include "shell/window_procedure.h"
#include "ui/help_overlay.h"
#include "ui/name_strip.h"
#include "ui/side_panel.h"

namespace brandlow {
namespace {

constexpr int idle_sleep_ms = 3;
// A resting loop wakes this often without a message; only a message ends
// the rest, so this is a bound on a missed wake-up, not a frame rate.
constexpr int rest_wait_ms = 250;

bool dragging(const App& app) {
  const SceneState& scene = app.scene;
  const SidePanel& side = app.side_panel;
  return scene.rotation_anchor.x != 0 || app.input.right_drag || app.input.area_handle_drag != 0 ||
         element_selected(scene) || side.merge_handle_drag != 0 || side.profile_drag || side.segment_drag;
}

// With "mot. blur" on a still object keeps changing the picture while the
// last one fades into it, and then stops changing it. Compares the view
// with the last pass's, row by row, keeping the new one: the pass settled
// when they were equal. Passes that turn the object or drag are not kept,
// so the copy always holds the pass just before.
void note_settled(App& app) {
  FrameBuffers& buffers = app.buffers;
  const bool may_rest = app.buttons.is(MotBlur::on) && !app.last_pass_turned && !dragging(app);
  bool same = may_rest && buffers.last_picture_kept;
  if (may_rest && !buffers.last_picture.empty()) {
    const std::size_t row_bytes = std::size_t{app.scene.view_width} * sizeof(uint32_t);
    for (int32_t y = 0; y < app.scene.view_height; ++y) {
      uint32_t* kept =
          buffers.last_picture.data() + std::size_t{app.scene.view_width} * static_cast<std::size_t>(y);
      const uint32_t* row = view_row(app, y);
      if (same && std::memcmp(kept, row, row_bytes) == 0) continue;
      same = false;
      std::memcpy(kept, row, row_bytes);
    }
  }
  buffers.last_picture_kept = may_rest && !buffers.last_picture.empty();
  app.last_pass_settled = same;
}

}  // namespace

void show_button_panel(App& app) {
  app.platform->copy_bitmap(app.scene.screen_width - button_panel_width, 0, button_panel_width,
                            button_panel_height, app.button_panel_bitmap, button_panel_width);
}

int side_panel_shown_rows(const SceneState& scene) {
  const int rows = client_size(scene).height - side_panel_top(scene.screen_height);
  return std::clamp(rows, 0, side_panel_size);
}

namespace {

void clear_side_panel_area(App& app) {
  const int rows = side_panel_shown_rows(app.scene);
  if (rows > 0) {
    app.platform->fill_rect(app.scene.screen_width - side_panel_size, side_panel_top(app.scene.screen_height),
                            side_panel_size, rows, 0);
  }
  app.side_panel.on_screen = false;
}

// The profile editor while a profile object is shown (redrawn every frame),
// else the merged-object editor while "NextM edit" is on, else nothing: an
// editor that no longer applies is wiped from the window.
void present_side_panel(App& app) {
  if (profile_object_shown(app)) {
    draw_profile_editor(app.side_panel, app.profile, app.draw, profile_refresh);
    show_side_panel(app);
  } else if (app.buttons.is(NextmEdit::on)) {
    draw_merge_editor(app.side_panel, app.scene);
    show_side_panel(app);
  } else if (app.side_panel.on_screen) {
    clear_side_panel_area(app);
  }
}

// The notice's characters that fit between its place and the view's end.
int notice_chars_shown(const App& app) {
  const int room = (app.scene.view_width - strip_notice_x) / 8;
  return std::clamp(room, 0, static_cast<int>(std::strlen(app.strip_notice.text)));
}

bool notice_due(const App& app, uint64_t now) {
  return app.strip_notice.on_screen && now >= app.strip_notice.until_ns;
}

void present_notice(App& app) {
  StripNotice& notice = app.strip_notice;
  if (!notice.on_screen) return;
  const int chars = notice_chars_shown(app);
  if (chars == 0 || notice_due(app, app.platform->clock_ns())) {
    app.platform->fill_rect(strip_notice_x, name_strip_y, chars * 8, name_strip_rows, 0);
    notice.on_screen = false;
    return;
  }
  render_text_strip(notice.text, chars, app.strip_notice_bitmap);
  app.platform->copy_bitmap(strip_notice_x, name_strip_y, chars * 8, name_strip_rows, app.strip_notice_bitmap,
                            chars * 8);
}

}  // namespace

void show_notice(App& app, const char* text) {
  // A line that cannot be printed for want of memory still shows in the
  // window below.
  try {
    app.platform->notice(text);
  } catch (const std::bad_alloc&) {
  }
  StripNotice& notice = app.strip_notice;
  // A shorter notice must not leave the end of a longer one in the window.
  const int shown_before = notice.on_screen ? notice_chars_shown(app) : 0;
  std::strncpy(notice.text, text, strip_notice_chars);
  notice.text[strip_notice_chars] = '\0';
  if (shown_before > notice_chars_shown(app))
    app.platform->fill_rect(strip_notice_x, name_strip_y, shown_before * 8, name_strip_rows, 0);
  notice.until_ns = app.platform->clock_ns() + strip_notice_ns;
  notice.on_screen = true;
}

void show_side_panel(App& app) {
  const int rows = side_panel_shown_rows(app.scene);
  if (rows > 0) {
    const uint32_t* first =
        app.side_panel.side_panel_bitmap + std::size_t{side_panel_size} * app.side_panel.scroll;
    app.platform->copy_bitmap(app.scene.screen_width - side_panel_size,
                              side_panel_top(app.scene.screen_height), side_panel_size, rows, first,
                              side_panel_size);
  }
  app.side_panel.on_screen = true;
}

namespace {

// The view's rectangle of the client area, where the frame is drawn and
// presented from; frame_buffer in the odd case that the client area cannot
// hold the view at the buffers' pitch, from which the pass copies it.
uint32_t* view_picture(App& app, const ClientPixels& client) {
  const SceneState& scene = app.scene;
  const bool holds_view = client.pixels != nullptr && client.pitch == app.buffers.pitch &&
                          client.width >= scene.view_width && client.height >= view_top + scene.view_height;
  if (!holds_view) return app.buffers.frame_buffer.data();
  return client.pixels + static_cast<std::size_t>(view_top) * static_cast<std::size_t>(client.pitch);
}

}  // namespace

void draw_and_present(App& app) {
  Platform& platform = *app.platform;
  const SceneState& scene = app.scene;
  // The client area may have moved since the last pass (a resized or
  // uncovered window), keeping its pixels: the motion blur still finds the
  // last picture there.
  app.buffers.picture = view_picture(app, platform.client_pixels());
  // Each frame resets the pick buffer itself before its handles (the path
  // editor's, or the overlays of render_frame); the mesh's handles follow
  // only over a frame that shows the mesh.
  if (app.buttons.is(LongPipe::edit)) {
    edit_frame(app);
  } else {
    render_frame(app);
    // A frame given up for a quit is never shown as a finished one.
    if (app.frame_stop.was_given_up()) return;
    if (!app.buttons.is(EditMode::off)) draw_edit_overlay(app);
  }
  if (!app.help.empty()) {
    draw_help_overlay(app.help, app.buffers.picture, app.buffers.pitch, scene.view_width, scene.view_height);
  }
  const int32_t drawn[3] = {scene.angle_x, scene.angle_y, scene.angle_z};
  advance_rotation(app.scene, app.buttons);
  app.last_pass_turned = drawn[0] != scene.angle_x || drawn[1] != scene.angle_y || drawn[2] != scene.angle_z;
  note_settled(app);
  if (app.buffers.picture == app.buffers.frame_buffer.data()) {
    platform.copy_bitmap(0, view_top, scene.view_width, scene.view_height, app.buffers.picture,
                         app.buffers.pitch);
  } else {
    platform.mark_changed(0, view_top, scene.view_width, scene.view_height);
  }
  show_button_panel(app);
  present_side_panel(app);
  // All 36 characters, trailing blanks included, so a shorter name covers a longer one.
  char name[name_strip_chars + 1] = {};
  drawing_model_name(app.buttons.setting<DrawingModel>()).copy(name, name_strip_chars);
  render_name_strip(name, app.name_strip_bitmap);
  platform.copy_bitmap(name_strip_x, name_strip_y, name_strip_width, name_strip_rows, app.name_strip_bitmap,
                       name_strip_width);
  present_notice(app);
  platform.present();
}

std::optional<int> handle_one_message(App& app) {
  Platform& platform = *app.platform;
  if (app.buttons.is(EditMode::off) && !app.buttons.is(Speed::full)) {
    platform.sleep_ms(idle_sleep_ms);
  }
  if (!platform.peek_message()) return std::nullopt;
  const Message message = platform.get_message();
  if (message.message == wm_quit) return static_cast<int>(message.wparam);
  window_procedure(app, message);
  return std::nullopt;
}

bool next_pass_repeats(const App& app) {
  // The last picture was drawn before its pass advanced the rotation: if
  // that advance moved nothing, neither does the next one (the advance
  // depends only on the settings and the angles; the mouse-driven angles
  // change only by messages). With the blur a pass depends on the last
  // picture too: once one left it as it was, so does the next.
  const bool blur_settled = !app.buttons.is(MotBlur::on) || app.last_pass_settled;
  return blur_settled && !dragging(app) && !app.last_pass_turned && !notice_due(app, app.platform->clock_ns());
}

int run_main_loop(App& app) {
  Platform& platform = *app.platform;
  for (;;) {
    draw_and_present(app);
    if (app.frame_stop.was_given_up()) {
      // The user asked to quit during a long frame: the messages before the
      // quit are handled without drawing another.
      while (platform.peek_message()) {
        if (const std::optional<int> code = handle_one_message(app)) return *code;
      }
      continue;
    }
    while (!platform.peek_message() && next_pass_repeats(app)) platform.wait_message(rest_wait_ms);
    if (const std::optional<int> code = handle_one_message(app)) return *code;
  }
}

void shut_down(App& app) { free_mesh(app.mesh, AllocateMode::full); }

}  // namespace brandlow
