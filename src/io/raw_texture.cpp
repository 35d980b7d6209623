#include "io/raw_texture.h"

#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "io/file_replace.h"
#include "io/images.h"

namespace brandlow {

bool load_raw_texture(std::span<const uint8_t> file, uint32_t* texture) {
  if (file.size() < raw_texture_bytes) return false;
  // Four pixels are twelve bytes: three little-endian words, cut into four
  // texels of three bytes each (a quarter of the loads of a byte-wise loop).
  static_assert(std::endian::native == std::endian::little && image_texels % 4 == 0);
  const uint8_t* bytes = file.data();
  for (int i = 0; i < image_texels; i += 4, bytes += 12) {
    uint32_t w0, w1, w2;
    std::memcpy(&w0, bytes, 4);
    std::memcpy(&w1, bytes + 4, 4);
    std::memcpy(&w2, bytes + 8, 4);
    texture[i] = w0 & 0xFFFFFFu;
    texture[i + 1] = (w0 >> 24 | w1 << 8) & 0xFFFFFFu;
    texture[i + 2] = (w1 >> 16 | w2 << 16) & 0xFFFFFFu;
    texture[i + 3] = w2 >> 8;
  }
  return true;
}

bool load_raw_texture_file(const std::string& path, uint32_t* texture) {
  std::size_t size = 0;
  const int fd = open_regular_file(path, size);
  if (fd < 0) return false;
  bool ok = false;
  // A file shorter than the image is refused before anything is read.
  if (size >= raw_texture_bytes) {
    try {
      // Only the image is needed; a longer file's tail is never read. The
      // staging keeps the texture as it was when the read comes up short.
      const std::unique_ptr<uint8_t[]> staging = std::make_unique_for_overwrite<uint8_t[]>(raw_texture_bytes);
      std::size_t got = 0;
      while (got < raw_texture_bytes) {
        const ssize_t n = read(fd, staging.get() + got, raw_texture_bytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      ok = load_raw_texture(std::span<const uint8_t>(staging.get(), got), texture);
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  close(fd);
  return ok;
}

}  // namespace brandlow
