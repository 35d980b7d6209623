// Which faces a band, or one of its row chunks, walks: every face, or the
// faces binned for the band, each entry naming the face and the first and
// last chunk its rows reach. The face walks of the rasterizer dispatch and
// of the depth pre-passes both go through for_each_selected_face.
#pragma once

#include <cstdint>

namespace brandlow {

// A binned face: face index in the high 16 bits, the chunk of its first
// row in bits 8..15 and that of its last row in bits 0..7. Entries order as
// their faces do.
inline uint32_t chunk_entry(uint32_t face, int32_t first, int32_t last) {
  return face << 16 | static_cast<uint32_t>(first) << 8 | static_cast<uint32_t>(last);
}
inline uint32_t entry_face(uint32_t entry) { return entry >> 16; }
inline bool entry_reaches(uint32_t entry, int32_t chunk) {
  return static_cast<int32_t>((entry >> 8) & 0xFF) <= chunk && chunk <= static_cast<int32_t>(entry & 0xFF);
}

// With entries: the `count` binned faces, only those reaching `chunk`
// unless it is every_chunk. Without: every face.
struct FaceSelection {
  static constexpr int32_t every_chunk = -1;
  const uint32_t* entries = nullptr;
  uint32_t count = 0;
  int32_t chunk = every_chunk;
};

// Calls face(f) for every selected face index f below face_count, in order.
template <class FaceFn>
inline void for_each_selected_face(const FaceSelection& selection, uint32_t face_count, FaceFn&& face) {
  if (selection.entries == nullptr) {
    for (uint32_t f = 0; f < face_count; ++f) face(f);
    return;
  }
  for (uint32_t i = 0; i < selection.count; ++i) {
    const uint32_t entry = selection.entries[i];
    if (selection.chunk != FaceSelection::every_chunk && !entry_reaches(entry, selection.chunk)) continue;
    const uint32_t f = entry_face(entry);
    if (f < face_count) face(f);
  }
}

}  // namespace brandlow
