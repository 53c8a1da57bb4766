// The AVX-512 table steps of the Unicode case kernels (conversion and case-insensitive
// comparison): the units of one 64-unit table block mapped at once. The 64 amounts to add of
// the table block of the first unit not yet mapped are loaded as two vectors, and every unit of
// that table block picks its amount with one two-vector permute on its low six bits. Static,
// like every helper of the headers the wide kernel files include.
#pragma once

#include <immintrin.h>
#include <stdint.h>

#include "case/unicode_case_table.h"
#include "frame/units.h"

namespace ozm {
namespace avx512 {

// Steps are taken in pairs without a branch between them: how many a block needs varies with
// the text, and a branch after every step would be mispredicted often. Text in one or two
// scripts takes one pair; a block with units from more than 2 * kTableStepPairs table blocks is
// left to the caller's unit-by-unit lookups.
constexpr int32_t kTableStepPairs = 3;

// Adds to the lanes of `pending` of `mapped` the amounts `adds` (kCaseLowerAdd or kCaseUpperAdd)
// of the units u, which were read from p[0 .. 31]; `pending` is not empty and marks only units
// inside the string. Returns the lanes left unmapped (none unless the block holds units from
// many table blocks).
static inline __mmask32 addTableAmounts(const uint16_t* p, __m512i u, const uint16_t* adds, __m512i& mapped,
                                        __mmask32 pending) {
    const __m512i group = _mm512_srli_epi16(u, 6);
    // One step: the table block of the first pending unit (of unit 0 when none is left, which
    // then maps nothing: p[0] is always inside the string).
    auto step = [&] {
        const uint32_t g = loadUnit(p + (_tzcnt_u32(pending) & 31)) >> 6;
        const uint16_t* block = adds + kCaseBlockStart[g];
        const __m512i groupOfFirst = _mm512_set1_epi16(static_cast<short>(g));
        const __mmask32 members = _mm512_mask_cmpeq_epi16_mask(pending, group, groupOfFirst);
        // The permute reads the index's low six bits: bit 5 picks the vector, bits 0-4 the lane.
        const __m512i add = _mm512_permutex2var_epi16(_mm512_load_si512(block), u, _mm512_load_si512(block + 32));
        mapped = _mm512_mask_add_epi16(mapped, members, u, add);
        pending &= ~members;
    };
    for (int32_t pair = 0; pair < kTableStepPairs && pending != 0; ++pair) {
        step();
        step();
    }
    return pending;
}

}  // namespace avx512
}  // namespace ozm
