// Which instruction set a float span with two kernels runs on: SSE4.2, the
// build's baseline, or AVX2 (float_avx2.h), where the processor and the
// system support it. Both give the same bits.
#pragma once

#include <cstdint>

namespace brandlow {

enum class SpanKernels : uint8_t { sse, avx2 };

// Whether this processor can run `kernels`.
inline bool span_kernels_supported(SpanKernels kernels) {
  return kernels == SpanKernels::sse || __builtin_cpu_supports("avx2");
}

// AVX2 where it is supported, else SSE; asked of the processor once.
inline SpanKernels fastest_span_kernels() {
  static const SpanKernels fastest =
      span_kernels_supported(SpanKernels::avx2) ? SpanKernels::avx2 : SpanKernels::sse;
  return fastest;
}

}  // namespace brandlow
