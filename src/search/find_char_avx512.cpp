// AVX-512 (F, BW) single-unit search kernels.
//
// A string of at most one vector (64 bytes) is read by one masked load, whose masked-off lanes
// are neither read nor compared. Longer strings: the first vector unaligned, then 256-byte steps
// from the first 64-byte boundary after it, tested with one branch (the four blocks are XORed with
// the unit sought, so that a match is a zero lane, and their unsigned minimum is tested for a zero
// lane), and a final step that ends at the string's end; strings shorter than one step take whole
// vectors and a final vector that ends at the end. Final blocks overlap units already scanned,
// which hold no match. Every load lies inside the string. The backward kernels are
// the mirror image. 16-bit strings at odd addresses take the same path with unaligned loads.
#include <immintrin.h>

#include "search/find_char.h"

namespace ozm {

namespace {

using Vec = __m512i;

inline Vec loadu(const void* p) { return _mm512_loadu_si512(p); }
inline int32_t lowLane(uint64_t m) { return static_cast<int32_t>(__builtin_ctzll(m)); }
inline int32_t highLane(uint64_t m) { return 63 - static_cast<int32_t>(__builtin_clzll(m)); }

// The lane operations of one unit width; masks carry one bit per unit.
template <typename Unit>
struct Lanes;

template <>
struct Lanes<uint8_t> {
    static constexpr int32_t kCount = 64;
    static Vec splat(uint8_t ch) { return _mm512_set1_epi8(static_cast<char>(ch)); }
    static uint64_t eq(Vec a, Vec v) { return _mm512_cmpeq_epi8_mask(a, v); }
    // The first n units at p (n at most kCount) compared with v; the others are not read.
    static uint64_t eqFirst(const uint8_t* p, int32_t n, Vec v) {
        const __mmask64 k = _bzhi_u64(~0ull, static_cast<uint32_t>(n));
        return _mm512_mask_cmpeq_epi8_mask(k, _mm512_maskz_loadu_epi8(k, p), v);
    }
    static Vec minimum(Vec a, Vec b) { return _mm512_min_epu8(a, b); }
    static uint64_t zeroLanes(Vec x) { return _mm512_testn_epi8_mask(x, x); }
};

template <>
struct Lanes<uint16_t> {
    static constexpr int32_t kCount = 32;
    static Vec splat(uint16_t ch) { return _mm512_set1_epi16(static_cast<short>(ch)); }
    static uint64_t eq(Vec a, Vec v) { return _mm512_cmpeq_epi16_mask(a, v); }
    static uint64_t eqFirst(const uint16_t* p, int32_t n, Vec v) {
        const __mmask32 k = _bzhi_u32(~0u, static_cast<uint32_t>(n));
        return _mm512_mask_cmpeq_epi16_mask(k, _mm512_maskz_loadu_epi16(k, p), v);
    }
    static Vec minimum(Vec a, Vec b) { return _mm512_min_epu16(a, b); }
    static uint64_t zeroLanes(Vec x) { return _mm512_testn_epi16_mask(x, x); }
};

// Four consecutive vectors XORed with the unit sought: a zero lane is a match.
template <typename Unit>
struct Step {
    Vec a, b, c, d;
    Step(const Unit* p, Vec v) {
        constexpr int32_t n = Lanes<Unit>::kCount;
        a = _mm512_xor_si512(loadu(p), v);
        b = _mm512_xor_si512(loadu(p + n), v);
        c = _mm512_xor_si512(loadu(p + 2 * n), v);
        d = _mm512_xor_si512(loadu(p + 3 * n), v);
    }
    bool any() const {
        using L = Lanes<Unit>;
        return L::zeroLanes(L::minimum(L::minimum(a, b), L::minimum(c, d))) != 0;
    }
    // Unit offset in the step of the first (last) match; any() is true.
    int32_t first() const {
        using L = Lanes<Unit>;
        uint64_t m;
        if ((m = L::zeroLanes(a)) != 0) return lowLane(m);
        if ((m = L::zeroLanes(b)) != 0) return L::kCount + lowLane(m);
        if ((m = L::zeroLanes(c)) != 0) return 2 * L::kCount + lowLane(m);
        return 3 * L::kCount + lowLane(L::zeroLanes(d));
    }
    int32_t last() const {
        using L = Lanes<Unit>;
        uint64_t m;
        if ((m = L::zeroLanes(d)) != 0) return 3 * L::kCount + highLane(m);
        if ((m = L::zeroLanes(c)) != 0) return 2 * L::kCount + highLane(m);
        if ((m = L::zeroLanes(b)) != 0) return L::kCount + highLane(m);
        return highLane(L::zeroLanes(a));
    }
};

template <typename Unit>
int32_t forward(const Unit* p, int32_t len, Unit ch) {
    using L = Lanes<Unit>;
    constexpr int32_t n = L::kCount;
    const Vec v = L::splat(ch);
    uint64_t m;
    if (len <= n) {
        m = L::eqFirst(p, len, v);
        return m != 0 ? lowLane(m) : -1;
    }
    if ((m = L::eq(loadu(p), v)) != 0) return lowLane(m);
    // On from the first 64-byte boundary after p, inside the vector just tested (a 16-bit string
    // at an odd address has none: it goes on unaligned).
    const uintptr_t addr = reinterpret_cast<uintptr_t>(p);
    int32_t i = (addr % sizeof(Unit)) == 0 ? static_cast<int32_t>((64 - (addr & 63)) / sizeof(Unit)) : n;
    if (len >= 4 * n) {
        for (; len - i >= 4 * n; i += 4 * n) {
            const Step<Unit> s(p + i, v);
            if (s.any()) return i + s.first();
        }
        // The rest as one step that ends at the end of the string.
        if (i < len) {
            const Step<Unit> s(p + len - 4 * n, v);
            if (s.any()) return len - 4 * n + s.first();
        }
        return -1;
    }
    for (; len - i >= n; i += n)
        if ((m = L::eq(loadu(p + i), v)) != 0) return i + lowLane(m);
    if (i < len && (m = L::eq(loadu(p + len - n), v)) != 0) return len - n + lowLane(m);
    return -1;
}

template <typename Unit>
int32_t backward(const Unit* p, int32_t len, Unit ch) {
    using L = Lanes<Unit>;
    constexpr int32_t n = L::kCount;
    const Vec v = L::splat(ch);
    uint64_t m;
    if (len <= n) {
        m = L::eqFirst(p, len, v);
        return m != 0 ? highLane(m) : -1;
    }
    if ((m = L::eq(loadu(p + len - n), v)) != 0) return len - n + highLane(m);
    // Units [0, e) remain: down from the last 64-byte boundary before the end, inside the vector
    // just tested.
    const uintptr_t end = reinterpret_cast<uintptr_t>(p + len);
    int32_t e = (end % sizeof(Unit)) == 0 ? len - static_cast<int32_t>((((end - 1) & 63) + 1) / sizeof(Unit)) : len - n;
    if (len >= 4 * n) {
        for (; e >= 4 * n; e -= 4 * n) {
            const Step<Unit> s(p + e - 4 * n, v);
            if (s.any()) return e - 4 * n + s.last();
        }
        // The rest as one step that starts at the start of the string.
        if (e > 0) {
            const Step<Unit> s(p, v);
            if (s.any()) return s.last();
        }
        return -1;
    }
    for (; e >= n; e -= n)
        if ((m = L::eq(loadu(p + e - n), v)) != 0) return e - n + highLane(m);
    if (e > 0 && (m = L::eq(loadu(p), v)) != 0) return highLane(m);
    return -1;
}

}  // namespace

int32_t findC_8u_avx512(const uint8_t* pSrc, int32_t len, uint8_t ch) { return forward(pSrc, len, ch); }
int32_t findRevC_8u_avx512(const uint8_t* pSrc, int32_t len, uint8_t ch) { return backward(pSrc, len, ch); }
int32_t findC_16u_avx512(const uint16_t* pSrc, int32_t len, uint16_t ch) { return forward(pSrc, len, ch); }
int32_t findRevC_16u_avx512(const uint16_t* pSrc, int32_t len, uint16_t ch) { return backward(pSrc, len, ch); }

}  // namespace ozm
