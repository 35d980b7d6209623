// The window title: the object's name, a mark after a change not yet
// saved, and the program's name: "torus.3ds * - Brandlow SSE3".
#pragma once

#include <string>

#include "frame/app.h"

namespace brandlow {

// The name of what the mesh holds now, for the title: the file it was read
// from (its last part), or the built-in object's name ("heart", "teapot",
// "Long pipe", ...).
std::string name_of_shown_object(const App& app);

// True when the object differs from what was last read or saved whole (a
// step made or taken back since).
bool object_unsaved(const App& app);

// The object as it is now counts as saved.
void mark_object_saved(App& app);

// Sets the window's title when it is not the one shown already. Needs no
// memory (a long name is cut).
void update_window_title(App& app);

}  // namespace brandlow
