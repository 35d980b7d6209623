// Open-file and save-file dialogs through the desktop's own dialog program:
// zenity, else kdialog. The program is started with an argument vector
// (posix_spawn), never through a shell; its standard output is the chosen
// path and a non-zero exit is a cancel. A save dialog asks before it lets
// an existing file be chosen. Each dialog (kind, title and first filter)
// remembers the folder of its last chosen file and opens there again.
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

// An existing file to read, or a file to write (new, or one the user agreed
// to replace).
enum class DialogKind : uint8_t { open, save };

enum class DialogStatus : uint8_t { chosen, cancelled, unavailable };

struct DialogOutcome {
  DialogStatus status = DialogStatus::cancelled;
  std::string path;  // set when chosen
};

// What to install when neither dialog program is there.
inline constexpr const char* no_dialog_program_message =
    "No file dialog program was found: install zenity or kdialog (Debian packages zenity, kdialog), "
    "or give the object file on the command line.";

// The full path of `name` in the colon-separated `search_path`, if it is an
// executable file there.
std::optional<std::string> find_executable(const std::string& name, const std::string& search_path);

// The argument vector (program name first) that asks `program` for one
// file of `kind`, starting in `start_folder` (empty: the current folder).
std::vector<std::string> dialog_arguments(DialogProgram program, DialogKind kind, const std::string& title,
                                          std::span<const FileFilter> filters,
                                          const std::string& start_folder);

// The argument vector that shows `text` as an error with an OK button.
std::vector<std::string> error_dialog_arguments(DialogProgram program, const std::string& text);

// Shows `text` as an error through the first dialog program found in
// `search_path` and waits until it is closed. False when none could be run.
bool run_error_dialog(const std::string& text, const std::string& search_path);

// Runs the first dialog program found in `search_path` and waits for it.
DialogOutcome run_file_dialog(DialogKind kind, const std::string& title, std::span<const FileFilter> filters,
                              const std::string& start_folder, const std::string& search_path);

// Dialogs that remember their last folder per kind, title and first filter.
class FileDialogs {
 public:
  DialogOutcome open(const std::string& title, std::span<const FileFilter> filters,
                     const std::string& search_path) {
    return choose(DialogKind::open, title, filters, search_path);
  }
  DialogOutcome save(const std::string& title, std::span<const FileFilter> filters,
                     const std::string& search_path) {
    return choose(DialogKind::save, title, filters, search_path);
  }
  DialogOutcome choose(DialogKind kind, const std::string& title, std::span<const FileFilter> filters,
                       const std::string& search_path);

 private:
  std::map<std::string, std::string> last_folder_;
};

}  // namespace brandlow
