// AVX2 compare and equality: the 128-bit kernel's byte search with 32-byte blocks. One unaligned
// block, then from the first 32-byte boundary of the second string 128 bytes per step (four
// equality masks folded into one test), then single 32-byte blocks, then one final block that
// ends exactly at the last byte. Inputs under 32 bytes use two overlapping 16-byte blocks or the
// 8-, 4- and 1-byte pieces. No byte past the count is read.
#include <immintrin.h>

#include "case/compare.h"
#include "case/compare_result.h"

namespace ozm {
namespace {

inline unsigned diffMask32(const uint8_t* a, const uint8_t* b) {
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
    __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
    return ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, y)));
}

inline unsigned diffMask16(const uint8_t* a, const uint8_t* b) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFFu;
}

__attribute__((always_inline)) inline size_t firstDifference(const uint8_t* a, const uint8_t* b, size_t n) {
    if (n < 16) return firstDifferenceShort(a, b, n);
    if (n < 32) {
        if (unsigned m = diffMask16(a, b)) return static_cast<size_t>(__builtin_ctz(m));
        unsigned m = diffMask16(a + n - 16, b + n - 16);
        return m != 0 ? n - 16 + static_cast<size_t>(__builtin_ctz(m)) : n;
    }
    if (unsigned m = diffMask32(a, b)) return static_cast<size_t>(__builtin_ctz(m));
    size_t i = 32 - (reinterpret_cast<uintptr_t>(b) & 31);
    for (; i + 128 <= n; i += 128) {
        const __m256i* pa = reinterpret_cast<const __m256i*>(a + i);
        const __m256i* pb = reinterpret_cast<const __m256i*>(b + i);
        __m256i d0 = _mm256_xor_si256(_mm256_loadu_si256(pa), _mm256_load_si256(pb));
        __m256i d1 = _mm256_xor_si256(_mm256_loadu_si256(pa + 1), _mm256_load_si256(pb + 1));
        __m256i d2 = _mm256_xor_si256(_mm256_loadu_si256(pa + 2), _mm256_load_si256(pb + 2));
        __m256i d3 = _mm256_xor_si256(_mm256_loadu_si256(pa + 3), _mm256_load_si256(pb + 3));
        __m256i any = _mm256_or_si256(_mm256_or_si256(d0, d1), _mm256_or_si256(d2, d3));
        if (!_mm256_testz_si256(any, any)) break;  // the block loop below finds the byte
    }
    for (; i + 32 <= n; i += 32) {
        unsigned m = diffMask32(a + i, b + i);
        if (m != 0) return i + static_cast<size_t>(__builtin_ctz(m));
    }
    if (i < n) {
        size_t j = n - 32;  // bytes j .. i-1 are known equal, so any set bit lies at i or later
        unsigned m = diffMask32(a + j, b + j);
        if (m != 0) return j + static_cast<size_t>(__builtin_ctz(m));
    }
    return n;
}

using Kernels = ByteCompare<firstDifference>;

}  // namespace

int32_t compare_8u_avx2(const uint8_t* a, const uint8_t* b, int32_t len) { return Kernels::compare8(a, b, len); }
int32_t compare_16u_avx2(const uint16_t* a, const uint16_t* b, int32_t len) { return Kernels::compare16(a, b, len); }
int32_t equal_8u_avx2(const uint8_t* a, const uint8_t* b, int32_t len) { return Kernels::equal8(a, b, len); }
int32_t equal_16u_avx2(const uint16_t* a, const uint16_t* b, int32_t len) { return Kernels::equal16(a, b, len); }

}  // namespace ozm
