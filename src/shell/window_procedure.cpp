#include "shell/window_procedure.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "frame/app.h"
#include "frame/overlays.h"
#include "geometry/interactive_edit.h"
#include "geometry/long_pipe.h"
#include "geometry/mesh_prepare.h"
#include "geometry/objects.h"
#include "io/object_loader.h"
#include "io/textures.h"
#include "shell/commands.h"
#include "shell/layout.h"
#include "shell/main_loop.h"
#include "shell/save_object.h"
#include "shell/undo.h"
#include "shell/view_geometry.h"
#include "shell/window_title.h"
#include "ui/button_panel.h"
#include "ui/help_overlay.h"
#include "ui/side_panel.h"

namespace brandlow {
namespace {

constexpr uint8_t drag_bottom_right = 1;
constexpr uint8_t drag_top_left = 2;

bool editing_path(const App& app) { return app.buttons.is(LongPipe::edit); }

ScreenPair pair_of(int x, int y) { return {static_cast<uint16_t>(x), static_cast<uint16_t>(y)}; }

// The view point p clamped into the mouse clamp rectangle.
ScreenPair clamped(const SceneState& scene, int x, int y) {
  const int cx = std::clamp(x, int{scene.mouse_clamp_min.x}, int{scene.mouse_clamp_max.x});
  const int cy = std::clamp(y, int{scene.mouse_clamp_min.y}, int{scene.mouse_clamp_max.y});
  return pair_of(cx, cy);
}

// The points the press picks among and the release moves: the Long pipe's
// control points while its path is edited, else the mesh.
EditPoints edit_points(App& app) {
  if (editing_path(app)) {
    const auto count = static_cast<uint32_t>(path_point_count(app.path.path_segments));
    return {app.path.path_points, app.path.path_screen_points, count, count};
  }
  const uint32_t count = app.mesh.vertex_count;
  const uint32_t merged = std::min<uint32_t>(app.scene.merged_vertex_count, count);
  return {app.mesh.vertex_array.data(), app.mesh.screen_vertices.data(), count, count - merged};
}

bool pick_and_move_at(App& app, int vx, int vy, PickPhase phase) {
  const PickView view{app.buffers.pick_buffer.data(), app.scene.view_width, app.scene.view_height};
  // The path editor's handles carry vertex records whatever "edit mesh." says.
  const EditMode mode = editing_path(app) ? EditMode::vert : pick_mode_of(app.buttons.setting<EditMode>());
  return pick_and_move(pair_of(vx, vy), phase, mode, view, edit_points(app), app.scene);
}

// The panel point of a client point, when it lies over the panel's rows.
bool panel_point(const App& app, int x, int y, int& px) {
  px = x - (app.scene.screen_width - button_panel_width);
  return px >= 0 && y <= button_panel_height;
}

void redraw_panel(App& app) {
  redraw_button_panel(app.buttons, app.button_panel_bitmap);
  show_button_panel(app);
}

// Advances the row's value and queues its command. A command that may
// change the object opens its undo step first, before the value moves;
// without memory for it the button does not fire.
void fire_button(App& app, int row) {
  if (command_changes_object(app.buttons.rows[row].command) && !begin_button_change(app, row)) return;
  app.input.pending_command = advance_button(app.buttons, row);
}

void on_key(App& app, uint32_t code) {
  if (code == vk_up) return;
  const int row = find_button_by_key(app.buttons, code);
  if (row != no_button) {
    fire_button(app, row);
    redraw_panel(app);
  }
  switch (code) {
    case 'M':
      if (begin_object_change(app, "merge")) import_object_file(app, ImportMode::merge);
      break;
    case 'N':
      if (begin_object_change(app, "replace")) import_object_file(app, ImportMode::replace);
      break;
    case 'X': load_texture_file(app); break;
    case vk_escape: app.platform->post_quit(0); break;
    default: break;
  }
}

// The low 16 bits of the overlay plane's 32-bit pick entry of view pixel
// (x, y), which the caller keeps inside the view.
uint16_t pick_id_at(const App& app, int x, int y) {
  const uint8_t* buffer = app.buffers.pick_buffer.data();
  if (buffer == nullptr) return 0;
  const uint8_t* entries = buffer + overlay_plane_offset(app.scene.view_width, app.scene.view_height);
  const std::size_t index = static_cast<std::size_t>(y) * app.scene.view_width + static_cast<std::size_t>(x);
  uint16_t id = 0;
  std::memcpy(&id, entries + index * sizeof(uint32_t), sizeof id);
  return id;
}

// The view pixel of a client point for every left-button action in the
// view: the press, the corner and element drags and the release all use
// the same one, so a pointer that does not move moves nothing.
int view_x_of(int x) { return x - 1; }
int view_y_of(int y) { return y - view_top; }

SidePoint side_point(const App& app, int x, int y) {
  return side_panel_point(app.side_panel, app.scene.screen_width, app.scene.screen_height, x, y);
}

// The side-panel point of a press: outside the panel where the window shows
// none of its rows. The rows a short window's scroll hides lie under the
// button panel, and a press there must not grab what they hold.
SidePoint side_press_point(const App& app, int x, int y) {
  const int row = y - side_panel_top(app.scene.screen_height);
  if (row < 0 || row >= side_panel_shown_rows(app.scene)) return {-1, -1};
  return side_point(app, x, y);
}

void on_left_press(App& app, int x, int y) {
  SceneState& scene = app.scene;
  const SidePoint side = side_press_point(app, x, y);
  merge_grab(app.side_panel, app.buttons.setting<NextmEdit>(), side);
  if (!editing_path(app) && app.buttons.is(Rotary::cust)) scene.rotation_anchor = pair_of(x, y);

  const bool in_view = x >= 1 && x <= scene.view_width && y >= view_top &&
                       y < scene.view_height + view_top;
  const bool area_on_now = app.buttons.is(SetTArea::on);
  // Only an edit grabs an element: the mesh's while "edit mesh." is on, or
  // a path point in the path editor.
  const bool editing = editing_path(app) || !app.buttons.is(EditMode::off);
  if (in_view && (editing || area_on_now)) {
    const int vx = view_x_of(x);
    const int vy = view_y_of(y);
    if (area_on_now) {
      const uint16_t id = pick_id_at(app, vx, vy);
      if (id == texture_area_top_left_id || id == texture_area_bottom_right_id) {
        app.input.area_handle_drag = id == texture_area_top_left_id ? drag_top_left : drag_bottom_right;
        return;  // a handle press neither picks nor reaches the buttons
      }
    }
    if (editing) {
      pick_and_move_at(app, vx, vy, PickPhase::press);
      // The drag offset runs from the clamped press point to the clamped
      // pointer, so a press near the border with no motion stays at zero.
      if (element_selected(scene)) scene.drag_start = scene.drag_current = clamped(scene, vx, vy);
    }
  }

  int px = 0;
  if (panel_point(app, x, y, px)) {
    const int row = find_button_at(app.buttons, static_cast<int16_t>(px), static_cast<int16_t>(y));
    if (row != no_button) {
      draw_armed_frame(app.buttons, row, app.button_panel_bitmap);
      app.buttons.rows[row].state = 1;
      show_button_panel(app);
    }
  }
  profile_grab(app.side_panel, app.buttons.setting<CurObject>(), scene.selected_segment, side);
}

// A drag of the object that a press began is one undo step from there to
// the release; without memory for it the drag does not start.
void begin_drag_step(App& app) {
  if (object_drag_under_way(app) && !begin_object_change(app, object_drag_name(app))) end_object_drags(app);
}

void on_move(App& app, int x, int y) {
  SceneState& scene = app.scene;
  if (merge_drag(app.side_panel, scene, app.buttons.setting<NextmEdit>(), side_point(app, x, y)) ==
      SideAction::show_and_end) {
    show_side_panel(app);
    return;
  }
  if ((editing_path(app) || app.buttons.is(Rotary::cust)) && scene.rotation_anchor.x != 0) {
    // 16-bit differences shifted as unsigned: floor(difference / 4) in the low 8 bits.
    const auto dx = static_cast<uint16_t>(static_cast<uint16_t>(x) - scene.rotation_anchor.x);
    const auto dy = static_cast<uint16_t>(static_cast<uint16_t>(y) - scene.rotation_anchor.y);
    scene.mouse_rotation = {static_cast<uint16_t>(dx >> 2), static_cast<uint16_t>(dy >> 2)};
  }
  if (app.input.area_handle_drag != 0) {
    const ScreenPair p = clamped(scene, view_x_of(x), view_y_of(y));
    const int corner = app.input.area_handle_drag == drag_top_left ? 0 : 2;
    scene.texture_area[corner] = p.x;
    scene.texture_area[corner + 1] = p.y;
  }
  if (app.input.right_drag) {
    const auto dx = static_cast<int16_t>(app.input.right_drag_last.x - static_cast<uint16_t>(x));
    const auto dy = static_cast<int16_t>(app.input.right_drag_last.y - static_cast<uint16_t>(y));
    app.input.right_drag_last = pair_of(x, y);
    scroll_texture(app.images.texture_map, dx, dy);
  }
  if (element_selected(scene)) scene.drag_current = clamped(scene, view_x_of(x), view_y_of(y));
  // A profile drag that outlives its object (a key replaced it meanwhile)
  // rebuilds nothing.
  if (!profile_object_shown(app)) return;
  const CurObject cur_object = app.buttons.setting<CurObject>();
  const SideAction segment = segment_drag(app.side_panel, app.profile, app.draw, cur_object,
                                          scene.selected_segment, x, y, profile_refresh);
  const SideAction point = profile_drag(app.side_panel, app.profile, app.draw, side_point(app, x, y), profile_refresh);
  if (segment == SideAction::rebuild_profile || point == SideAction::rebuild_profile) rebuild_profile_object(app);
}

void on_left_release(App& app, int x, int y) {
  SceneState& scene = app.scene;
  end_merge_drag(app.side_panel);
  if (!editing_path(app)) scene.rotation_anchor.x = 0;
  app.input.area_handle_drag = 0;
  if (element_selected(scene)) {
    pick_and_move_at(app, view_x_of(x), view_y_of(y), PickPhase::release);
    compute_texture_coords(app.mesh, app.buttons.value(Button::tex_mapp));
    scene.selected_vertex = 0;
    scene.selected_edge[0] = scene.selected_edge[1] = 0;
    scene.selected_face[0] = scene.selected_face[1] = scene.selected_face[2] = 0;
    scene.drag_current = {};
    scene.drag_start = {};
  }
  end_profile_drags(app.side_panel);
  int px = 0;
  if (panel_point(app, x, y, px)) {
    const int row = find_button_at(app.buttons, static_cast<int16_t>(px), static_cast<int16_t>(y));
    if (row != no_button && app.buttons.rows[row].state == 1) {
      app.buttons.rows[row].state = 0;
      fire_button(app, row);
    }
  }
  redraw_panel(app);
}

void on_right_press(App& app, int x, int y) {
  if (editing_path(app)) app.scene.rotation_anchor = pair_of(x, y);
  app.input.right_drag = true;
  app.input.right_drag_last = pair_of(x, y);
}

// Rows of the side panel one wheel step scrolls; more steps than reach
// the zoom limits from one end to the other are not counted.
constexpr int32_t wheel_scroll_rows = 40;
constexpr int most_wheel_steps = 64;

// Over a side panel the window cannot show whole, the wheel scrolls it;
// anywhere else each step is a press of "zoom in" (away from the user) or
// "zoom out", as its key would be.
void on_wheel(App& app, int steps, int x, int y) {
  const SceneState& scene = app.scene;
  steps = std::clamp(steps, -most_wheel_steps, most_wheel_steps);
  const int shown = side_panel_shown_rows(scene);
  const int px = x - (scene.screen_width - side_panel_size), py = y - side_panel_top(scene.screen_height);
  const bool over_panel = px >= 0 && px < side_panel_size && py >= 0 && py < shown;
  if (app.side_panel.on_screen && shown < side_panel_size && over_panel) {
    scroll_side_panel(app.side_panel, -steps * wheel_scroll_rows, shown);
    show_side_panel(app);
    return;
  }
  const int row = static_cast<int>(steps > 0 ? Button::zoom_in : Button::zoom_out);
  for (int i = 0; i < std::abs(steps); ++i) run_command(app, advance_button(app.buttons, row));
  redraw_panel(app);
}

void on_right_release(App& app) {
  app.input.right_drag = false;
  if (editing_path(app)) app.scene.rotation_anchor.x = 0;
}

// Keys held with Ctrl or Shift are commands of their own and never fire the
// plain key's button: Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, Ctrl+S
// saves as, Shift+F1 shows the help.
void on_modified_key(App& app, uint32_t code, uint32_t modifiers) {
  const bool ctrl = (modifiers & key_ctrl) != 0, shift = (modifiers & key_shift) != 0;
  if (!ctrl) {
    if (shift && code == vk_f1) app.help = help_lines(app.buttons);
  } else if (code == 'Z' && !shift) {
    undo_change(app);
  } else if ((code == 'Z' && shift) || (code == 'Y' && !shift)) {
    redo_change(app);
  } else if (code == 'S' && !shift) {
    save_object_dialog(app);
  }
}

void handle_message(App& app, const Message& message) {
  const int x = lparam_x(message.lparam);
  const int y = lparam_y(message.lparam);
  switch (message.message) {
    case wm_keydown: on_key(app, message.wparam); break;
    case wm_lbuttondown:
      on_left_press(app, x, y);
      begin_drag_step(app);
      break;
    case wm_mousemove: on_move(app, x, y); break;
    case wm_lbuttonup: on_left_release(app, x, y); break;
    case wm_rbuttondown: on_right_press(app, x, y); break;
    case wm_rbuttonup: on_right_release(app); break;
    case wm_mousewheel:
      on_wheel(app, wheel_steps(message), x, y);
      break;
    case wm_destroy: app.platform->post_quit(0); break;
    case wm_size: {
      // The client area's size now: a later size may have arrived already.
      const ClientPixels client = app.platform->client_pixels();
      fit_to_client_area(app, {client.width, client.height});
      break;
    }
    default: break;
  }
  // A fired button's command runs after the value change that fired it.
  if (app.input.pending_command != 0) {
    const uint16_t command = app.input.pending_command;
    app.input.pending_command = 0;
    run_command(app, command);
  }
}

}  // namespace

void window_procedure(App& app, const Message& message) {
  // A change of the object that runs out of memory halfway takes it back
  // to the state before; every other step ends here.
  const bool modified_key = message.message == wm_keydown && message.lparam != 0;
  const bool ctrl_key = modified_key && (message.lparam & key_ctrl) != 0;  // only Ctrl+S needs memory
  try {
    if (message.message == wm_keydown && !app.help.empty()) {
      app.help.clear();  // the help shows until the next key, which does nothing else
    } else if (modified_key) {
      on_modified_key(app, message.wparam, message.lparam);
    } else {
      handle_message(app, message);
      end_object_change(app);
    }
  } catch (const std::bad_alloc&) {
    app.input.pending_command = 0;
    refuse_object_change(app, ctrl_key ? "save as" : "change");
  }
  update_window_title(app);
}

}  // namespace brandlow
