// AVX-512 compare and equality: the byte search with 64-byte blocks. Up to 64 bytes are one
// masked block (the masked-off bytes are neither read nor able to fault). Longer inputs: one
// unaligned block, then from the first 64-byte boundary of the second string 256 bytes per step
// (four differences folded into one test), then single 64-byte blocks, then one masked block
// for the rest. No byte past the count is read.
#include <immintrin.h>

#include "case/compare.h"
#include "case/compare_result.h"

namespace ozm {
namespace {

inline uint64_t diffMask(const uint8_t* a, const uint8_t* b) {
    return _mm512_cmpneq_epi8_mask(_mm512_loadu_si512(a), _mm512_loadu_si512(b));
}

// The first n <= 64 bytes as one masked block.
inline uint64_t diffMaskPartial(const uint8_t* a, const uint8_t* b, size_t n) {
    __mmask64 keep = _bzhi_u64(~uint64_t(0), static_cast<unsigned>(n));
    return _mm512_mask_cmpneq_epi8_mask(keep, _mm512_maskz_loadu_epi8(keep, a), _mm512_maskz_loadu_epi8(keep, b));
}

__attribute__((always_inline)) inline size_t firstDifference(const uint8_t* a, const uint8_t* b, size_t n) {
    if (n <= 64) {
        uint64_t m = diffMaskPartial(a, b, n);
        return m != 0 ? static_cast<size_t>(_tzcnt_u64(m)) : n;
    }
    if (uint64_t m = diffMask(a, b)) return static_cast<size_t>(_tzcnt_u64(m));
    size_t i = 64 - (reinterpret_cast<uintptr_t>(b) & 63);
    for (; i + 256 <= n; i += 256) {
        __m512i d0 = _mm512_xor_si512(_mm512_loadu_si512(a + i), _mm512_load_si512(b + i));
        __m512i d1 = _mm512_xor_si512(_mm512_loadu_si512(a + i + 64), _mm512_load_si512(b + i + 64));
        __m512i d2 = _mm512_xor_si512(_mm512_loadu_si512(a + i + 128), _mm512_load_si512(b + i + 128));
        __m512i d3 = _mm512_xor_si512(_mm512_loadu_si512(a + i + 192), _mm512_load_si512(b + i + 192));
        __m512i any = _mm512_or_si512(_mm512_or_si512(d0, d1), _mm512_or_si512(d2, d3));
        if (_mm512_test_epi64_mask(any, any) != 0) break;  // the block loop below finds the byte
    }
    for (; i + 64 <= n; i += 64) {
        uint64_t m = diffMask(a + i, b + i);
        if (m != 0) return i + static_cast<size_t>(_tzcnt_u64(m));
    }
    if (i < n) {
        uint64_t m = diffMaskPartial(a + i, b + i, n - i);
        if (m != 0) return i + static_cast<size_t>(_tzcnt_u64(m));
    }
    return n;
}

using Kernels = ByteCompare<firstDifference>;

}  // namespace

int32_t compare_8u_avx512(const uint8_t* a, const uint8_t* b, int32_t len) { return Kernels::compare8(a, b, len); }
int32_t compare_16u_avx512(const uint16_t* a, const uint16_t* b, int32_t len) { return Kernels::compare16(a, b, len); }
int32_t equal_8u_avx512(const uint8_t* a, const uint8_t* b, int32_t len) { return Kernels::equal8(a, b, len); }
int32_t equal_16u_avx512(const uint16_t* a, const uint16_t* b, int32_t len) { return Kernels::equal16(a, b, len); }

}  // namespace ozm
