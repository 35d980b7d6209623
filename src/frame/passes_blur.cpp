// Motion blur: the previous frame blurred and faded in place, 16 bytes at a
// time, so that the new frame drawn over it leaves fading trails.
#include <immintrin.h>

#include <cstring>

#include "frame/passes.h"

namespace brandlow {
namespace {

void clear_row(const RasterTarget& frame, int32_t row) {
  std::memset(frame.frame_buffer + row_offset(frame, row), 0, static_cast<std::size_t>(frame.width) * 4);
}

// The neighbours of the 4-pixel group at column x of a row, as if the rows
// followed one another without a gap: left of the first group is the end of
// the row above, right of the last group the start of the row below.
struct GroupNeighbours {
  const uint32_t* above;
  const uint32_t* below;
  const uint32_t* left;
  const uint32_t* right;
};

GroupNeighbours neighbours(const RasterTarget& frame, const uint32_t* p, int32_t x) {
  const std::ptrdiff_t pitch = frame.pitch, gap = frame.pitch - frame.width;
  return {p - pitch, p + pitch, x > 0 ? p - 4 : p - gap - 4, x + 4 < frame.width ? p + 4 : p + gap + 4};
}

// One pass around a group kernel, rows 1 .. height - 4 in memory order:
// row 0 is cleared first because row 1 reads it as its upper neighbour;
// row height - 3 is cleared last. Frames under 4 x 5 pixels are only
// cleared.
template <class Kernel>
void blur_passes(const RasterTarget& frame, int passes, Kernel blur_group) {
  if (frame.frame_buffer == nullptr || frame.width <= 0 || frame.height <= 0) return;
  for (int pass = 0; pass < passes; ++pass) {
    clear_row(frame, 0);
    if (frame.width >= 4) {
      for (int32_t y = 1; y < frame.height - 3; ++y) {
        uint32_t* row = frame.frame_buffer + row_offset(frame, y);
        for (int32_t x = 0; x + 4 <= frame.width; x += 4) blur_group(row + x, neighbours(frame, row + x, x));
      }
    }
    if (frame.height >= 3) clear_row(frame, frame.height - 3);
  }
}

}  // namespace

void motion_blur(const RasterTarget& frame, int passes) {
  const __m128i fade = _mm_set1_epi8(static_cast<char>(blur_fade_byte));
  // Above and left were rewritten earlier in this pass, below and right
  // not yet.
  blur_passes(frame, passes, [fade](uint32_t* p, const GroupNeighbours& n) {
    const auto load = [](const uint32_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
    const __m128i mix =
        _mm_avg_epu8(_mm_avg_epu8(load(n.below), load(n.above)), _mm_avg_epu8(load(n.left), load(n.right)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_subs_epu8(mix, fade));
  });
}

void motion_blur_scalar(const RasterTarget& frame, int passes) {
  blur_passes(frame, passes, [](uint32_t* p, const GroupNeighbours& n) {
    const auto avg = [](uint32_t a, uint32_t b) { return (a + b + 1) >> 1; };
    const auto byte = [](const uint32_t* q, int i) { return reinterpret_cast<const uint8_t*>(q)[i]; };
    uint8_t* b = reinterpret_cast<uint8_t*>(p);
    for (int i = 0; i < 16; ++i) {
      const uint32_t mix = avg(avg(byte(n.below, i), byte(n.above, i)), avg(byte(n.left, i), byte(n.right, i)));
      b[i] = static_cast<uint8_t>(mix > blur_fade_byte ? mix - blur_fade_byte : 0);
    }
  });
}

}  // namespace brandlow
