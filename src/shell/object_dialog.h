// The object-file dialog shared by start-up, N (replace) and M (merge).
#pragma once

#include <array>

#include "platform/platform.h"

namespace brandlow {

inline constexpr const char* object_dialog_title = "Open";
inline constexpr std::array<FileFilter, 3> object_file_filters = {{
    {"3ds objects (*.3ds)", "*.3ds"},
    {"asc objects (*.asc)", "*.asc"},
    {"All files (*.*)", "*.*"},
}};

}  // namespace brandlow
