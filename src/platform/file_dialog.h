// Open-file dialogs through the desktop's own dialog program: zenity, else
// kdialog. The program is started with an argument vector (posix_spawn),
// never through a shell; its standard output is the chosen path and a
// non-zero exit is a cancel. Each dialog (title and first filter) remembers
// the folder of its last chosen file and opens there again.
//
// The call blocks until the dialog closes; the caller's message loop does
// not run meanwhile.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace brandlow {

enum class DialogProgram : uint8_t { zenity, kdialog };

enum class DialogStatus : uint8_t { chosen, cancelled, unavailable };

struct DialogOutcome {
  DialogStatus status = DialogStatus::cancelled;
  std::string path;  // set when chosen
};

// The full path of `name` in the colon-separated `search_path`, if it is an
// executable file there.
std::optional<std::string> find_executable(const std::string& name, const std::string& search_path);

// The argument vector (program name first) that asks `program` for one
// existing file, starting in `start_folder` (empty: the current folder).
std::vector<std::string> dialog_arguments(DialogProgram program, const std::string& title,
                                          std::span<const FileFilter> filters,
                                          const std::string& start_folder);

// Runs the first dialog program found in `search_path` and waits for it.
DialogOutcome run_file_dialog(const std::string& title, std::span<const FileFilter> filters,
                              const std::string& start_folder, const std::string& search_path);

// The folder part of a path, with its trailing slash ("" for a bare name).
std::string folder_of(const std::string& path);

// Dialogs that remember their last folder per title and first filter.
class FileDialogs {
 public:
  DialogOutcome open(const std::string& title, std::span<const FileFilter> filters,
                     const std::string& search_path);

 private:
  std::map<std::string, std::string> last_folder_;
};

}  // namespace brandlow
