// Texel products of the mapped families: per byte (a x b) >> 8, four 16-bit
// lane multiplications at once keeping the high byte, with a scalar twin.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace brandlow {

// Each of the four bytes of a times the matching byte of b, shifted right by 8.
inline uint32_t modulate_bytes(uint32_t a, uint32_t b) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i wa = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(a)), zero);
  const __m128i wb = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(b)), zero);
  const __m128i high = _mm_srli_epi16(_mm_mullo_epi16(wa, wb), 8);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(high, high)));
}

inline uint32_t modulate_bytes_scalar(uint32_t a, uint32_t b) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t product = ((a >> shift) & 0xff) * ((b >> shift) & 0xff);
    out |= (product >> 8) << shift;
  }
  return out;
}

}  // namespace brandlow
