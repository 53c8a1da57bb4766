// AVX2 Unicode case mapping, 16 units per block. A block whose units all lie below 0x80, where
// the table maps exactly A-Z and a-z, is mapped with one range shift; in any other block each
// 8-unit half holding a unit from 0x80 up goes through the table lookups of the 128-bit kernel.
// Each block is loaded before it is stored, so the source may be the destination. The fewer
// than 16 units left go to the 128-bit kernel.
#include <immintrin.h>

#include "case/latin_case.h"
#include "case/unicode_case.h"
#include "case/unicode_case_block.h"

namespace ozm {
namespace {

template <bool Lower>
void mapCase(const uint16_t* src, uint16_t* dst, int32_t len) {
    const __m256i lo = _mm256_set1_epi16(Lower ? kLatinUpperFirst : kLatinLowerFirst);
    const __m256i span = _mm256_set1_epi16(kLatinUpperLast - kLatinUpperFirst);
    const __m256i delta = _mm256_set1_epi16(Lower ? kLatinCaseDelta : -kLatinCaseDelta);
    const __m256i high = _mm256_set1_epi16(static_cast<short>(0xFF80));
    int32_t i = 0;
    for (; i + 16 <= len; i += 16) {
        __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i t = _mm256_sub_epi16(u, lo);
        __m256i inside = _mm256_cmpeq_epi16(_mm256_min_epu16(t, span), t);
        __m256i mapped = _mm256_add_epi16(u, _mm256_and_si256(inside, delta));
        unsigned ascii = static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi16(_mm256_and_si256(u, high), _mm256_setzero_si256())));
        if (ascii != 0xFFFFFFFFu) {
            if ((ascii & 0xFFFF) != 0xFFFF)
                mapped = _mm256_inserti128_si256(mapped, mapCaseBlock<Lower>(_mm256_castsi256_si128(u)), 0);
            if ((ascii >> 16) != 0xFFFF)
                mapped = _mm256_inserti128_si256(mapped, mapCaseBlock<Lower>(_mm256_extracti128_si256(u, 1)), 1);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), mapped);
    }
    if (i < len) (Lower ? lowercase_16u : uppercase_16u)(src + i, dst + i, len - i);
}

}  // namespace

void lowercase_16u_avx2(const uint16_t* src, uint16_t* dst, int32_t len) { mapCase<true>(src, dst, len); }
void uppercase_16u_avx2(const uint16_t* src, uint16_t* dst, int32_t len) { mapCase<false>(src, dst, len); }

}  // namespace ozm
