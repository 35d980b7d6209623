/*
 * Encodes 32-bit pixels as a PNG in memory through libpng, and writes the finished bytes to a
 * file. encode_png owns the libpng structures and the one error exit, while write_image produces
 * the picture and append_bytes collects it. An empty vector stands for failure throughout.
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

// Passing a null flush function instead would make libpng use its default one, which treats the io
// pointer as a FILE*; here that pointer is a vector.
void no_flush(png_structp) {}

// The header and the rows; libpng leaves by longjmp on an error, past
// this function's frame, which holds nothing with a destructor.
void write_image(png_structp png, png_infop info, const uint32_t* pixels, int width, int height,
                 PngChannels channels, std::vector<uint8_t>& row) {
  const bool alpha = channels == PngChannels::rgba;
  const std::size_t bytes_per_pixel = alpha ? 4 : 3;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint32_t* line = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      uint8_t* out = row.data() + bytes_per_pixel * static_cast<std::size_t>(x);
      // PNG wants the bytes in the order R, G, B, A, so 0x80FF4000 is stored as FF 40 00 and, with
      // alpha, 80. Shifting keeps this independent of the machine's byte order.
      out[0] = static_cast<uint8_t>(line[x] >> 16);
      out[1] = static_cast<uint8_t>(line[x] >> 8);
      out[2] = static_cast<uint8_t>(line[x]);
      if (alpha) out[3] = static_cast<uint8_t>(line[x] >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
}

}  // namespace

std::vector<uint8_t> encode_png(const uint32_t* pixels, int width, int height, PngChannels channels,
                                PngCompression compression) {
  std::vector<uint8_t> out;
  if (pixels == nullptr || width <= 0 || height <= 0) return out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return out;
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t> row(static_cast<std::size_t>(width) * 4);  // room for RGBA
  // libpng reports errors by longjmp; nothing with a destructor is created
  // between here and the end of the writes.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    // An error midway leaves part of a picture in out, so an empty vector is returned in its
    // place.
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, append_bytes, no_flush);
  // Both settings have to be made before write_image starts the output. The Sub filter stores each
  // byte as its difference from the same channel one pixel to the left, which spares libpng from
  // trying several filters per row.
  if (compression == PngCompression::fastest) {
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  }
  write_image(png, info, pixels, width, height, channels, row);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool write_png(const std::string& path, const uint32_t* pixels, int width, int height, PngChannels channels,
               PngCompression compression) {
  const std::vector<uint8_t> bytes = encode_png(pixels, width, height, channels, compression);
  // A failed encoding ends here, before the file at path is touched.
  return !bytes.empty() && write_file_replacing(path, bytes);
}

}  // namespace brandlow
