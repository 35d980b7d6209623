// The window procedure: turns one key or mouse message into changes of the
// settings (the button values), the drags and the scene state, then runs the
// command a fired button queued. Called by the main loop between frames, so
// every change is seen whole by the next frame.
//
// Each call: handle the message; then, when a button fired, run its command
// (shell/commands.h) and clear the pending command.
#pragma once

#include "platform/platform.h"

namespace brandlow {

struct App;

void window_procedure(App& app, const Message& message);

enum class ImportMode : uint8_t;

// Key N (replace) and M (merge): asks for an object file, 3DS or ASC, and
// imports it.
void import_object_file(App& app, ImportMode mode);
// Key X: asks for a RAW file and makes it the texture; a refused file is
// reported and leaves the texture as it was.
void load_texture_file(App& app);

}  // namespace brandlow
