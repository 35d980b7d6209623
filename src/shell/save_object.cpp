#include "shell/save_object.h"

#include <filesystem>
#include <vector>

#include "io/file_3ds.h"
#include "io/file_asc.h"
#include "io/mesh_formats.h"
#include "shell/main_loop.h"
#include "shell/window_title.h"

namespace brandlow {
namespace {

constexpr const char* asc_file_name = "object.asc";
constexpr const char* tds_file_name = "object.3ds";

// The folder a path names a file in, absolute, for the messages.
std::string folder_of_file(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return (error ? std::filesystem::path(path) : absolute).lexically_normal().parent_path().string();
}

void report_unwritten(App& app, const std::string& path, const std::string& reason) {
  const std::string text = std::string(save_error_prefix) + "\"" + file_name_of(path) + "\" in " +
                           folder_of_file(path) + ": " + reason;
  app.platform->message_box(text.c_str(), nullptr, MessageIcon::stop);
}

}  // namespace

void save_object(App& app) {
  const FileResult asc_written = write_asc(asc_file_name, app.mesh);
  if (!asc_written) report_unwritten(app, asc_file_name, asc_written.reason);
  const FileResult tds_written = write_3ds(tds_file_name, app.mesh);
  if (!tds_written) report_unwritten(app, tds_file_name, tds_written.reason);
  const bool asc = static_cast<bool>(asc_written), tds = static_cast<bool>(tds_written);
  if (!asc && !tds) return;
  if (asc && tds) mark_object_saved(app);
  const std::string names = asc && tds ? std::string(asc_file_name) + " and " + tds_file_name
                                       : std::string(asc ? asc_file_name : tds_file_name);
  show_notice(app, ("Saved " + names + " in " + folder_of_file(asc_file_name)).c_str());
}

bool save_object_as(App& app, const std::string& path) {
  const FileResult written = write_object_file(path, app.mesh);
  if (!written) {
    report_unwritten(app, path, written.reason);
    return false;
  }
  show_notice(app, ("Saved " + file_name_of(path) + " in " + folder_of_file(path)).c_str());
  app.object_name = file_name_of(path);
  mark_object_saved(app);
  return true;
}

void save_object_dialog(App& app) {
  std::vector<FileFilter> filters;
  for (const MeshFormatEntry& entry : mesh_formats) {
    if (entry.writable) filters.push_back({entry.description, entry.pattern});
  }
  const std::optional<std::string> path = app.platform->save_file_dialog(save_dialog_title, filters);
  if (path) save_object_as(app, *path);
}

}  // namespace brandlow
