/*
 * Derives a display name from what the mesh holds, and keeps the window title in step with the
 * object's name and unsaved mark. The title is built from app.object_name, which nothing here
 * sets, so a name from name_of_shown_object appears only once a caller has stored it there.
 */
#include "shell/window_title.h"

#include <cstdio>
#include <cstring>

#include "common/path_parts.h"
#include "platform/platform.h"
#include "shell/startup.h"

namespace brandlow {

namespace {

std::string name_of_bezier_set(BezierSr set) {
  switch (set) {
    case BezierSr::pot:
      return "teapot";
    case BezierSr::cup:
      return "teacup";
    case BezierSr::spoo:
      return "teaspoon";
    case BezierSr::off:
      break;
  }
  return "Bezier surface";
}

std::string name_of_current_object(const App& app) {
  switch (app.buttons.setting<CurObject>()) {
    case CurObject::hrt:
      return "heart";
    case CurObject::tetr:
      return "tetrahedron";
    case CurObject::rs:
      return "revolved profile";
    case CurObject::pipe:
      return "swept profile";
    case CurObject::rsp:
      return "swept and revolved profile";
    case CurObject::file:
      break;
  }
  return file_name_part(app.object_file.last_path);
}

}  // namespace

// shown_object decides first and the button values only refine it: for an imported object the file
// name is returned whatever "cur object" says.
std::string name_of_shown_object(const App& app) {
  switch (app.shown_object) {
    case ShownObject::bezier:
      return name_of_bezier_set(app.buttons.setting<BezierSr>());
    case ShownObject::long_pipe:
      return "Long pipe";
    case ShownObject::imported:
      return file_name_part(app.object_file.last_path);
    case ShownObject::current:
      break;
  }
  return name_of_current_object(app);
}

// Tests for inequality, so a serial on either side of the saved one counts as unsaved.
bool object_unsaved(const App& app) { return app.history.serial() != app.saved_serial; }

void mark_object_saved(App& app) { app.saved_serial = app.history.serial(); }

void update_window_title(App& app) {
  char title[sizeof app.window_title];
  // Only the name is limited, to 200 bytes; snprintf ends the text within the buffer whatever the
  // lengths.
  std::snprintf(title, sizeof title, "%.200s%s - %s", app.object_name.c_str(),
                object_unsaved(app) ? " *" : "", window_title);
  // The window procedure calls this after each message, so an unchanged title returns before the
  // platform call.
  if (std::strcmp(title, app.window_title) == 0) return;
  std::memcpy(app.window_title, title, sizeof title);
  app.platform->set_title(title);
}

}  // namespace brandlow
