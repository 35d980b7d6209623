// The two parts of a path around its last slash: the folder and the file
// name, for the dialogs, the file replacement and the messages that name a
// file.
#pragma once

#include <string>

namespace brandlow {

// The folder part of `path`, with its trailing slash ("" for a bare name).
inline std::string folder_part(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file name `path` ends in (all of it without a slash): a pointer into
// path's own characters, so that naming a file takes no memory.
inline const char* file_name_part(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace brandlow
