// RAW textures: 512 rows of 512 pixels, top row first, three bytes per
// pixel in blue, green, red order, no header.
//
// load_raw_texture decodes bytes already in memory; load_raw_texture_file
// reads a path first and says why it failed. Neither shows anything: on a
// failure the window procedure shows raw_texture_error_message with the
// file and the reason. The texture is unchanged on failure, and the bump
// map is not rebuilt on success.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "io/file_replace.h"
#include "platform/platform.h"

namespace brandlow {

inline constexpr std::size_t raw_texture_bytes = 512 * 512 * 3;  // 786,432

inline constexpr const char* raw_texture_error_message = "Not an RAW 512X512 file or read error.";
inline constexpr const char* raw_texture_dialog_title = "Open";
inline constexpr std::array<FileFilter, 2> raw_texture_filters = {{
    {"raw file 512X512 (*.raw)", "*.raw"},
    {"All files (*.*)", "*.*"},
}};

// Fills all 512 x 512 texels from the first raw_texture_bytes of `file`
// (fourth byte 0). A shorter file is refused and leaves `texture` as it was;
// bytes past the image are ignored.
bool load_raw_texture(std::span<const uint8_t> file, uint32_t* texture);

// Decodes `count` pixels (a multiple of 16) of three bytes each into texels
// of blue, green, red and a zero fourth byte, sixteen at a time with 16-byte
// loads and stores that stay within the 3 * count bytes and count texels.
void decode_raw_pixels(const uint8_t* bytes, uint32_t* texels, std::size_t count);

// One pixel at a time: the reference the 16-byte path is tested against.
void decode_raw_pixels_scalar(const uint8_t* bytes, uint32_t* texels, std::size_t count);

// Reads the first raw_texture_bytes of the file at `path` and decodes them.
// Fails, with `texture` untouched, when the file cannot be opened or read,
// is not a regular file (a FIFO or device is refused without waiting), is
// too short, or memory for reading it cannot be had.
FileResult load_raw_texture_file(const std::string& path, uint32_t* texture);

}  // namespace brandlow
