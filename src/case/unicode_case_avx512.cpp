// AVX-512 Unicode case mapping, 32 units per block, the last one masked (nothing outside the
// count is read or written). A block whose units all lie below 0x80, where the table maps
// exactly A-Z and a-z, is mapped with one masked range shift; in any other block each 8-unit
// quarter holding a unit from 0x80 up goes through the table lookups of the 128-bit kernel.
// Each block is loaded before it is stored, so the source may be the destination.
#include <immintrin.h>

#include "case/latin_case.h"
#include "case/unicode_case.h"
#include "case/unicode_case_block.h"

namespace ozm {
namespace {

template <bool Lower, int Quarter>
inline __m512i mapQuarter(__m512i mapped, __m512i u, __mmask32 high) {
    if (((high >> (8 * Quarter)) & 0xFF) == 0) return mapped;
    return _mm512_inserti32x4(mapped, mapCaseBlock<Lower>(_mm512_extracti32x4_epi32(u, Quarter)), Quarter);
}

template <bool Lower>
void mapCase(const uint16_t* src, uint16_t* dst, int32_t len) {
    const __m512i lo = _mm512_set1_epi16(Lower ? kLatinUpperFirst : kLatinLowerFirst);
    const __m512i span = _mm512_set1_epi16(kLatinUpperLast - kLatinUpperFirst);
    const __m512i delta = _mm512_set1_epi16(Lower ? kLatinCaseDelta : -kLatinCaseDelta);
    const __m512i ascii = _mm512_set1_epi16(0x80);
    for (int32_t i = 0; i < len; i += 32) {
        __mmask32 keep = len - i >= 32 ? ~__mmask32(0) : _bzhi_u32(~0u, static_cast<unsigned>(len - i));
        __m512i u = _mm512_maskz_loadu_epi16(keep, src + i);
        __m512i mapped = _mm512_mask_add_epi16(u, _mm512_cmple_epu16_mask(_mm512_sub_epi16(u, lo), span), u, delta);
        __mmask32 high = _mm512_cmpge_epu16_mask(u, ascii);
        if (high != 0) {
            mapped = mapQuarter<Lower, 0>(mapped, u, high);
            mapped = mapQuarter<Lower, 1>(mapped, u, high);
            mapped = mapQuarter<Lower, 2>(mapped, u, high);
            mapped = mapQuarter<Lower, 3>(mapped, u, high);
        }
        _mm512_mask_storeu_epi16(dst + i, keep, mapped);
    }
}

}  // namespace

void lowercase_16u_avx512(const uint16_t* src, uint16_t* dst, int32_t len) { mapCase<true>(src, dst, len); }
void uppercase_16u_avx512(const uint16_t* src, uint16_t* dst, int32_t len) { mapCase<false>(src, dst, len); }

}  // namespace ozm
