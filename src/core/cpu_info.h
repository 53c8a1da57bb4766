// Processor queries shared by libozmcore and the test core, which answers like the real one
// unless a test tells it otherwise.
#pragma once

#include <stdint.h>

namespace ozm::core {

// True when the processor has the SSE4.2 string instructions.
bool cpuHasSse42();

// The widest kernel level that both the processor and the operating system support: 0 for the
// 128-bit kernels, 1 for AVX2 (with BMI1 and BMI2), 2 for AVX-512 (F, BW and VL), 3 for AVX-512
// with VBMI and VBMI2 besides. The operating system must have enabled the register state of the
// level (XGETBV), not only the processor.
int32_t cpuWidestLevel();

// The level in use: `widest`, capped by the value of OZMBQ_LEVEL ("sse2", "avx2" or "avx512", the
// last keeping either AVX-512 level) when `cap` names one of them; null or any other value keeps
// `widest`.
int32_t cappedLevel(int32_t widest, const char* cap);

// Size in bytes of the largest data or unified cache, or 0 when the processor does not say.
int64_t cpuLargestCacheBytes();

}  // namespace ozm::core
