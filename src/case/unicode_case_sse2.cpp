// SSE2 Unicode case mapping, 8 units per block. Below 0x80 the table maps exactly A-Z and a-z,
// so a block of such units is mapped with one lane-wise range shift. Any other block looks its
// eight units up in the table, packs the differences (0 where the flag is clear) into 16-bit
// lanes and applies them with one lane-wise add (lowercase) or subtract (uppercase), modulo
// 65,536. Each block is loaded before it is stored, so the source may be the destination. The
// last units of a partial block go one at a time.
#include <emmintrin.h>

#include "case/latin_case.h"
#include "case/range_sse2.h"
#include "case/unicode_case.h"
#include "case/unicode_case_block.h"
#include "case/unicode_case_table.h"
#include "frame/units.h"

namespace ozm {
namespace {

template <bool Lower>
inline uint16_t mapUnit(uint16_t u) {
    return Lower ? lowerUnit(u) : upperUnit(u);
}

template <bool Lower>
void mapCase(const uint16_t* src, uint16_t* dst, int32_t len) {
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const Range16 latin(Lower ? kLatinUpperFirst : kLatinLowerFirst, Lower ? kLatinUpperLast : kLatinLowerLast);
    const __m128i latinDelta = _mm_set1_epi16(kLatinCaseDelta);
    int32_t i = 0;
    for (; i + 8 <= len; i += 8) {
        __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(u, high), _mm_setzero_si128())) == 0xFFFF) {
            __m128i d = _mm_and_si128(latin.inside(u), latinDelta);
            u = Lower ? _mm_add_epi16(u, d) : _mm_sub_epi16(u, d);
        } else {
            u = mapCaseBlock<Lower>(u);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), u);
    }
    for (; i < len; ++i) storeUnit(dst + i, mapUnit<Lower>(loadUnit(src + i)));
}

}  // namespace

void lowercase_16u(const uint16_t* src, uint16_t* dst, int32_t len) { mapCase<true>(src, dst, len); }
void uppercase_16u(const uint16_t* src, uint16_t* dst, int32_t len) { mapCase<false>(src, dst, len); }

}  // namespace ozm
