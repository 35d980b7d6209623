// The main loop: one frame per pass, presented whole, then at most one
// window message. A pass is split in two so that brandlow-render can time
// the frame and feed its own messages:
//
//   for (;;) { draw_and_present(app); if (auto code = handle_one_message(app)) break; }
//
// run_main_loop is that loop, and between the two halves it rests (waits for
// a message without drawing) while the next pass would draw the same
// picture. brandlow-render draws every pass. shut_down releases the mesh.
#pragma once

#include <optional>

#include "frame/app.h"

namespace brandlow {

// Renders the frame (or the path editor's frame), draws the edit overlay,
// advances the rotation and presents the view, the button panel, the side
// panel (the profile editor while a profile object is shown, else the
// merged-object editor while "NextM edit" is on, else its area cleared once),
// the drawing-model name and a notice beside it while one is shown.
// A frame given up for a quit (app.frame_stop) presents nothing and
// advances nothing.
void draw_and_present(App& app);

// Sleeps 3 ms unless "speed" is "full" or a mesh edit is on, then handles
// one waiting message. Returns the quit code when the message was wm_quit.
std::optional<int> handle_one_message(App& app);

// True when the next pass would draw exactly the picture of the last one,
// as long as no message comes: the last pass's rotation advance moved no
// angle, no drag is under way, no notice is due to go, and "mot. blur" is
// off (it fades each frame into the next) or the last pass left the picture
// exactly as it was. Call after draw_and_present, before a message is
// handled.
bool next_pass_repeats(const App& app);

// A notice that needs no box (a save, a refused edit): a line through
// Platform::notice (stderr on the desktop) and, for strip_notice_ns, the
// text beside the drawing-model name. Needs no memory of its own.
void show_notice(App& app, const char* text);

// Copies the panel bitmap to its place in the window at once.
void show_button_panel(App& app);
// The side panel's rows inside the client area: all 400 but in a client
// area under 650 rows, where the wheel scrolls the panel.
int side_panel_shown_rows(const SceneState& scene);
// Copies the side panel to its place in the window (side_panel_top): the
// rows the window can show, from the panel's scroll on.
void show_side_panel(App& app);

// Runs passes until wm_quit, resting while next_pass_repeats and no message
// is waiting; returns the quit code.
int run_main_loop(App& app);

void shut_down(App& app);

}  // namespace brandlow
