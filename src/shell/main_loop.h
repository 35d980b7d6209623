// The main loop: one frame per pass, presented whole, then at most one
// window message. A pass is split in two so that brandlow-render can time
// the frame and feed its own messages:
//
//   for (;;) { draw_and_present(app); if (auto code = handle_one_message(app)) break; }
//
// run_main_loop is exactly that loop; shut_down releases the mesh.
#pragma once

#include <optional>

#include "shell/app.h"

namespace brandlow {

// Renders the frame (or the path editor's frame), draws the edit overlay,
// advances the rotation and presents the view, the button panel, the side
// panel (the profile editor while a profile object is shown, else the
// merged-object editor while "NextM edit" is on, else its area cleared once)
// and the drawing-model name.
void draw_and_present(App& app);

// Sleeps 3 ms unless "speed" is "full" or a mesh edit is on, then handles
// one waiting message. Returns the quit code when the message was wm_quit.
std::optional<int> handle_one_message(App& app);

// Copies the panel bitmap to its place in the window at once.
void show_button_panel(App& app);
// Copies the side panel to its place in the window (side_panel_top; the
// rows past the window's bottom are left out).
void show_side_panel(App& app);

// Runs passes until wm_quit; returns its code.
int run_main_loop(App& app);

void shut_down(App& app);

}  // namespace brandlow
