// SSE2 Unicode case mapping, 8 units per block. Below 0x80 the table maps exactly A-Z and a-z,
// so a block of such units is mapped with one lane-wise range shift. Any other block looks its
// eight units up in the table, packs the differences (0 where the flag is clear) into 16-bit
// lanes and applies them with one lane-wise add (lowercase) or subtract (uppercase), modulo
// 65,536. Each block is loaded before it is stored, so the source may be the destination. The
// last units of a partial block go one at a time.
#include <emmintrin.h>
#include <string.h>

#include "case/latin_case.h"
#include "case/range_sse2.h"
#include "case/unicode_case.h"
#include "case/unicode_case_table.h"
#include "frame/units.h"

namespace ozm {
namespace {

template <bool Lower>
inline uint16_t mapUnit(uint16_t u) {
    return Lower ? lowerUnit(u) : upperUnit(u);
}

// The upper half of unit k's record (the flags at bits 4 and 5, the difference in bits 6-15),
// given the unit's 64-entry group hi[k] and its place lo[k] in it. x86 is little-endian, so the
// upper half lies 2 bytes into the record.
inline int recordTop(const uint16_t* hi, const uint16_t* lo, int k) {
    unsigned record = kCaseBlocks[kCaseBlockStart[hi[k]] | lo[k]];
    uint16_t top;
    memcpy(&top, reinterpret_cast<const char*>(kCaseRecords) + 4 * record + 2, 2);
    return top;
}

template <bool Lower>
void mapCase(const uint16_t* src, uint16_t* dst, int32_t len) {
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i low6 = _mm_set1_epi16(63);
    const Range16 latin(Lower ? kLatinUpperFirst : kLatinLowerFirst, Lower ? kLatinUpperLast : kLatinLowerLast);
    const __m128i latinDelta = _mm_set1_epi16(kLatinCaseDelta);
    int32_t i = 0;
    for (; i + 8 <= len; i += 8) {
        __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i d;
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(u, high), _mm_setzero_si128())) == 0xFFFF) {
            d = _mm_and_si128(latin.inside(u), latinDelta);
        } else {
            // The two table indexes of every lane at once; then eight lookups with no
            // data-dependent branch, each record's upper half inserted straight into its lane.
            alignas(16) uint16_t hi[8], lo[8];
            _mm_store_si128(reinterpret_cast<__m128i*>(hi), _mm_srli_epi16(u, 6));
            _mm_store_si128(reinterpret_cast<__m128i*>(lo), _mm_and_si128(u, low6));
            __m128i top = _mm_cvtsi32_si128(recordTop(hi, lo, 0));
            top = _mm_insert_epi16(top, recordTop(hi, lo, 1), 1);
            top = _mm_insert_epi16(top, recordTop(hi, lo, 2), 2);
            top = _mm_insert_epi16(top, recordTop(hi, lo, 3), 3);
            top = _mm_insert_epi16(top, recordTop(hi, lo, 4), 4);
            top = _mm_insert_epi16(top, recordTop(hi, lo, 5), 5);
            top = _mm_insert_epi16(top, recordTop(hi, lo, 6), 6);
            top = _mm_insert_epi16(top, recordTop(hi, lo, 7), 7);
            // Flag bit (21 or 20 of the record) to a whole-lane mask; the difference sign-extended.
            __m128i flag = _mm_srai_epi16(_mm_slli_epi16(top, Lower ? 10 : 11), 15);
            d = _mm_and_si128(_mm_srai_epi16(top, 6), flag);
        }
        u = Lower ? _mm_add_epi16(u, d) : _mm_sub_epi16(u, d);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), u);
    }
    for (; i < len; ++i) storeUnit(dst + i, mapUnit<Lower>(loadUnit(src + i)));
}

}  // namespace

void lowercase_16u(const uint16_t* src, uint16_t* dst, int32_t len) { mapCase<true>(src, dst, len); }
void uppercase_16u(const uint16_t* src, uint16_t* dst, int32_t len) { mapCase<false>(src, dst, len); }

}  // namespace ozm
