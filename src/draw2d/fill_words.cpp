#include "draw2d/fill_words.h"

#include <immintrin.h>

namespace brandlow {

void fill_words_scalar(uint32_t* dst, size_t count, uint32_t value) {
  for (size_t i = 0; i < count; ++i) dst[i] = value;
}

void fill_words(uint32_t* dst, size_t count, uint32_t value) {
  const bool aligned = (reinterpret_cast<uintptr_t>(dst) & 15) == 0;
  if (!aligned || count % 4 != 0) {
    fill_words_scalar(dst, count, value);
    return;
  }
  const __m128i four = _mm_set1_epi32(static_cast<int>(value));
  if (count * sizeof(uint32_t) < streaming_fill_bytes) {
    for (size_t i = 0; i < count; i += 4) _mm_store_si128(reinterpret_cast<__m128i*>(dst + i), four);
    return;
  }
  // A whole frame or depth buffer is far larger than the caches: stores that
  // bypass them skip reading every line in first, halving the traffic.
  for (size_t i = 0; i < count; i += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), four);
  // Order the streamed stores before any later store, and before the
  // workers that start after the clear read the buffer.
  _mm_sfence();
}

}  // namespace brandlow
