// AVX-512 case-insensitive comparisons, 64 bytes per block, the last one masked (nothing past
// the count is read). The Latin forms fold both blocks under a range mask and compare the folded
// units; long strings start with a masked part up to the first string's 64-byte boundary. The
// Unicode form compares raw blocks; the positions that differ raw and do not differ already
// under the Latin fold with both units below 0x80 (there the table folds exactly A-Z) are folded
// by the table steps when there are several, else looked up one by one, in order.
#include <immintrin.h>
#include <string.h>

#include "case/ignore_case.h"
#include "case/table_steps_avx512.h"
#include "case/unicode_case_table.h"

namespace ozm {
namespace {

template <typename Unit>
inline int32_t unitAt(const Unit* p, int32_t k) {
    Unit u;
    memcpy(&u, p + k, sizeof u);
    return u;
}

struct Bytes {
    using Unit = uint8_t;
    using Mask = __mmask64;
    static __m512i splat(Unit u) { return _mm512_set1_epi8(static_cast<char>(u)); }
    static Mask first(int32_t n) { return _bzhi_u64(~uint64_t(0), static_cast<unsigned>(n)); }
    static __m512i load(Mask m, const Unit* p) { return _mm512_maskz_loadu_epi8(m, p); }
    static __m512i fold(__m512i u, __m512i lo, __m512i span, __m512i add) {
        return _mm512_mask_add_epi8(u, _mm512_cmple_epu8_mask(_mm512_sub_epi8(u, lo), span), u, add);
    }
    static Mask differ(Mask m, __m512i x, __m512i y) { return _mm512_mask_cmpneq_epi8_mask(m, x, y); }
};

struct Units16 {
    using Unit = uint16_t;
    using Mask = __mmask32;
    static __m512i splat(Unit u) { return _mm512_set1_epi16(static_cast<short>(u)); }
    static Mask first(int32_t n) { return _bzhi_u32(~0u, static_cast<unsigned>(n)); }
    static __m512i load(Mask m, const Unit* p) { return _mm512_maskz_loadu_epi16(m, p); }
    static __m512i fold(__m512i u, __m512i lo, __m512i span, __m512i add) {
        return _mm512_mask_add_epi16(u, _mm512_cmple_epu16_mask(_mm512_sub_epi16(u, lo), span), u, add);
    }
    static Mask differ(Mask m, __m512i x, __m512i y) { return _mm512_mask_cmpneq_epi16_mask(m, x, y); }
};

template <typename L>
int32_t compareFoldBlocks(const typename L::Unit* a, const typename L::Unit* b, int32_t len, typename L::Unit lo,
                          typename L::Unit hi, typename L::Unit addend) {
    using Unit = typename L::Unit;
    using Mask = typename L::Mask;
    constexpr int32_t kLanes = 64 / sizeof(Unit);
    const __m512i vlo = L::splat(lo), span = L::splat(static_cast<Unit>(hi - lo)), vadd = L::splat(addend);
    auto result = [&](int32_t k) {
        int32_t u = unitAt(a, k), v = unitAt(b, k);
        if (u >= lo && u <= hi) u += addend;
        if (v >= lo && v <= hi) v += addend;
        return u - v;
    };
    const Mask all = static_cast<Mask>(~Mask(0));
    int32_t i = 0;
    // Long strings start with a part up to a's first 64-byte boundary (none when a is aligned,
    // or a 16-bit a at an odd address), so that the loads of a, and of b when it lies alike,
    // split no cache line: measured faster on strings larger than the caches.
    const uintptr_t addr = reinterpret_cast<uintptr_t>(a);
    if (len > 4 * kLanes && addr % sizeof(Unit) == 0 && (addr & 63) != 0) {
        i = static_cast<int32_t>((64 - (addr & 63)) / sizeof(Unit));
        Mask keep = L::first(i);
        __m512i x = L::fold(L::load(keep, a), vlo, span, vadd);
        __m512i y = L::fold(L::load(keep, b), vlo, span, vadd);
        if (Mask m = L::differ(keep, x, y)) return result(static_cast<int32_t>(__builtin_ctzll(m)));
    }
    for (; i + kLanes <= len; i += kLanes) {
        __m512i x = L::fold(_mm512_loadu_si512(a + i), vlo, span, vadd);
        __m512i y = L::fold(_mm512_loadu_si512(b + i), vlo, span, vadd);
        if (Mask m = L::differ(all, x, y)) return result(i + static_cast<int32_t>(__builtin_ctzll(m)));
    }
    if (i < len) {
        Mask keep = L::first(len - i);
        __m512i x = L::fold(L::load(keep, a + i), vlo, span, vadd);
        __m512i y = L::fold(L::load(keep, b + i), vlo, span, vadd);
        if (Mask m = L::differ(keep, x, y)) return result(i + static_cast<int32_t>(__builtin_ctzll(m)));
    }
    return 0;
}

// The lowest position of the 32-unit block at i whose folded units differ, among the lanes of
// keep, or -1.
inline int32_t firstFoldedDifference(const uint16_t* a, const uint16_t* b, int32_t i, __mmask32 keep, int32_t* diff) {
    const __m512i vlo = _mm512_set1_epi16(0x41), span = _mm512_set1_epi16(0x5A - 0x41), vadd = _mm512_set1_epi16(0x20);
    __m512i x = _mm512_maskz_loadu_epi16(keep, a + i), y = _mm512_maskz_loadu_epi16(keep, b + i);
    __mmask32 raw = _mm512_mask_cmpneq_epi16_mask(keep, x, y);
    if (raw == 0) return -1;
    __mmask32 low = _mm512_cmplt_epu16_mask(_mm512_or_si512(x, y), _mm512_set1_epi16(0x80));
    __m512i fx = Units16::fold(x, vlo, span, vadd), fy = Units16::fold(y, vlo, span, vadd);
    const __mmask32 candidates = raw & ~(low & _mm512_cmpeq_epi16_mask(fx, fy));
    if (candidates == 0) return -1;
    auto differenceAt = [&](int32_t k) {
        uint16_t ua = static_cast<uint16_t>(unitAt(a, k)), ub = static_cast<uint16_t>(unitAt(b, k));
        return (ua + lowerDelta(ua)) - (ub + lowerDelta(ub));
    };
    // Several candidates: both blocks folded by the table steps, whose amounts are the table's
    // (below 0x80 the Latin fold is the table's fold), and the first folded difference found at
    // once. A block with units from many table blocks looks its candidates up one by one.
    if (__builtin_popcount(candidates) > 2) {
        const __m512i ascii = _mm512_set1_epi16(0x80);
        const __mmask32 highX = _mm512_mask_cmpge_epu16_mask(candidates, x, ascii);
        const __mmask32 highY = _mm512_mask_cmpge_epu16_mask(candidates, y, ascii);
        __mmask32 left = 0;
        if (highX != 0) left |= avx512::addTableAmounts(a + i, x, kCaseLowerAdd, fx, highX);
        if (highY != 0) left |= avx512::addTableAmounts(b + i, y, kCaseLowerAdd, fy, highY);
        if (left == 0) {
            const __mmask32 differ = _mm512_mask_cmpneq_epi16_mask(candidates, fx, fy);
            if (differ == 0) return -1;
            const int32_t k = i + static_cast<int32_t>(__builtin_ctz(differ));
            *diff = differenceAt(k);
            return k;
        }
    }
    for (uint32_t m = candidates; m != 0; m &= m - 1) {
        int32_t k = i + static_cast<int32_t>(__builtin_ctz(m));
        int32_t d = differenceAt(k);
        if (d != 0) {
            *diff = d;
            return k;
        }
    }
    return -1;
}

}  // namespace

int32_t compareFold_8u_avx512(const uint8_t* a, const uint8_t* b, int32_t len, uint8_t lo, uint8_t hi, uint8_t add) {
    return compareFoldBlocks<Bytes>(a, b, len, lo, hi, add);
}

int32_t compareFold_16u_avx512(const uint16_t* a, const uint16_t* b, int32_t len, uint16_t lo, uint16_t hi, uint16_t add) {
    return compareFoldBlocks<Units16>(a, b, len, lo, hi, add);
}

int32_t compareIgnoreCase_16u_avx512(const uint16_t* a, const uint16_t* b, int32_t len) {
    int32_t d = 0, i = 0;
    for (; i + 32 <= len; i += 32)
        if (firstFoldedDifference(a, b, i, ~__mmask32(0), &d) >= 0) return d;
    if (i < len && firstFoldedDifference(a, b, i, _bzhi_u32(~0u, static_cast<unsigned>(len - i)), &d) >= 0) return d;
    return 0;
}

}  // namespace ozm
