#include "shell/window_title.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "shell/startup.h"

namespace brandlow {

std::string file_name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string name_of_shown_object(const App& app) {
  static constexpr const char* built_in[6] = {
      nullptr, "heart", "tetrahedron", "revolved profile", "swept profile", "swept and revolved profile"};
  static constexpr const char* bezier_sets[4] = {nullptr, "teapot", "teacup", "teaspoon"};
  switch (app.shown_object) {
    case ShownObject::bezier: {
      const uint8_t set = app.buttons.value(Button::bezier_sr);
      return set >= 1 && set <= 3 ? bezier_sets[set] : "Bezier surface";
    }
    case ShownObject::long_pipe:
      return "Long pipe";
    case ShownObject::imported:
      return file_name_of(app.object_file.last_path);
    case ShownObject::current:
      break;
  }
  const uint8_t value = app.buttons.value(Button::cur_object);
  return value >= 1 && value <= 5 ? built_in[value] : file_name_of(app.object_file.last_path);
}

bool object_unsaved(const App& app) { return app.history.serial() != app.saved_serial; }

void mark_object_saved(App& app) { app.saved_serial = app.history.serial(); }

void update_window_title(App& app) {
  char title[sizeof app.window_title];
  std::snprintf(title, sizeof title, "%.200s%s - %s", app.object_name.c_str(),
                object_unsaved(app) ? " *" : "", window_title);
  if (std::strcmp(title, app.window_title) == 0) return;
  std::memcpy(app.window_title, title, sizeof title);
  app.platform->set_title(title);
}

}  // namespace brandlow
