/*
 * Finds a dialog program on the search path, builds the argument vector in that program's own
 * syntax, runs it and turns its output and exit status into an outcome. File and error dialogs
 * share the search and the spawning but differ after a failed start: the error dialog goes on to
 * the next program, the file dialog does not. The remembered folders sit in a map above this, read
 * before a dialog runs and updated after a choice.
 */
#include "platform/file_dialog.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "common/path_parts.h"

extern char** environ;

namespace brandlow {
namespace {

struct ProgramChoice {
  DialogProgram program;
  const char* name;
};
constexpr ProgramChoice program_order[] = {{DialogProgram::zenity, "zenity"},
                                           {DialogProgram::kdialog, "kdialog"}};

// Runs argv[0] at `executable` and collects its standard output. Returns
// the exit status, or -1 when it could not be started.
int run_collecting(const std::string& executable, const std::vector<std::string>& arguments,
                   std::string& output) {
  int pipe_ends[2];
  // Close-on-exec keeps the original pipe ends out of the started program; dup2 clears the flag on
  // the copy that becomes its standard output.
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, executable.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end has to go before the loop below, or read would never report the end of
  // the output.
  close(pipe_ends[1]);
  if (spawned != 0) {
    close(pipe_ends[0]);
    return -1;
  }
  char chunk[4096];
  // Output is drained before waitpid, because a program blocked on a full pipe would never exit.
  // Interrupted reads are repeated; any other error ends the collecting but still leads to the
  // wait.
  for (;;) {
    const ssize_t got = read(pipe_ends[0], chunk, sizeof chunk);
    if (got > 0) {
      output.append(chunk, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipe_ends[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A program ended by a signal has no exit status and gives -1 too, so callers cannot tell it
  // from a failed start.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::optional<std::string> find_executable(const std::string& name, const std::string& search_path) {
  std::size_t start = 0;
  // The <= lets an empty last entry count: for "/bin:" the second pass starts at 5, equal to the
  // size, and tries the current folder. An empty search path gets that one try as well.
  while (start <= search_path.size()) {
    std::size_t end = search_path.find(':', start);
    if (end == std::string::npos) end = search_path.size();
    // An empty entry means the current folder.
    const std::string candidate =
        (end > start ? search_path.substr(start, end - start) : std::string(".")) + "/" + name;
    struct stat info {};
    // Folders usually carry execute permission too, so access alone would accept a folder of that
    // name.
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::vector<std::string> dialog_arguments(DialogProgram program, DialogKind kind, const std::string& title,
                                          std::span<const FileFilter> filters,
                                          const std::string& start_folder) {
  const bool save = kind == DialogKind::save;
  std::vector<std::string> args;
  if (program == DialogProgram::zenity) {
    args = {"zenity", "--file-selection"};
    if (save) args.insert(args.end(), {"--save", "--confirm-overwrite"});
    args.push_back("--title=" + title);
    if (!start_folder.empty()) args.push_back("--filename=" + start_folder);
    for (const FileFilter& f : filters) {
      args.push_back(std::string("--file-filter=") + f.description + " | " + f.pattern);
    }
    return args;
  }
  // kdialog takes all filters in one argument, one per line with the pattern first, whereas zenity
  // gets an option per filter with the description first.
  std::string filter_text;
  for (const FileFilter& f : filters) {
    if (!filter_text.empty()) filter_text += "\n";
    filter_text += std::string(f.pattern) + "|" + f.description;
  }
  // kdialog asks itself before a save replaces a file.
  args = {"kdialog",
          "--title",
          title,
          save ? "--getsavefilename" : "--getopenfilename",
          start_folder.empty() ? std::string(".") : start_folder,
          filter_text};
  return args;
}

std::vector<std::string> error_dialog_arguments(DialogProgram program, const std::string& text) {
  // Without --no-markup, zenity would read characters such as < and & in the text as markup.
  if (program == DialogProgram::zenity) return {"zenity", "--error", "--no-markup", "--text=" + text};
  return {"kdialog", "--error", text};
}

bool run_error_dialog(const std::string& text, const std::string& search_path) {
  for (const ProgramChoice& choice : program_order) {
    const std::optional<std::string> executable = find_executable(choice.name, search_path);
    if (!executable) continue;
    std::string output;
    // Any exit after it started counts: the user has been shown the text or
    // the program could not open its window, and the line is on stderr.
    if (run_collecting(*executable, error_dialog_arguments(choice.program, text), output) >= 0) return true;
  }
  return false;
}

DialogOutcome run_file_dialog(DialogKind kind, const std::string& title, std::span<const FileFilter> filters,
                              const std::string& start_folder, const std::string& search_path) {
  for (const ProgramChoice& choice : program_order) {
    const std::optional<std::string> executable = find_executable(choice.name, search_path);
    if (!executable) continue;
    std::string output;
    const int status = run_collecting(
        *executable, dialog_arguments(choice.program, kind, title, filters, start_folder), output);
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    // A result of -1 also comes out as cancelled, and so does a zero exit that printed no path.
    // Unavailable is kept for the case where no program was found.
    if (status != 0 || output.empty()) return {DialogStatus::cancelled, {}};
    return {DialogStatus::chosen, output};
  }
  return {DialogStatus::unavailable, {}};
}

DialogOutcome FileDialogs::choose(DialogKind kind, const std::string& title,
                                  std::span<const FileFilter> filters, const std::string& search_path) {
  // A dialog is known by its kind, its title and its first filter: the
  // object and the texture dialogs share a title but not their folders.
  std::string key = std::string(kind == DialogKind::save ? "save\n" : "open\n") + title;
  if (!filters.empty()) key += std::string("\n") + filters[0].description;
  // The first use of a key creates an empty folder, which stands for the current one. Only a
  // chosen file changes the entry, so a cancel keeps the earlier folder.
  std::string& folder = last_folder_[key];
  DialogOutcome outcome = run_file_dialog(kind, title, filters, folder, search_path);
  if (outcome.status == DialogStatus::chosen) folder = folder_part(outcome.path);
  return outcome;
}

}  // namespace brandlow
