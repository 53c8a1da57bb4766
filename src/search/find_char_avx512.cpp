// AVX-512 (F, BW) single-unit search kernels.
//
// A string of at most one vector (64 bytes) is read by one masked load, whose masked-off lanes
// are neither read nor compared. Longer strings: the first vector unaligned, then steps of
// several vectors from the first 64-byte boundary after it, each tested with one branch (the
// blocks are XORed with the unit sought, so that a match is a zero lane, and their unsigned
// minimum is tested for a zero lane), and a final step that ends at the string's end; strings
// shorter than one step take whole vectors and a final vector that ends at the end. Final blocks
// overlap units already scanned, which hold no match. Every load lies inside the string. The
// backward kernels are the mirror image, with steps of two vectors instead of four on strings of
// 32 KiB and more (see kLongScanBytes; the forward scans gained nothing from the shorter step).
// 16-bit strings at odd addresses take the same path with unaligned loads.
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

// K consecutive vectors XORed with the unit sought: a zero lane is a match.
template <typename Unit, int K>
struct Step {
    Vec x[K];
    Step(const Unit* p, Vec v) {
        for (int k = 0; k < K; ++k) x[k] = _mm512_xor_si512(loadu(p + k * Lanes<Unit>::kCount), v);
    }
    bool any() const {
        using L = Lanes<Unit>;
        Vec m = x[0];
        for (int k = 1; k < K; ++k) m = L::minimum(m, x[k]);
        return L::zeroLanes(m) != 0;
    }
    // Unit offset in the step of the first (last) match; any() is true.
    int32_t first() const {
        using L = Lanes<Unit>;
        for (int k = 0; k < K - 1; ++k)
            if (const uint64_t m = L::zeroLanes(x[k])) return k * L::kCount + lowLane(m);
        return (K - 1) * L::kCount + lowLane(L::zeroLanes(x[K - 1]));
    }
    int32_t last() const {
        using L = Lanes<Unit>;
        for (int k = K - 1; k > 0; --k)
            if (const uint64_t m = L::zeroLanes(x[k])) return k * L::kCount + highLane(m);
        return highLane(L::zeroLanes(x[0]));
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
            const Step<Unit, 4> s(p + i, v);
            if (s.any()) return i + s.first();
        }
        // The rest as one step that ends at the end of the string.
        if (i < len) {
            const Step<Unit, 4> s(p + len - 4 * n, v);
            if (s.any()) return len - 4 * n + s.first();
        }
        return -1;
    }
    for (; len - i >= n; i += n)
        if ((m = L::eq(loadu(p + i), v)) != 0) return i + lowLane(m);
    if (i < len && (m = L::eq(loadu(p + len - n), v)) != 0) return len - n + lowLane(m);
    return -1;
}

// Backward scans of this many bytes and more take steps of two vectors, shorter ones steps of
// four: scans of the second-level cache measured 10-20 % faster with the shorter step, scans of
// the first-level cache up to 40 % slower.
constexpr size_t kLongScanBytes = 32768;

// Units [0, e) remain, and the string holds at least one step: steps down from e, then the rest
// as one step that starts at the start of the string.
template <typename Unit, int K>
int32_t backwardSteps(const Unit* p, int32_t e, Vec v) {
    constexpr int32_t n = K * Lanes<Unit>::kCount;
    for (; e >= n; e -= n) {
        const Step<Unit, K> s(p + e - n, v);
        if (s.any()) return e - n + s.last();
    }
    if (e > 0) {
        const Step<Unit, K> s(p, v);
        if (s.any()) return s.last();
    }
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
    if (len >= static_cast<int32_t>(kLongScanBytes / sizeof(Unit))) return backwardSteps<Unit, 2>(p, e, v);
    if (len >= 4 * n) return backwardSteps<Unit, 4>(p, e, v);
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
