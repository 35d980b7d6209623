// Motion blur: the previous frame blurred and faded in place, 16 bytes at a
// time, so that the new frame drawn over it leaves fading trails.
#include <immintrin.h>

#include <cstring>

#include "frame/passes.h"

namespace brandlow {
namespace {

void clear_row(uint32_t* frame, int32_t width, int32_t row) {
  std::memset(frame + static_cast<std::size_t>(row) * width, 0, static_cast<std::size_t>(width) * 4);
}

// The number of 4-pixel groups from row 1 up to row height - 4; 0 when the
// frame is too small to have such rows.
std::size_t blur_groups(int32_t width, int32_t height) {
  if (width < 4 || height < 5) return 0;
  return static_cast<std::size_t>(height - 4) * static_cast<std::size_t>(width) / 4;
}

// One pass around a group kernel: row 0 is cleared first because row 1
// reads it as its upper neighbour; row height - 3 is cleared last.
template <class Kernel>
void blur_passes(uint32_t* frame, int32_t width, int32_t height, int passes, Kernel blur_groups_from) {
  if (frame == nullptr || width <= 0 || height <= 0) return;
  for (int pass = 0; pass < passes; ++pass) {
    clear_row(frame, width, 0);
    blur_groups_from(frame + width, blur_groups(width, height));
    if (height >= 3) clear_row(frame, width, height - 3);
  }
}

}  // namespace

void motion_blur(uint32_t* frame, int32_t width, int32_t height, int passes) {
  const __m128i fade = _mm_set1_epi8(static_cast<char>(blur_fade_byte));
  blur_passes(frame, width, height, passes, [width, fade](uint32_t* p, std::size_t groups) {
    // Above and left were rewritten earlier in this pass, below and right
    // not yet: the pass runs strictly in memory order.
    for (std::size_t g = 0; g < groups; ++g, p += 4) {
      const __m128i above = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - width));
      const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + width));
      const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 4));
      const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4));
      const __m128i mix = _mm_avg_epu8(_mm_avg_epu8(below, above), _mm_avg_epu8(left, right));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_subs_epu8(mix, fade));
    }
  });
}

void motion_blur_scalar(uint32_t* frame, int32_t width, int32_t height, int passes) {
  const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(width) * 4;
  blur_passes(frame, width, height, passes, [row](uint32_t* p, std::size_t groups) {
    const auto avg = [](uint32_t a, uint32_t b) { return (a + b + 1) >> 1; };
    uint8_t* b = reinterpret_cast<uint8_t*>(p);
    for (std::size_t i = 0; i < groups * 16; ++i, ++b) {
      const uint32_t mix = avg(avg(b[row], b[-row]), avg(b[-16], b[16]));
      *b = static_cast<uint8_t>(mix > blur_fade_byte ? mix - blur_fade_byte : 0);
    }
  });
}

}  // namespace brandlow
