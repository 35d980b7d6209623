// The object-file dialog shared by start-up, N (replace) and M (merge).
#pragma once

#include <array>

#include "platform/platform.h"

namespace brandlow {

inline constexpr const char* object_dialog_title = "Open";
inline constexpr std::array<FileFilter, 4> object_file_filters = {{
    {"3ds objects (*.3ds)", "*.3ds"},
    {"asc objects (*.asc)", "*.asc"},
    {"Other meshes (*.obj *.stl *.ply *.gltf *.glb *.off)", "*.obj *.stl *.ply *.gltf *.glb *.off"},
    {"All files (*.*)", "*.*"},
}};

}  // namespace brandlow
