// One 8-unit block of the Unicode case mapping through the table, shared by the kernels of every
// width: the eight units' records are looked up, their differences (0 where the flag is clear)
// packed into 16-bit lanes and applied with one lane-wise add (lowercase) or subtract
// (uppercase), modulo 65,536. Static, like everything in the headers that the kernels built for
// the wider instruction sets include: no copy of theirs may stand in for another file's.
#pragma once

#include <emmintrin.h>
#include <string.h>

#include "case/unicode_case_table.h"

namespace ozm {
namespace {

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
inline __m128i mapCaseBlock(__m128i u) {
    // The two table indexes of every lane at once; then eight lookups with no data-dependent
    // branch, each record's upper half inserted straight into its lane.
    alignas(16) uint16_t hi[8], lo[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(hi), _mm_srli_epi16(u, 6));
    _mm_store_si128(reinterpret_cast<__m128i*>(lo), _mm_and_si128(u, _mm_set1_epi16(63)));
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
    __m128i d = _mm_and_si128(_mm_srai_epi16(top, 6), flag);
    return Lower ? _mm_add_epi16(u, d) : _mm_sub_epi16(u, d);
}

}  // namespace
}  // namespace ozm
