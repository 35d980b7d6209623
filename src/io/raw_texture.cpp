#include "io/raw_texture.h"

#include <fstream>
#include <vector>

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
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Only the image is needed; a longer file's tail is never read.
  std::vector<uint8_t> staging(raw_texture_bytes);
  in.read(reinterpret_cast<char*>(staging.data()), static_cast<std::streamsize>(staging.size()));
  const std::size_t got = static_cast<std::size_t>(in.gcount());
  return load_raw_texture(std::span<const uint8_t>(staging.data(), got), texture);
}

}  // namespace brandlow
