#include "io/random.h"

#include <x86intrin.h>

namespace brandlow {

int16_t random16(uint16_t& seed, int32_t lo, int32_t hi) {
  uint16_t s = static_cast<uint16_t>(seed + 0x9248u);
  s = static_cast<uint16_t>((s >> 3) | (s << 13));  // rotate right by 3 within 16 bits
  seed = s;
  const uint32_t range = (static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo)) & 0xFFFFu;
  const uint32_t r = (range * s) >> 16;  // high half of the 16 x 16-bit product
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(lo) + r));
}

uint16_t time_stamp_seed() { return static_cast<uint16_t>(__rdtsc()); }

}  // namespace brandlow
