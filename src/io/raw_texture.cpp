#include "io/raw_texture.h"

#include <unistd.h>

#include <cerrno>
#include <new>
#include <vector>

#include "io/file_replace.h"
#include "io/images.h"

namespace brandlow {

bool load_raw_texture(std::span<const uint8_t> file, uint32_t* texture) {
  if (file.size() < raw_texture_bytes) return false;
  const uint8_t* bytes = file.data();
  for (int i = 0; i < image_texels; ++i) {
    const uint8_t* pixel = bytes + 3 * i;
    texture[i] = static_cast<uint32_t>(pixel[0]) | static_cast<uint32_t>(pixel[1]) << 8 |
                 static_cast<uint32_t>(pixel[2]) << 16;
  }
  return true;
}

bool load_raw_texture_file(const std::string& path, uint32_t* texture) {
  std::size_t size = 0;
  const int fd = open_regular_file(path, size);
  if (fd < 0) return false;
  bool ok = false;
  try {
    // Only the image is needed; a longer file's tail is never read.
    std::vector<uint8_t> staging(raw_texture_bytes);
    std::size_t got = 0;
    while (got < staging.size()) {
      const ssize_t n = read(fd, staging.data() + got, staging.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ok = load_raw_texture(std::span<const uint8_t>(staging.data(), got), texture);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  close(fd);
  return ok;
}

}  // namespace brandlow
