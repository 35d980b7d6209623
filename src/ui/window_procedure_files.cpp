// Keys N, M and X: a further object file replaces or joins the current
// object, or a RAW file becomes the texture. A cancelled dialog or a refused
// file changes nothing.
#include <vector>

#include "geometry/mesh_prepare.h"
#include "io/file_replace.h"
#include "io/object_loader.h"
#include "io/raw_texture.h"
#include "shell/app.h"
#include "shell/object_dialog.h"
#include "ui/commands.h"
#include "ui/window_procedure.h"

namespace brandlow {

void import_object_file(App& app, ImportMode mode) {
  const std::optional<std::string> path =
      app.platform->open_file_dialog(object_dialog_title, object_file_filters);
  if (!path) return;
  std::vector<uint8_t> bytes;
  if (!read_whole_file(*path, bytes)) return;
  const ImportResult result = import_3ds(app.mesh, app.object_file, bytes, mode);
  if (!result.ok) return;
  app.object_file.last_path = *path;
  prepare_mesh(app.mesh, app.buttons.value(Button::tex_mapp));
  if (mode == ImportMode::merge) {
    // Every face of the merged object is kept and counted.
    app.scene.merged_vertex_count = result.file_counts.vertices;
    app.scene.merged_face_count = result.file_counts.faces;
  } else {
    object_replaced(app, ShownObject::imported);
  }
}

void load_texture_file(App& app) {
  const std::optional<std::string> path =
      app.platform->open_file_dialog(raw_texture_dialog_title, raw_texture_filters);
  if (!path) return;
  if (!load_raw_texture_file(*path, app.images.texture_map)) {
    app.platform->message_box(raw_texture_error_message, nullptr, MessageIcon::none);
  }
}

}  // namespace brandlow
