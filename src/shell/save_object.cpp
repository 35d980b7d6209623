#include "shell/save_object.h"

#include <limits.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <new>
#include <span>

#include "common/path_parts.h"
#include "io/file_3ds.h"
#include "io/file_asc.h"
#include "io/mesh_formats.h"
#include "shell/main_loop.h"
#include "shell/window_title.h"

namespace brandlow {
namespace {

constexpr const char* asc_file_name = "object.asc";
constexpr const char* tds_file_name = "object.3ds";

// The folder a path names a file in, absolute (a relative path is taken
// from the current folder), into `out`, without memory of its own.
void folder_of_file(const std::string& path, char* out, std::size_t size) {
  const std::size_t slash = path.rfind('/');
  const int folder_length = slash == std::string::npos ? 0 : static_cast<int>(slash == 0 ? 1 : slash);
  char current[PATH_MAX] = ".";
  if ((path.empty() || path[0] != '/') && getcwd(current, sizeof current) == nullptr) {
    current[0] = '.';
    current[1] = '\0';
  }
  // A folder too long for `out` is cut; the message still names the file.
  int written = 0;
  if (!path.empty() && path[0] == '/') {
    written = std::snprintf(out, size, "%.*s", folder_length, path.c_str());
  } else if (folder_length == 0) {
    written = std::snprintf(out, size, "%s", current);
  } else {
    written = std::snprintf(out, size, "%s/%.*s", current, folder_length, path.c_str());
  }
  if (written < 0) out[0] = '\0';
}

void report_unwritten(App& app, const std::string& path, const std::string& reason) {
  char folder[PATH_MAX];
  folder_of_file(path, folder, sizeof folder);
  const std::string text =
      std::string(save_error_prefix) + "\"" + file_name_part(path) + "\" in " + folder + ": " + reason;
  app.platform->message_box(text.c_str(), nullptr, MessageIcon::stop);
}

// "Saved NAMES in FOLDER", where NAMES is one file name or two joined by
// "and", without memory of its own.
void notice_saved(App& app, const char* first, const char* second, const std::string& path) {
  char folder[PATH_MAX];
  folder_of_file(path, folder, sizeof folder);
  char line[2 * PATH_MAX];
  if (second != nullptr) {
    std::snprintf(line, sizeof line, "Saved %s and %s in %s", first, second, folder);
  } else {
    std::snprintf(line, sizeof line, "Saved %s in %s", first, folder);
  }
  show_notice(app, line);
}

}  // namespace

void save_object(App& app) {
  const FileResult asc = write_asc(asc_file_name, app.mesh);
  const FileResult tds = write_3ds(tds_file_name, app.mesh);
  // Memory that could not be had is a notice, as for an edit; any other
  // failure names its file.
  if (asc.no_memory() || tds.no_memory()) show_notice(app, "save obj. refused: not enough memory");
  if (!asc && !asc.no_memory()) report_unwritten(app, asc_file_name, asc.reason);
  if (!tds && !tds.no_memory()) report_unwritten(app, tds_file_name, tds.reason);
  if (asc && tds) {
    mark_object_saved(app);
    notice_saved(app, asc_file_name, tds_file_name, asc_file_name);
  } else if (asc || tds) {
    notice_saved(app, asc ? asc_file_name : tds_file_name, nullptr, asc_file_name);
  }
}

bool save_object_as(App& app, const std::string& path) {
  const FileResult written = write_object_file(path, app.mesh);
  if (written.no_memory()) {
    show_notice(app, "save as refused: not enough memory");
    return false;
  }
  if (!written) {
    report_unwritten(app, path, written.reason);
    return false;
  }
  notice_saved(app, file_name_part(path), nullptr, path);
  mark_object_saved(app);
  // The title's name, last: a name that cannot be had keeps the old one.
  try {
    app.object_name = file_name_part(path);
  } catch (const std::bad_alloc&) {
  }
  return true;
}

void save_object_dialog(App& app) {
  std::array<FileFilter, mesh_formats.size()> filters{};
  std::size_t count = 0;
  for (const MeshFormatEntry& entry : mesh_formats) {
    if (entry.writable) filters[count++] = {entry.description, entry.pattern};
  }
  const std::optional<std::string> path =
      app.platform->save_file_dialog(save_dialog_title, std::span<const FileFilter>(filters.data(), count));
  if (path) save_object_as(app, *path);
}

}  // namespace brandlow
