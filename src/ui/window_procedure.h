// The window procedure: turns one key or mouse message into changes of the
// settings (the button values), the drags and the scene state, then runs the
// command a fired button queued. Called by the main loop between frames, so
// every change is seen whole by the next frame.
//
// Each call: handle the message; then, when a button fired, run its command
// (ui/commands.h) and clear the pending command.
#pragma once

#include "platform/platform.h"

namespace brandlow {

struct App;

void window_procedure(App& app, const Message& message);

}  // namespace brandlow
