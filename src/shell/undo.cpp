#include "shell/undo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "geometry/interactive_edit.h"
#include "geometry/mesh_prepare.h"
#include "platform/platform.h"
#include "shell/main_loop.h"
#include "ui/button_panel.h"

namespace brandlow {
namespace {

// Calls visit(live, kept) for every value a step keeps beside the mesh:
// `live` the App's own, `kept` the step's. The one list of them.
template <class Kept, class Visit>
void visit_beside(App& app, Kept& kept, Visit visit) {
  SceneState& scene = app.scene;
  visit(scene.merged_vertex_count, kept.merged_vertex_count);
  visit(scene.merged_face_count, kept.merged_face_count);
  visit(scene.merge_position, kept.merge_position);
  visit(scene.merge_scale_setting, kept.merge_scale_setting);
  visit(scene.texture_area, kept.texture_area);
  visit(app.buttons.row(Button::cur_object).value, kept.cur_object);
  visit(app.buttons.row(Button::bezier_sr).value, kept.bezier_sr);
  visit(app.shown_object, kept.shown_object);
  visit(app.bezier, kept.bezier);
  visit(app.profile, kept.profile);
  visit(app.object_name, kept.object_name);
}

template <class T>
void copy_value(T& to, const T& from) {
  if constexpr (std::is_array_v<T>) {
    std::copy(std::begin(from), std::end(from), std::begin(to));
  } else {
    to = from;
  }
}

// Moves, so that nothing needs memory (arrays of numbers are copied).
template <class T>
void move_value(T& to, T& from) {
  if constexpr (std::is_array_v<T>) {
    std::copy(std::begin(from), std::end(from), std::begin(to));
  } else {
    to = std::move(from);
  }
}

// The profile's samples follow from its points, handles and angles.
bool same(const Profile& a, const Profile& b) {
  return std::memcmp(a.profile_points, b.profile_points, sizeof a.profile_points) == 0 &&
         std::memcmp(a.axis_handles, b.axis_handles, sizeof a.axis_handles) == 0 &&
         std::memcmp(a.segment_angles, b.segment_angles, sizeof a.segment_angles) == 0;
}

bool same(const BezierSelection& a, const BezierSelection& b) {
  return a.bezier_indices == b.bezier_indices && a.bezier_points == b.bezier_points &&
         a.bezier_patch_count == b.bezier_patch_count && a.bezier_point_count == b.bezier_point_count;
}

template <class T>
bool same(const T& a, const T& b) {
  if constexpr (std::is_array_v<T>) {
    return std::equal(std::begin(a), std::end(a), std::begin(b));
  } else {
    return a == b;
  }
}

ObjectBeside copy_beside(App& app) {
  ObjectBeside kept;
  visit_beside(app, kept, [](const auto& live, auto& k) { copy_value(k, live); });
  return kept;
}

bool live_state_changed(App& app) {
  const MeshState<ObjectBeside>& before = app.history.before();
  if (!same_mesh(before.mesh, app.mesh)) return true;
  bool unchanged = true;
  visit_beside(app, before.beside,
               [&](auto& live, const auto& k) { unchanged = unchanged && same(live, k); });
  return !unchanged;
}

// Runs `step` (a history operation on the live mesh and beside values) with
// the App's values moved into one record and back, so that nothing is
// copied and no memory is needed.
template <class Step>
bool on_live_state(App& app, Step step) {
  ObjectBeside live;
  visit_beside(app, live, [](auto& a, auto& k) { move_value(k, a); });
  const bool done = step(app.mesh, live);
  visit_beside(app, live, [](auto& a, auto& k) { move_value(a, k); });
  return done;
}

// What follows a state taken back or forward: the texture coordinates by
// the current mapping (it may have changed since), the labels, no drag.
void after_restore(App& app) {
  compute_texture_coords(app.mesh, app.buttons.value(Button::tex_mapp));
  end_object_drags(app);
  redraw_button_panel(app.buttons, app.button_panel_bitmap);
}

void notice_refused(App& app, const char* name) {
  // Formatted without memory of its own: memory may be what ran out.
  std::size_t length = std::strlen(name);
  while (length > 0 && name[length - 1] == ' ') --length;
  char line[96];
  std::snprintf(line, sizeof line, "%.*s refused: not enough memory", static_cast<int>(length), name);
  show_notice(app, line);
}

}  // namespace

bool command_changes_object(uint16_t command) {
  switch (command) {
    case command_of(Button::do_displ):
    case command_of(Button::do_triang):
    case command_of(Button::rm_unu_ver):
    case command_of(Button::cur_object):
    case command_of(Button::bezier_sr):
    case command_of(Button::long_pipe):
    case command_of(Button::cur_segm):
      return true;
    default:
      return false;
  }
}

bool object_drag_under_way(const App& app) {
  const SidePanel& side = app.side_panel;
  return element_selected(app.scene) || app.input.area_handle_drag != 0 || side.profile_drag ||
         side.segment_drag || side.merge_handle_drag != 0;
}

const char* object_drag_name(const App& app) {
  const SidePanel& side = app.side_panel;
  if (side.merge_handle_drag != 0) return "NextM edit";
  if (side.profile_drag) return "cur object";
  if (side.segment_drag) return "cur.segm.";
  if (app.input.area_handle_drag != 0) return "set t.area";
  return app.buttons.is(LongPipe::edit) ? "Long pipe" : "edit mesh.";
}

bool begin_object_change(App& app, const char* name) {
  if (app.history.is_open()) return true;
  bool opened = false;
  try {
    opened = app.history.open(app.mesh, copy_beside(app));
  } catch (const std::bad_alloc&) {
    opened = false;  // the name beside the mesh could not be copied
  }
  if (!opened) {
    notice_refused(app, name);
    return false;
  }
  app.change = {name, -1, 0};
  return true;
}

bool begin_button_change(App& app, int row) {
  const ButtonRecord& record = app.buttons.rows[row];
  if (!begin_object_change(app, record.label)) return false;
  if (app.change.button_row < 0) app.change = {record.label, row, record.value};
  return true;
}

void end_object_change(App& app) {
  if (!app.history.is_open() || object_drag_under_way(app)) return;
  app.history.close(live_state_changed(app));
  app.change = {};
  // The object is what the file holds, as after start-up.
  if (app.read_whole) app.saved_serial = app.history.serial();
  app.read_whole = false;
}

void refuse_object_change(App& app, const char* action) {
  const ObjectChange change = app.change;
  if (change.button_row >= 0) app.buttons.rows[change.button_row].value = change.button_value;
  if (app.history.is_open()) {
    on_live_state(app, [&](Mesh& mesh, ObjectBeside& beside) {
      app.history.revert(mesh, beside);
      return true;
    });
    after_restore(app);
  } else {
    end_object_drags(app);
  }
  notice_refused(app, change.name != nullptr ? change.name : action);
  app.change = {};
  app.read_whole = false;
}

void end_object_drags(App& app) {
  SceneState& scene = app.scene;
  scene.selected_vertex = 0;
  scene.selected_face[0] = scene.selected_face[1] = scene.selected_face[2] = 0;
  scene.selected_edge[0] = scene.selected_edge[1] = 0;
  scene.drag_start = scene.drag_current = {};
  app.input.area_handle_drag = 0;
  end_merge_drag(app.side_panel);
  end_profile_drags(app.side_panel);
}

void undo_change(App& app) {
  if (object_drag_under_way(app)) return;
  if (on_live_state(app, [&](Mesh& mesh, ObjectBeside& beside) { return app.history.undo(mesh, beside); }))
    after_restore(app);
}

void redo_change(App& app) {
  if (object_drag_under_way(app)) return;
  if (on_live_state(app, [&](Mesh& mesh, ObjectBeside& beside) { return app.history.redo(mesh, beside); }))
    after_restore(app);
}

}  // namespace brandlow
