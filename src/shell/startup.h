// Start-up of the program: view geometry from the screen, the buffers, the
// window, the first object (from the command line or the start-up dialog),
// the generated images and the button panel, in that order.
//
// Call once on a fresh App whose platform is set; on StartupResult::running
// the main loop (shell/main_loop.h) follows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frame/app.h"

namespace brandlow {

inline constexpr const char* window_title = "Brandlow SSE3";
inline constexpr const char* startup_failed_message = "Startup failed.";
inline constexpr const char* object_error_message = "Not an 3d object file or read error.";

// A refusal's message: the program's own text first, then the file and the
// reason, "Not an 3d object file or read error. (x.3ds: No such file or
// directory)".
std::string with_reason(const char* message, const std::string& path, const char* reason);

enum class StartupResult : uint8_t {
  running,    // the main loop may start
  cancelled,  // the start-up dialog was cancelled: end quietly, exit code 0
  failed,     // a message was shown (buffers, window, no dialog, the object file)
};

// `object_path` replaces the start-up dialog when given.
StartupResult start_up(App& app, const std::optional<std::string>& object_path);

// Makes a write past the file size limit (ulimit -f) fail with EFBIG, so
// that the save reports it, instead of ending the process with SIGXFSZ.
// Called first thing in main().
void ignore_file_size_signal();

// Scales the four components by the estimate of 1 / sqrt(sum of squares).
void normalise_shadow_plane(float plane[4]);

}  // namespace brandlow
