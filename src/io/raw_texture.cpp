#include "io/raw_texture.h"

#include <immintrin.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <memory>
#include <new>

#include "io/file_replace.h"
#include "io/images.h"

namespace brandlow {

void decode_raw_pixels_scalar(const uint8_t* bytes, uint32_t* texels, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i, bytes += 3)
    texels[i] = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                static_cast<uint32_t>(bytes[2]) << 16;
}

void decode_raw_pixels(const uint8_t* bytes, uint32_t* texels, std::size_t count) {
  assert(count % 16 == 0);
  // Sixteen pixels are 48 bytes, three loads: each four pixels (12 bytes)
  // are lined up at the start of a register, then spread to four texels
  // with a zero fourth byte. No load reaches past the 48 bytes.
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128);
  for (std::size_t i = 0; i < count; i += 16, bytes += 48) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 32));
    __m128i* out = reinterpret_cast<__m128i*>(texels + i);
    _mm_storeu_si128(out, _mm_shuffle_epi8(a, spread));                             // bytes 0 to 11
    _mm_storeu_si128(out + 1, _mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), spread));  // 12 to 23
    _mm_storeu_si128(out + 2, _mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), spread));   // 24 to 35
    _mm_storeu_si128(out + 3, _mm_shuffle_epi8(_mm_srli_si128(c, 4), spread));       // 36 to 47
  }
}

bool load_raw_texture(std::span<const uint8_t> file, uint32_t* texture) {
  if (file.size() < raw_texture_bytes) return false;
  static_assert(image_texels % 16 == 0);
  decode_raw_pixels(file.data(), texture, image_texels);
  return true;
}

FileResult load_raw_texture_file(const std::string& path, uint32_t* texture) {
  std::size_t size = 0;
  FileResult result;
  const int fd = open_regular_file(path, size, result);
  if (fd < 0) return result;
  constexpr const char* too_short = "shorter than 786432 bytes (512 x 512 pixels of three bytes)";
  // A file shorter than the image is refused before anything is read.
  if (size < raw_texture_bytes) result = {too_short};
  if (result) {
    try {
      // Only the image is needed; a longer file's tail is never read. The
      // staging keeps the texture as it was when the read comes up short.
      const std::unique_ptr<uint8_t[]> staging = std::make_unique_for_overwrite<uint8_t[]>(raw_texture_bytes);
      std::size_t got = 0;
      while (got < raw_texture_bytes) {
        const ssize_t n = read(fd, staging.get() + got, raw_texture_bytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result = {reason_of_errno(errno)};
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      if (result && !load_raw_texture(std::span<const uint8_t>(staging.get(), got), texture))
        result = {too_short};
    } catch (const std::bad_alloc&) {
      result = {not_enough_memory};
    }
  }
  close(fd);
  return result;
}

}  // namespace brandlow
