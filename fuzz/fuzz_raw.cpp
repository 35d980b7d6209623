// RAW texture reader. A real RAW file is 786,432 bytes, far past what a
// fuzzer mutates well, so besides the input itself taken as a file, the
// input also describes a file near that size:
//
//   bytes 0-1  length offset, little-endian: length = 786,432 + offset - 32,768
//   byte  2    bit 0: read it through a file on disk instead of from memory
//   the rest   the image bytes, repeated to the length (zeros when empty)
//
// Every buffer ends where its contents end, so any read past the file or
// write past the texture is caught. A file too short to be taken is loaded
// into a marked texture that is read-only, with a read-only page after it:
// a reader that writes anything while refusing faults at once. Every texel
// of an accepted file is compared with its pixel.
//
// The harness's own work is kept to block copies and compares: a run of the
// reader decodes 262,144 texels, and checking them one by one, building the
// file a byte at a time, or comparing a refused texture with its old
// contents, would cost several times the reader itself.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "io/images.h"
#include "io/raw_texture.h"

using namespace brandlow;

namespace {

constexpr uint32_t mark = 0xA5C3E1F7u;  // a fourth byte no decoded texel has

// The texture a refused file is loaded into: marked, then made read-only
// together with the page after it.
uint32_t* refused_texture() {
  static uint32_t* const texture = [] {
    const std::size_t bytes = 4 * std::size_t{image_texels} + 4096;
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) std::abort();
    auto* texels = static_cast<uint32_t*>(memory);
    std::fill(texels, texels + image_texels, mark);
    if (mprotect(memory, bytes, PROT_READ) != 0) std::abort();
    return texels;
  }();
  return texture;
}

uint32_t texel_of(const uint8_t* pixel) { return pixel[0] | uint32_t{pixel[1]} << 8 | uint32_t{pixel[2]} << 16; }

// The texture must hold exactly the first 512 x 512 pixels of `file`, whose
// bytes repeat every `period` bytes. Then texel i + period is texel i (3
// (i + period) bytes in is 3 i bytes in, mod period), so the first `period`
// texels are compared with the file and the rest with the texture itself,
// shifted by one period.
__attribute__((no_sanitize("coverage"))) void check_decoded(std::span<const uint8_t> file, std::size_t period,
                                                            const std::vector<uint32_t>& texture) {
  const std::size_t direct = std::min(period, texture.size());
  for (std::size_t i = 0; i < direct; ++i)
    if (texture[i] != texel_of(file.data() + 3 * i)) std::abort();
  if (direct < texture.size() &&
      std::memcmp(texture.data() + period, texture.data(), 4 * (texture.size() - period)) != 0)
    std::abort();
}

// The file the disk runs read: one per process, in memory-backed /dev/shm
// where there is one, rewritten in place each run (a new file on a disk's
// file system costs more to write than the reader takes to read it).
struct ScratchFile {
  std::string path;
  int fd = -1;
  ScratchFile() {
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(folder) + "/brandlow_fuzz_raw_" + std::to_string(getpid()) + ".raw";
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  }
  ~ScratchFile() {
    if (fd >= 0) close(fd);
    unlink(path.c_str());
  }
  bool write_all(std::span<const uint8_t> file) const {
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(file.size())) != 0) return false;
    std::size_t done = 0;
    while (done < file.size()) {
      const ssize_t n = pwrite(fd, file.data() + done, file.size() - done, static_cast<off_t>(done));
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
};

// `period` as in check_decoded: the file's bytes repeat that often (its
// length when they do not repeat).
void check_load(std::span<const uint8_t> file, std::size_t period, bool through_disk) {
  const bool long_enough = file.size() >= raw_texture_bytes;
  // Holds the last accepted file's texels; check_decoded looks at all of
  // them, so it needs no marking between runs.
  static std::vector<uint32_t> decoded(image_texels);
  uint32_t* texture = long_enough ? decoded.data() : refused_texture();
  bool loaded = false;
  if (through_disk) {
    static const ScratchFile scratch;
    if (!scratch.write_all(file)) return;
    loaded = static_cast<bool>(load_raw_texture_file(scratch.path, texture));
  } else {
    loaded = load_raw_texture(file, texture);
  }
  if (loaded != long_enough) std::abort();
  if (loaded) check_decoded(file, period, decoded);
}

// `length` bytes of `payload` repeated (zeros when it is empty), by doubling
// block copies. The bytes are the tail of one buffer of the largest length
// the input can describe, so that the file ends where the buffer ends (a
// read past it is caught) and no run pays for a new block of memory.
std::span<const uint8_t> repeated(std::span<const uint8_t> payload, std::size_t length) {
  static std::vector<uint8_t> buffer(raw_texture_bytes + 32767);
  uint8_t* file = buffer.data() + buffer.size() - length;
  if (payload.empty()) {
    std::memset(file, 0, length);
    return {file, length};
  }
  std::size_t filled = std::min(payload.size(), length);
  std::memcpy(file, payload.data(), filled);
  while (filled < length) {
    // Any multiple of the payload's length keeps the repetition in step.
    const std::size_t step = std::min(filled, length - filled);
    std::memcpy(file + filled, file, step);
    filled += step;
  }
  return {file, length};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input itself as a file: always too short at fuzzing sizes.
  check_load(std::span<const uint8_t>(data, size), size, false);
  if (size < 3) return 0;

  const int offset = int{data[0]} | int{data[1]} << 8;
  const std::size_t length = raw_texture_bytes + static_cast<std::size_t>(offset) - 32768;
  const bool through_disk = (data[2] & 1) != 0;
  const std::span<const uint8_t> payload(data + 3, size - 3);
  // Zeros repeat every byte.
  check_load(repeated(payload, length), payload.empty() ? 1 : payload.size(), through_disk);
  return 0;
}
