// Keys N, M and X: a further object file (3DS or ASC, read as the start-up
// reads it) replaces or joins the current object, or a RAW file becomes the
// texture. A cancelled dialog or a refused file changes nothing.
#include <new>
#include <string>
#include <vector>

#include "frame/app.h"
#include "io/object_loader.h"
#include "io/raw_texture.h"
#include "shell/commands.h"
#include "shell/main_loop.h"
#include "shell/object_dialog.h"
#include "shell/startup.h"
#include "shell/window_procedure.h"

namespace brandlow {

void import_object_file(App& app, ImportMode mode) {
  const std::optional<std::string> path =
      app.platform->open_file_dialog(object_dialog_title, object_file_filters);
  if (!path) return;
  ObjectFile file;
  const FileResult read = read_object_file(*path, file);
  const ImportResult result = read ? import_object(app.mesh, app.object_file, std::move(file), mode,
                                                   app.buttons.value(Button::tex_mapp))
                                   : ImportResult{read, {}};
  // Memory that could not be had refuses the change (shell/undo.h); the
  // object and the kept file are as they were.
  if (result.outcome.no_memory()) throw std::bad_alloc();
  if (!result.ok()) {
    const MeshCounts& file = result.file_counts;
    if (result.outcome.reason == does_not_fit_reason) {
      // A good file that does not fit beside the current object.
      const std::string line = "merge refused: " + std::to_string(app.mesh.face_count) + " + " +
                               std::to_string(file.faces) + " faces, " + std::to_string(app.mesh.vertex_count) +
                               " + " + std::to_string(file.vertices) + " vertices; at most " +
                               std::to_string(max_mesh_count) + " of each";
      show_notice(app, line.c_str());
    } else {
      app.platform->message_box(with_reason(object_error_message, *path, result.outcome.reason).c_str(),
                                nullptr, MessageIcon::none);
    }
    return;
  }
  if (mode == ImportMode::merge) {
    // Every face of the merged object is kept and counted.
    app.scene.merged_vertex_count = result.file_counts.vertices;
    app.scene.merged_face_count = result.file_counts.faces;
  } else {
    object_replaced(app, ShownObject::imported);
    app.read_whole = true;
  }
}

void load_texture_file(App& app) {
  const std::optional<std::string> path =
      app.platform->open_file_dialog(raw_texture_dialog_title, raw_texture_filters);
  if (!path) return;
  const FileResult loaded = load_raw_texture_file(*path, app.images.texture_map);
  if (loaded.no_memory()) {
    show_notice(app, "texture refused: not enough memory");
  } else if (!loaded) {
    app.platform->message_box(with_reason(raw_texture_error_message, *path, loaded.reason).c_str(), nullptr,
                              MessageIcon::none);
  }
}

}  // namespace brandlow
