// SSE2 compare and equality. Both widths reduce to one byte-level search for the first differing
// byte: one unaligned 16-byte block, then from the first 16-byte boundary of the second string
// 64 bytes per step (four lane-wise equality tests folded into one mask test), then single
// 16-byte blocks, then one final block that ends exactly at the last byte and overlaps bytes
// already known equal, so no byte past the count is read. Inputs under 16 bytes use 8-, 4- and
// 1-byte pieces.
#include <emmintrin.h>
#include <string.h>

#include "case/compare.h"
#include "case/compare_result.h"

namespace ozm {
namespace {

inline unsigned diffMask(const uint8_t* a, const uint8_t* b) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFFu;
}

// Offset of the first byte where a and b differ within n bytes, or n when they are equal.
__attribute__((always_inline)) inline size_t firstDifference(const uint8_t* a, const uint8_t* b, size_t n) {
    if (n < 16) return firstDifferenceShort(a, b, n);
    // One unaligned block, then b is read with aligned loads (which fold into the compares).
    if (unsigned m = diffMask(a, b)) return static_cast<size_t>(__builtin_ctz(m));
    size_t i = 16 - (reinterpret_cast<uintptr_t>(b) & 15);
    for (; i + 64 <= n; i += 64) {
        const __m128i* pb = reinterpret_cast<const __m128i*>(b + i);
        __m128i e0 = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)), _mm_load_si128(pb));
        __m128i e1 = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i + 16)), _mm_load_si128(pb + 1));
        __m128i e2 = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i + 32)), _mm_load_si128(pb + 2));
        __m128i e3 = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i + 48)), _mm_load_si128(pb + 3));
        __m128i all = _mm_and_si128(_mm_and_si128(e0, e1), _mm_and_si128(e2, e3));
        if (_mm_movemask_epi8(all) != 0xFFFF) break;  // the block loop below finds the byte
    }
    for (; i + 16 <= n; i += 16) {
        unsigned m = diffMask(a + i, b + i);
        if (m != 0) return i + static_cast<size_t>(__builtin_ctz(m));
    }
    if (i < n) {
        size_t j = n - 16;  // bytes j .. i-1 are known equal, so any set bit lies at i or later
        unsigned m = diffMask(a + j, b + j);
        if (m != 0) return j + static_cast<size_t>(__builtin_ctz(m));
    }
    return n;
}

}  // namespace

using Kernels = ByteCompare<firstDifference>;

int32_t compare_8u(const uint8_t* a, const uint8_t* b, int32_t len) { return Kernels::compare8(a, b, len); }
int32_t compare_16u(const uint16_t* a, const uint16_t* b, int32_t len) { return Kernels::compare16(a, b, len); }
int32_t equal_8u(const uint8_t* a, const uint8_t* b, int32_t len) { return Kernels::equal8(a, b, len); }
int32_t equal_16u(const uint16_t* a, const uint16_t* b, int32_t len) { return Kernels::equal16(a, b, len); }

}  // namespace ozm
