// SSE2 case-insensitive comparisons. Blocks of 16 bytes are compared raw first; only a block
// with a raw difference is tested again for differences of case alone, so text that is equal
// byte for byte costs one comparison per block. The last block ends exactly at the last unit (its units before the
// resume point are known to fold equal), so nothing past the count is read; inputs shorter than
// one block go unit by unit. For the Unicode fold, units that are raw-equal fold equal, so only
// the positions of a raw difference are looked up in the table, in order.
#include <emmintrin.h>

#include "case/ignore_case.h"
#include "case/range_sse2.h"
#include "case/unicode_case_table.h"
#include "frame/units.h"

namespace ozm {
namespace {

struct Lanes8 {
    using Unit = uint8_t;
    using Range = Range8;
    static __m128i eq(__m128i a, __m128i b) { return _mm_cmpeq_epi8(a, b); }
    static __m128i splat(Unit u) { return _mm_set1_epi8(static_cast<char>(u)); }
    static int32_t scalar(const Unit* a, const Unit* b, int32_t len, Unit lo, Unit hi, Unit add) {
        return compareFold_8u_scalar(a, b, len, lo, hi, add);
    }
};

struct Lanes16 {
    using Unit = uint16_t;
    using Range = Range16;
    static __m128i eq(__m128i a, __m128i b) { return _mm_cmpeq_epi16(a, b); }
    static __m128i splat(Unit u) { return _mm_set1_epi16(static_cast<short>(u)); }
    static int32_t scalar(const Unit* a, const Unit* b, int32_t len, Unit lo, Unit hi, Unit add) {
        return compareFold_16u_scalar(a, b, len, lo, hi, add);
    }
};

inline unsigned differ(__m128i eq) { return ~static_cast<unsigned>(_mm_movemask_epi8(eq)) & 0xFFFFu; }

template <typename L>
int32_t compareFoldBlocks(const typename L::Unit* a, const typename L::Unit* b, int32_t len,
                          typename L::Unit lo, typename L::Unit hi, typename L::Unit addend) {
    using Unit = typename L::Unit;
    constexpr int32_t kLanes = 16 / sizeof(Unit);
    if (len < kLanes) return L::scalar(a, b, len, lo, hi, addend);
    const typename L::Range folded(static_cast<Unit>(lo + addend), static_cast<Unit>(hi + addend));
    const __m128i vadd = L::splat(addend);
    // Folded difference of the block at i, or 0 when it folds equal.
    auto block = [&](int32_t i) -> int32_t {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        __m128i same = L::eq(x, y);
        if (differ(same) == 0) return 0;
        // Two units fold equal when they are equal, or when they differ in the addend's bit
        // alone and x | addend lies in the folded range (the addend is one bit that is clear
        // in every unit of [lo, hi], so u + addend == u | addend there).
        __m128i x1 = _mm_or_si128(x, vadd);
        __m128i caseOnly = _mm_and_si128(L::eq(_mm_xor_si128(x, y), vadd), folded.inside(x1));
        unsigned m = differ(_mm_or_si128(same, caseOnly));
        if (m == 0) return 0;
        int32_t k = i + static_cast<int32_t>(__builtin_ctz(m) / sizeof(Unit));
        int32_t u = loadUnit(a + k), v = loadUnit(b + k);
        if (u >= lo && u <= hi) u += addend;
        if (v >= lo && v <= hi) v += addend;
        return u - v;
    };
    int32_t i = 0;
    for (; i + kLanes <= len; i += kLanes)
        if (int32_t d = block(i)) return d;
    if (i < len) return block(len - kLanes);
    return 0;
}

}  // namespace

int32_t compareFold_8u(const uint8_t* a, const uint8_t* b, int32_t len, uint8_t lo, uint8_t hi, uint8_t add) {
    return compareFoldBlocks<Lanes8>(a, b, len, lo, hi, add);
}

int32_t compareFold_16u(const uint16_t* a, const uint16_t* b, int32_t len, uint16_t lo, uint16_t hi, uint16_t add) {
    return compareFoldBlocks<Lanes16>(a, b, len, lo, hi, add);
}

int32_t compareIgnoreCase_16u(const uint16_t* a, const uint16_t* b, int32_t len) {
    int32_t i = 0;
    for (; i + 8 <= len; i += 8) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        for (unsigned m = differ(_mm_cmpeq_epi16(x, y)) & 0x5555u; m != 0; m &= m - 1) {
            int32_t k = i + static_cast<int32_t>(__builtin_ctz(m) / 2);
            uint16_t ua = loadUnit(a + k), ub = loadUnit(b + k);
            int32_t d = (ua + lowerDelta(ua)) - (ub + lowerDelta(ub));
            if (d != 0) return d;
        }
    }
    return compareIgnoreCase_16u_scalar(a + i, b + i, len - i);
}

}  // namespace ozm
