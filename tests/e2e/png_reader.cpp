/*
 * Decodes a PNG through libpng's simplified API in two steps, the header and then the pixels, and
 * turns a failure of either into nullopt, so a caller never gets a half-read picture.
 */
#include "png_reader.h"

#include <png.h>

#include <cstring>

namespace brandlow::e2e {

std::optional<PngPicture> read_png(const std::string& path, PngAlpha alpha) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  // Bytes blue, green, red, alpha: one little-endian word 0xAARRGGBB.
  image.format = PNG_FORMAT_BGRA;
  PngPicture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  // Row stride 0 means tightly packed rows, which fits the width * height words resized above.
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  if (alpha == PngAlpha::drop) {
    for (uint32_t& p : picture.pixels) p &= 0x00FFFFFF;
  }
  return picture;
}

}  // namespace brandlow::e2e
