// The program's one small pseudo-random generator and its seed source.
//
// The state is a plain 16-bit word owned by the caller (App::random_seed);
// every draw steps it. Reseed with time_stamp_seed() where the program asks
// for fresh randomness (start-up, "ran. light", "rand. shd.").
#pragma once

#include <cstdint>

namespace brandlow {

// Steps `seed` and returns a value in lo .. hi - 1 (lo when hi == lo), as a
// signed 16-bit value. The range is taken modulo 65536.
int16_t random16(uint16_t& seed, int32_t lo, int32_t hi);

// The low 16 bits of the processor's time-stamp counter.
uint16_t time_stamp_seed();

}  // namespace brandlow
