// Fast reciprocal and reciprocal square root: the processor's 12-bit
// estimate instructions, used without a refinement step wherever the
// renderer normalises, fits or steps a parameter.
//
// Their low bits differ between processor makers (relative error at most
// 1.5 * 2^-12), so a result that depends on them is compared with that
// tolerance in tests, never by bit pattern.
#pragma once

#include <immintrin.h>

namespace brandlow {

inline constexpr float estimate_relative_error = 1.5f / 4096.0f;

inline float rcp_estimate(float x) { return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x))); }

inline float rsqrt_estimate(float x) { return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x))); }

inline __m128 rsqrt_estimate4(__m128 x) { return _mm_rsqrt_ps(x); }

}  // namespace brandlow
