// Saving the object as it is shown (the screen vertices of the last frame
// and the faces): "save obj." writes "object.asc" and "object.3ds" in the
// current folder; Ctrl+S asks for a file in a save dialog and writes the
// format its extension names. A save that worked is a notice naming the
// folder and the files, never a box; a file that could not be written is a
// box naming it, its folder and why: "Could not write "object.asc" in
// /home/u/w: No space left on device".
#pragma once

#include <string>

#include "frame/app.h"
#include "io/file_replace.h"
#include "platform/platform.h"

namespace brandlow {

// The first words of the message that names a file a save could not write.
inline constexpr const char* save_error_prefix = "Could not write ";
inline constexpr const char* save_dialog_title = "Save object as";

// "save obj.": both files, each whatever became of the other.
void save_object(App& app);

// Writes `path` in the format its extension names (io/mesh_formats.h); an
// unknown extension is refused with a box that lists the known ones. True
// when the file was written.
bool save_object_as(App& app, const std::string& path);

// Ctrl+S: the save dialog, then save_object_as with the chosen file; a
// cancel does nothing.
void save_object_dialog(App& app);

}  // namespace brandlow
