// AVX-512 Unicode case mapping, 32 units per block, the first one (up to the destination's
// first 64-byte boundary) and the last one masked (nothing outside the count is read or
// written). A block whose units all lie below 0x80, where the table maps exactly A-Z and a-z, is
// mapped with one masked range shift. In any other block the units from 0x80 up are mapped one
// 64-unit table block at a time (case/table_steps_avx512.h); a block that still holds unmapped
// units after the steps (units from many table blocks) maps each 8-unit quarter holding one
// through the table lookups of the 128-bit kernel, which give the same units. Each block is
// loaded before it is stored, so the source may be the destination.
#include <immintrin.h>

#include "case/latin_case.h"
#include "case/table_steps_avx512.h"
#include "case/unicode_case.h"
#include "case/unicode_case_block.h"

namespace ozm {
namespace {

template <bool Lower, int Quarter>
inline __m512i mapQuarter(__m512i mapped, __m512i u, __mmask32 pending) {
    if (((pending >> (8 * Quarter)) & 0xFF) == 0) return mapped;
    return _mm512_inserti32x4(mapped, mapCaseBlock<Lower>(_mm512_extracti32x4_epi32(u, Quarter)), Quarter);
}

// The units of `pending` (those from 0x80 up) of the block u, read from p, mapped into `mapped`.
template <bool Lower>
inline __m512i mapTableBlocks(const uint16_t* p, __m512i u, __m512i mapped, __mmask32 pending) {
    pending = avx512::addTableAmounts(p, u, Lower ? kCaseLowerAdd : kCaseUpperAdd, mapped, pending);
    if (pending == 0) return mapped;
    mapped = mapQuarter<Lower, 0>(mapped, u, pending);
    mapped = mapQuarter<Lower, 1>(mapped, u, pending);
    mapped = mapQuarter<Lower, 2>(mapped, u, pending);
    return mapQuarter<Lower, 3>(mapped, u, pending);
}

template <bool Lower>
void mapCase(const uint16_t* src, uint16_t* dst, int32_t len) {
    const __m512i lo = _mm512_set1_epi16(Lower ? kLatinUpperFirst : kLatinLowerFirst);
    const __m512i span = _mm512_set1_epi16(kLatinUpperLast - kLatinUpperFirst);
    const __m512i delta = _mm512_set1_epi16(Lower ? kLatinCaseDelta : -kLatinCaseDelta);
    const __m512i ascii = _mm512_set1_epi16(0x80);
    auto map = [&](const uint16_t* p, __m512i u) {
        __m512i mapped = _mm512_mask_add_epi16(u, _mm512_cmple_epu16_mask(_mm512_sub_epi16(u, lo), span), u, delta);
        __mmask32 high = _mm512_cmpge_epu16_mask(u, ascii);
        return high != 0 ? mapTableBlocks<Lower>(p, u, mapped, high) : mapped;
    };
    auto mapPart = [&](int32_t i, int32_t units) {
        // Lanes past the units are zero, so they never count as from 0x80 up.
        const __mmask32 keep = _bzhi_u32(~0u, static_cast<unsigned>(units));
        _mm512_mask_storeu_epi16(dst + i, keep, map(src + i, _mm512_maskz_loadu_epi16(keep, src + i)));
    };
    // A first part up to the destination's first 64-byte boundary (none when it is aligned, or
    // at an odd address, where it stays unaligned), so that whole blocks store whole lines.
    int32_t i = 0;
    const uintptr_t addr = reinterpret_cast<uintptr_t>(dst);
    if (len > 32 && addr % 2 == 0 && (addr & 63) != 0) {
        i = static_cast<int32_t>((64 - (addr & 63)) / 2);
        mapPart(0, i);
    }
    // Whole blocks with plain loads and stores: a later load of the same units (the in-place form
    // called again) is forwarded from a plain store, not from a masked one.
    for (; i + 32 <= len; i += 32) _mm512_storeu_si512(dst + i, map(src + i, _mm512_loadu_si512(src + i)));
    if (i < len) mapPart(i, len - i);
}

}  // namespace

void lowercase_16u_avx512(const uint16_t* src, uint16_t* dst, int32_t len) { mapCase<true>(src, dst, len); }
void uppercase_16u_avx512(const uint16_t* src, uint16_t* dst, int32_t len) { mapCase<false>(src, dst, len); }

}  // namespace ozm
