/*
 * Turns 32-bit pixels into a PNG held in memory, with libpng's output callback appending to a
 * vector, and then hands the finished bytes to the file writer. An empty vector stands for
 * failure, so a picture that could not be encoded never reaches write_file_replacing.
 */
#include "shell/png_file.h"

#include <png.h>

#include <cstddef>

#include "io/file_replace.h"

namespace brandlow {
namespace {

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Needed although it does nothing: given a null flush function, libpng would use its default one,
// which treats the io pointer as a FILE*.
void no_flush(png_structp) {}

}  // namespace

std::vector<uint8_t> encode_png(const uint32_t* pixels, int width, int height) {
  std::vector<uint8_t> out;
  if (pixels == nullptr || width <= 0 || height <= 0) return out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return out;
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t> row(static_cast<std::size_t>(width) * 3);
  // libpng reports errors by longjmp; nothing with a destructor is created
  // between here and the end of the writes.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    // Also reached when info is null. The bytes gathered in out so far are dropped, so no partial
    // PNG is returned.
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, append_bytes, no_flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint32_t* line = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      // Shifts pick the channels by value, so byte order in memory does not matter: 0x00FF8040 is
      // stored as FF, 80, 40.
      row[3 * static_cast<std::size_t>(x)] = static_cast<uint8_t>(line[x] >> 16);
      row[3 * static_cast<std::size_t>(x) + 1] = static_cast<uint8_t>(line[x] >> 8);
      row[3 * static_cast<std::size_t>(x) + 2] = static_cast<uint8_t>(line[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool write_png(const std::string& path, const uint32_t* pixels, int width, int height) {
  const std::vector<uint8_t> bytes = encode_png(pixels, width, height);
  return !bytes.empty() && write_file_replacing(path, bytes);
}

}  // namespace brandlow
