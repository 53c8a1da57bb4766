// AVX2 case-insensitive comparisons, 32 bytes per block. The Latin forms fold both blocks (lanes
// inside [lo, hi] gain the addend) and compare the folded units; the last block ends exactly at
// the last unit (its units before the resume point are known to fold equal). The Unicode form
// compares raw blocks, and looks up in the table, in order, only the positions that differ raw
// and do not differ already under the Latin fold with both units below 0x80 (there the table
// folds exactly A-Z). Inputs shorter than one block go to the 128-bit kernels.
#include <immintrin.h>
#include <string.h>

#include "case/ignore_case.h"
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
    static __m256i splat(Unit u) { return _mm256_set1_epi8(static_cast<char>(u)); }
    static __m256i fold(__m256i u, __m256i lo, __m256i span, __m256i add) {
        __m256i t = _mm256_sub_epi8(u, lo);
        return _mm256_add_epi8(u, _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_min_epu8(t, span), t), add));
    }
    static __m256i eq(__m256i a, __m256i b) { return _mm256_cmpeq_epi8(a, b); }
    static int32_t narrow(const Unit* a, const Unit* b, int32_t len, Unit lo, Unit hi, Unit add) {
        return compareFold_8u(a, b, len, lo, hi, add);
    }
};

struct Units16 {
    using Unit = uint16_t;
    static __m256i splat(Unit u) { return _mm256_set1_epi16(static_cast<short>(u)); }
    static __m256i fold(__m256i u, __m256i lo, __m256i span, __m256i add) {
        __m256i t = _mm256_sub_epi16(u, lo);
        return _mm256_add_epi16(u, _mm256_and_si256(_mm256_cmpeq_epi16(_mm256_min_epu16(t, span), t), add));
    }
    static __m256i eq(__m256i a, __m256i b) { return _mm256_cmpeq_epi16(a, b); }
    static int32_t narrow(const Unit* a, const Unit* b, int32_t len, Unit lo, Unit hi, Unit add) {
        return compareFold_16u(a, b, len, lo, hi, add);
    }
};

inline __m256i loadAt(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }

template <typename L>
int32_t compareFoldBlocks(const typename L::Unit* a, const typename L::Unit* b, int32_t len, typename L::Unit lo,
                          typename L::Unit hi, typename L::Unit addend) {
    using Unit = typename L::Unit;
    constexpr int32_t kLanes = 32 / sizeof(Unit);
    if (len < kLanes) return L::narrow(a, b, len, lo, hi, addend);
    const __m256i vlo = L::splat(lo), span = L::splat(static_cast<Unit>(hi - lo)), vadd = L::splat(addend);
    auto block = [&](int32_t i) -> int32_t {
        __m256i x = L::fold(loadAt(a + i), vlo, span, vadd);
        __m256i y = L::fold(loadAt(b + i), vlo, span, vadd);
        unsigned m = ~static_cast<unsigned>(_mm256_movemask_epi8(L::eq(x, y)));
        if (m == 0) return 0;
        int32_t k = i + static_cast<int32_t>(__builtin_ctz(m) / sizeof(Unit));
        int32_t u = unitAt(a, k), v = unitAt(b, k);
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

int32_t compareFold_8u_avx2(const uint8_t* a, const uint8_t* b, int32_t len, uint8_t lo, uint8_t hi, uint8_t add) {
    return compareFoldBlocks<Bytes>(a, b, len, lo, hi, add);
}

int32_t compareFold_16u_avx2(const uint16_t* a, const uint16_t* b, int32_t len, uint16_t lo, uint16_t hi, uint16_t add) {
    return compareFoldBlocks<Units16>(a, b, len, lo, hi, add);
}

int32_t compareIgnoreCase_16u_avx2(const uint16_t* a, const uint16_t* b, int32_t len) {
    const __m256i vlo = _mm256_set1_epi16(0x41), span = _mm256_set1_epi16(0x5A - 0x41), vadd = _mm256_set1_epi16(0x20);
    const __m256i high = _mm256_set1_epi16(static_cast<short>(0xFF80));
    int32_t i = 0;
    for (; i + 16 <= len; i += 16) {
        __m256i x = loadAt(a + i), y = loadAt(b + i);
        unsigned raw = ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(x, y)));
        if (raw == 0) continue;
        // Lanes with both units below 0x80 that still differ folded decide at once; lanes with a
        // unit from 0x80 up need the table.
        __m256i low = _mm256_cmpeq_epi16(_mm256_and_si256(_mm256_or_si256(x, y), high), _mm256_setzero_si256());
        __m256i same = _mm256_cmpeq_epi16(Units16::fold(x, vlo, span, vadd), Units16::fold(y, vlo, span, vadd));
        unsigned skip = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(low, same)));
        for (unsigned m = raw & ~skip & 0x55555555u; m != 0; m &= m - 1) {
            int32_t k = i + static_cast<int32_t>(__builtin_ctz(m) / 2);
            uint16_t ua = static_cast<uint16_t>(unitAt(a, k)), ub = static_cast<uint16_t>(unitAt(b, k));
            int32_t d = (ua + lowerDelta(ua)) - (ub + lowerDelta(ub));
            if (d != 0) return d;
        }
    }
    return compareIgnoreCase_16u(a + i, b + i, len - i);
}

}  // namespace ozm
