// Small SSE2 helpers shared by the search kernels: loads of 16, 8 and 4 bytes that read exactly
// those bytes, and bit scans of comparison masks.
#pragma once

#include <emmintrin.h>
#include <stdint.h>
#include <string.h>

#if defined(__GNUC__)
#define OZM_LIKELY(x) __builtin_expect(!!(x), 1)
#else
#define OZM_LIKELY(x) (x)
#endif

namespace ozm {
namespace sse2 {

inline __m128i load(const void* p) { return _mm_load_si128(static_cast<const __m128i*>(p)); }
inline __m128i loadu(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
// 8 bytes into the low lanes, the upper 8 lanes zero.
inline __m128i load8(const void* p) { return _mm_loadl_epi64(static_cast<const __m128i*>(p)); }
// 4 bytes into the low lanes, the upper 12 lanes zero.
inline __m128i load4(const void* p) {
    int32_t w;
    memcpy(&w, p, 4);
    return _mm_cvtsi32_si128(w);
}

// One bit per byte lane of a comparison result.
inline unsigned mask8(__m128i c) { return static_cast<unsigned>(_mm_movemask_epi8(c)); }
// Positions of the lowest and highest set bit; m is not zero.
inline int32_t lowBit(unsigned m) { return __builtin_ctz(m); }
inline int32_t highBit(unsigned m) { return 31 - __builtin_clz(m); }

}  // namespace sse2
}  // namespace ozm
