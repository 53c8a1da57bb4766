// AVX2 single-unit search kernels.
//
// Strings of at most 64 bytes take the inline short search (find_char_short.h). Longer strings:
// the first vector unaligned, then 128-byte steps from the first 32-byte boundary after it,
// tested with one branch, and a final step that ends at the string's end; strings shorter than
// one step take whole vectors and a final vector that ends at the end. Final blocks overlap units
// already scanned, which hold no match. Every load lies inside the string. The backward kernels
// are the mirror image. 16-bit strings at odd addresses take the same path with unaligned loads.
#include <immintrin.h>

#include "search/find_char.h"
#include "search/find_char_short.h"

namespace ozm {

namespace {

using Vec = __m256i;

inline Vec loadu(const void* p) { return _mm256_loadu_si256(static_cast<const Vec*>(p)); }
inline int32_t lowBit(uint32_t m) { return static_cast<int32_t>(__builtin_ctz(m)); }
inline int32_t highBit(uint32_t m) { return 31 - static_cast<int32_t>(__builtin_clz(m)); }

// Comparisons of one unit width; masks carry one bit per byte (two per 16-bit unit).
template <typename Unit>
struct Lanes;

template <>
struct Lanes<uint8_t> {
    static Vec splat(uint8_t ch) { return _mm256_set1_epi8(static_cast<char>(ch)); }
    static Vec eq(Vec a, Vec v) { return _mm256_cmpeq_epi8(a, v); }
    static Vec minimum(Vec a, Vec b) { return _mm256_min_epu8(a, b); }
};

template <>
struct Lanes<uint16_t> {
    static Vec splat(uint16_t ch) { return _mm256_set1_epi16(static_cast<short>(ch)); }
    static Vec eq(Vec a, Vec v) { return _mm256_cmpeq_epi16(a, v); }
    static Vec minimum(Vec a, Vec b) { return _mm256_min_epu16(a, b); }
};

inline uint32_t bits(Vec c) { return static_cast<uint32_t>(_mm256_movemask_epi8(c)); }

// Four consecutive vectors XORed with the unit sought: a zero lane is a match. One branch tests
// their unsigned minimum for a zero lane.
template <typename Unit>
struct Step {
    Vec a, b, c, d;
    Step(const Unit* p, Vec v) {
        constexpr int32_t n = 32 / sizeof(Unit);
        a = _mm256_xor_si256(loadu(p), v);
        b = _mm256_xor_si256(loadu(p + n), v);
        c = _mm256_xor_si256(loadu(p + 2 * n), v);
        d = _mm256_xor_si256(loadu(p + 3 * n), v);
    }
    static uint32_t zeros(Vec x) { return bits(Lanes<Unit>::eq(x, _mm256_setzero_si256())); }
    bool any() const {
        using L = Lanes<Unit>;
        return zeros(L::minimum(L::minimum(a, b), L::minimum(c, d))) != 0;
    }
    // Byte offset in the step of the first (last) match; any() is true.
    int32_t firstByte() const {
        uint32_t m;
        if ((m = zeros(a)) != 0) return lowBit(m);
        if ((m = zeros(b)) != 0) return 32 + lowBit(m);
        if ((m = zeros(c)) != 0) return 64 + lowBit(m);
        return 96 + lowBit(zeros(d));
    }
    int32_t lastByte() const {
        uint32_t m;
        if ((m = zeros(d)) != 0) return 96 + highBit(m);
        if ((m = zeros(c)) != 0) return 64 + highBit(m);
        if ((m = zeros(b)) != 0) return 32 + highBit(m);
        return highBit(zeros(a));
    }
};

template <typename Unit>
int32_t forward(const Unit* p, int32_t len, Unit ch) {
    constexpr int32_t n = 32 / sizeof(Unit);
    constexpr int32_t shift = sizeof(Unit) == 2 ? 1 : 0;  // byte offset to unit index
    const Vec v = Lanes<Unit>::splat(ch);
    uint32_t m;
    if (len <= shortscan::kMaxBytes / static_cast<int32_t>(sizeof(Unit))) return shortscan::first(p, len, ch);
    if ((m = bits(Lanes<Unit>::eq(loadu(p), v))) != 0) return lowBit(m) >> shift;
    // On from the first 32-byte boundary after p, inside the vector just tested (a 16-bit string
    // at an odd address has none: it goes on unaligned).
    const uintptr_t addr = reinterpret_cast<uintptr_t>(p);
    int32_t i = (addr % sizeof(Unit)) == 0 ? static_cast<int32_t>((32 - (addr & 31)) / sizeof(Unit)) : n;
    if (len >= 4 * n) {
        for (; len - i >= 4 * n; i += 4 * n) {
            const Step<Unit> s(p + i, v);
            if (s.any()) return i + (s.firstByte() >> shift);
        }
        // The rest as one step that ends at the end of the string.
        if (i < len) {
            const Step<Unit> s(p + len - 4 * n, v);
            if (s.any()) return len - 4 * n + (s.firstByte() >> shift);
        }
        return -1;
    }
    for (; len - i >= n; i += n)
        if ((m = bits(Lanes<Unit>::eq(loadu(p + i), v))) != 0) return i + (lowBit(m) >> shift);
    if (i < len && (m = bits(Lanes<Unit>::eq(loadu(p + len - n), v))) != 0) return len - n + (lowBit(m) >> shift);
    return -1;
}

template <typename Unit>
int32_t backward(const Unit* p, int32_t len, Unit ch) {
    constexpr int32_t n = 32 / sizeof(Unit);
    constexpr int32_t shift = sizeof(Unit) == 2 ? 1 : 0;
    const Vec v = Lanes<Unit>::splat(ch);
    uint32_t m;
    if (len <= shortscan::kMaxBytes / static_cast<int32_t>(sizeof(Unit))) return shortscan::last(p, len, ch);
    if ((m = bits(Lanes<Unit>::eq(loadu(p + len - n), v))) != 0) return len - n + (highBit(m) >> shift);
    // Units [0, e) remain: down from the last 32-byte boundary before the end, inside the vector
    // just tested.
    const uintptr_t end = reinterpret_cast<uintptr_t>(p + len);
    int32_t e = (end % sizeof(Unit)) == 0 ? len - static_cast<int32_t>((((end - 1) & 31) + 1) / sizeof(Unit)) : len - n;
    if (len >= 4 * n) {
        for (; e >= 4 * n; e -= 4 * n) {
            const Step<Unit> s(p + e - 4 * n, v);
            if (s.any()) return e - 4 * n + (s.lastByte() >> shift);
        }
        // The rest as one step that starts at the start of the string.
        if (e > 0) {
            const Step<Unit> s(p, v);
            if (s.any()) return s.lastByte() >> shift;
        }
        return -1;
    }
    for (; e >= n; e -= n)
        if ((m = bits(Lanes<Unit>::eq(loadu(p + e - n), v))) != 0) return e - n + (highBit(m) >> shift);
    if (e > 0 && (m = bits(Lanes<Unit>::eq(loadu(p), v))) != 0) return highBit(m) >> shift;
    return -1;
}

}  // namespace

int32_t findC_8u_avx2(const uint8_t* pSrc, int32_t len, uint8_t ch) { return forward(pSrc, len, ch); }
int32_t findRevC_8u_avx2(const uint8_t* pSrc, int32_t len, uint8_t ch) { return backward(pSrc, len, ch); }
int32_t findC_16u_avx2(const uint16_t* pSrc, int32_t len, uint16_t ch) { return forward(pSrc, len, ch); }
int32_t findRevC_16u_avx2(const uint16_t* pSrc, int32_t len, uint16_t ch) { return backward(pSrc, len, ch); }

}  // namespace ozm
