// Whole-file writes that leave either the complete new file or the old one:
// the bytes go to a temporary file in the target's folder, which is then
// renamed over the target.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace brandlow {

// Returns false (and leaves the target as it was) on any failure.
bool write_file_replacing(const std::string& path, std::span<const uint8_t> bytes);

// Reads a whole file; false when it cannot be opened or read.
bool read_whole_file(const std::string& path, std::vector<uint8_t>& bytes);

}  // namespace brandlow
