// Fills a run of 32-bit words with one value: the clears of the frame,
// depth and panel buffers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brandlow {

// Runs of at least this many bytes are written past the caches.
inline constexpr size_t streaming_fill_bytes = size_t{1} << 20;

// Writes value to dst[0 .. count). Uses 16-byte stores when dst is 16-byte
// aligned and count is a multiple of 4 (streaming ones from
// streaming_fill_bytes on), else one word at a time.
void fill_words(uint32_t* dst, size_t count, uint32_t value);

// One word at a time: the reference the 16-byte path is tested against.
void fill_words_scalar(uint32_t* dst, size_t count, uint32_t value);

}  // namespace brandlow
