// RAW texture reader. A real RAW file is 786,432 bytes, far past what a
// fuzzer mutates well, so besides the input itself taken as a file, the
// input also describes a file near that size:
//
//   bytes 0-1  length offset, little-endian: length = 786,432 + offset - 32,768
//   byte  2    bit 0: read it through a file on disk instead of from memory
//   the rest   the image bytes, repeated to the length (zeros when empty)
//
// Every buffer has exactly its size, so any read past the file or write past
// the texture is caught; the texture is filled with a mark first, so that a
// refused file that changed it, or an accepted one that left a texel
// undecoded, aborts.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "io/images.h"
#include "io/raw_texture.h"

using namespace brandlow;

namespace {

constexpr uint32_t mark = 0xA5C3E1F7u;  // a fourth byte no decoded texel has

// The whole-image checks compare a million values a run; traced comparisons
// there would slow the fuzzer many times over and teach it nothing.
__attribute__((no_sanitize("coverage"))) bool untouched(const std::vector<uint32_t>& texture) {
  for (uint32_t texel : texture)
    if (texel != mark) return false;
  return true;
}

// The texture must hold exactly the first 512 x 512 pixels of `file`.
__attribute__((no_sanitize("coverage"))) void check_decoded(std::span<const uint8_t> file,
                                                            const std::vector<uint32_t>& texture) {
  for (std::size_t i = 0; i < texture.size(); ++i) {
    const uint8_t* pixel = file.data() + 3 * i;
    const uint32_t expected = pixel[0] | uint32_t{pixel[1]} << 8 | uint32_t{pixel[2]} << 16;
    if (texture[i] != expected) std::abort();
  }
}

void check_load(std::span<const uint8_t> file, bool through_disk) {
  std::vector<uint32_t> texture(image_texels, mark);
  bool loaded = false;
  if (through_disk) {
    const std::string path = "/tmp/brandlow_fuzz_raw_" + std::to_string(getpid()) + ".raw";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    std::fclose(out);
    if (!written) {
      std::remove(path.c_str());
      return;
    }
    loaded = load_raw_texture_file(path, texture.data());
    std::remove(path.c_str());
  } else {
    loaded = load_raw_texture(file, texture.data());
  }
  if (loaded != (file.size() >= raw_texture_bytes)) std::abort();
  if (!loaded) {
    if (!untouched(texture)) std::abort();
    return;
  }
  check_decoded(file, texture);
}

// `length` bytes of `payload` repeated (zeros when it is empty).
__attribute__((no_sanitize("coverage"))) std::vector<uint8_t> repeated(std::span<const uint8_t> payload,
                                                                       std::size_t length) {
  std::vector<uint8_t> file(length);
  if (payload.empty()) return file;
  for (std::size_t i = 0; i < length; ++i) file[i] = payload[i % payload.size()];
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input itself as a file: always too short at fuzzing sizes.
  check_load(std::span<const uint8_t>(data, size), false);
  if (size < 3) return 0;

  const int offset = int{data[0]} | int{data[1]} << 8;
  const std::size_t length = raw_texture_bytes + static_cast<std::size_t>(offset) - 32768;
  const bool through_disk = (data[2] & 1) != 0;
  const std::span<const uint8_t> payload(data + 3, size - 3);
  check_load(repeated(payload, length), through_disk);
  return 0;
}
