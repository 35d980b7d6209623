// Undo and redo of the changes of the object (Ctrl+Z, Ctrl+Shift+Z and
// Ctrl+Y), on the history App keeps (geometry/mesh_history.h).
//
// A change of the object is one step: a command that may change it
// (command_changes_object), key M or N, or one drag of the object from
// press to release (a vertex, face or edge, a texture-area corner, a
// profile point or segment, a merged-object handle). The window procedure
// opens the step before the change (begin_object_change: the copy of the
// state before it, refused without memory) and closes it once the message
// is handled and no such drag goes on (end_object_change): a step that
// changed nothing leaves no trace. A change that runs out of memory halfway
// throws std::bad_alloc; refuse_object_change then takes the object back
// to the copy and says so.
//
// A step restores the mesh with every array (the merged counts, the edge
// list and the normals with it) and the values in ObjectBeside: the merged
// object's counts and placement, the texture area, the "cur object" and
// "bezier sr." values, what the mesh holds (shown_object, which the side
// panel and the overlays follow), the Bezier control net, the profile and
// the object's name in the window title.
// The view (zoom, rotation, drawing model) and the other settings stay as
// they are; the texture coordinates follow the current "tex. mapp.".
#pragma once

#include <cstdint>

#include "frame/app.h"

namespace brandlow {

// True for the commands that may change the object: "do displ.", "do
// triang.", "rm unu ver", "cur object", "bezier sr.", "Long pipe" and
// "cur.segm." (which rebuilds the profile object).
bool command_changes_object(uint16_t command);

// True while a drag that changes the object goes on (see above).
bool object_drag_under_way(const App& app);

// What the notice calls a drag of the object under way ("edit mesh.", ...).
const char* object_drag_name(const App& app);

// Opens the step of a change called `name` (a button label or a word, kept
// by pointer). True when a step is open; false, after the notice "NAME
// refused: not enough memory", when the copy could not be had.
bool begin_object_change(App& app, const char* name);
// The same for the command of button `row`, before its value advances.
bool begin_button_change(App& app, int row);

// Closes the open step unless a drag of the object goes on.
void end_object_change(App& app);

// Memory ran out halfway: the object back as it was before the step (when
// one is open) and the button that fired it at its old value, every drag
// of it ended, and the notice, which names the step, else `action`.
void refuse_object_change(App& app, const char* action);

// Ends every drag of the object (for a refused step).
void end_object_drags(App& app);

// Ctrl+Z and Ctrl+Shift+Z / Ctrl+Y: back to the state before the last step,
// or forward again. Nothing happens while a drag of the object goes on or
// where there is no step to take.
void undo_change(App& app);
void redo_change(App& app);

}  // namespace brandlow
