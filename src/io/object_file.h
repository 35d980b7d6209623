// The kept object file: the whole content of the last object file read, so
// that "cur object" "file" can rebuild the object from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brandlow {

enum class ObjectKind : uint8_t { asc, tds };

struct ObjectFile {
  std::vector<uint8_t> bytes;
  ObjectKind kind = ObjectKind::asc;  // 3DS when the first 16-bit word is 0x4D4D
  std::string last_path;              // the object dialog opens here again
};

}  // namespace brandlow
