// SSE2 single-unit search kernels.
//
// Every load lies inside pSrc[0 .. len-1]: whole 16-byte blocks where 16 bytes remain, 8- and
// 4-byte loads (their upper lanes zero) and single units for the tail. Lanes that hold no string
// byte are masked off before a hit is taken, since a zero lane would match a zero ch.
#include "search/find_char.h"

#include <emmintrin.h>

#include "search/simd_sse2.h"

namespace ozm {

namespace {

// Strings at least this long first align the scan and then take 64-byte steps.
constexpr int32_t kByteLoopMin = 79;

// Equality masks of the 16, 8 and 4 bytes at p (one bit per byte, bit 0 = p[0]).
inline unsigned eq16(const uint8_t* p, __m128i v) { return sse2::mask8(_mm_cmpeq_epi8(sse2::loadu(p), v)); }
inline unsigned eq8(const uint8_t* p, __m128i v) { return sse2::mask8(_mm_cmpeq_epi8(sse2::load8(p), v)) & 0xFFu; }
inline unsigned eq4(const uint8_t* p, __m128i v) { return sse2::mask8(_mm_cmpeq_epi8(sse2::load4(p), v)) & 0xFu; }

}  // namespace

int32_t findC_8u(const uint8_t* pSrc, int32_t len, uint8_t ch) {
    const __m128i v = _mm_set1_epi8(static_cast<char>(ch));
    int32_t i = 0;
    unsigned m;
    if (len >= kByteLoopMin) {
        const int32_t mis = static_cast<int32_t>(reinterpret_cast<uintptr_t>(pSrc) & 15);
        if (mis != 0) {
            if ((m = eq16(pSrc, v)) != 0) return sse2::lowBit(m);
            i = 16 - mis;
        }
        const uint8_t* p = pSrc + i;
        const uint8_t* const last = pSrc + len - 64;  // the last start of a whole step
        for (; p <= last; p += 64) {
            const __m128i c0 = _mm_cmpeq_epi8(sse2::load(p), v);
            const __m128i c1 = _mm_cmpeq_epi8(sse2::load(p + 16), v);
            const __m128i c2 = _mm_cmpeq_epi8(sse2::load(p + 32), v);
            const __m128i c3 = _mm_cmpeq_epi8(sse2::load(p + 48), v);
            if (OZM_LIKELY(sse2::mask8(_mm_or_si128(_mm_or_si128(c0, c1), _mm_or_si128(c2, c3))) == 0)) continue;
            const int32_t at = static_cast<int32_t>(p - pSrc);
            if ((m = sse2::mask8(c0)) != 0) return at + sse2::lowBit(m);
            if ((m = sse2::mask8(c1)) != 0) return at + 16 + sse2::lowBit(m);
            if ((m = sse2::mask8(c2)) != 0) return at + 32 + sse2::lowBit(m);
            return at + 48 + sse2::lowBit(sse2::mask8(c3));
        }
        i = static_cast<int32_t>(p - pSrc);
    }
    // Fewer than 64 bytes left after the loop, or the whole short string.
    for (; len - i >= 32; i += 32) {
        if ((m = eq16(pSrc + i, v)) != 0) return i + sse2::lowBit(m);
        if ((m = eq16(pSrc + i + 16, v)) != 0) return i + 16 + sse2::lowBit(m);
    }
    if (len - i >= 16) {
        if ((m = eq16(pSrc + i, v)) != 0) return i + sse2::lowBit(m);
        i += 16;
    }
    if (len - i >= 8) {
        if ((m = eq8(pSrc + i, v)) != 0) return i + sse2::lowBit(m);
        i += 8;
    }
    if (len - i >= 4) {
        if ((m = eq4(pSrc + i, v)) != 0) return i + sse2::lowBit(m);
        i += 4;
    }
    for (; i < len; ++i)
        if (unitAt(pSrc, i) == ch) return i;
    return -1;
}

int32_t findRevC_8u(const uint8_t* pSrc, int32_t len, uint8_t ch) {
    const __m128i v = _mm_set1_epi8(static_cast<char>(ch));
    int32_t e = len;  // bytes [0, e) are still to be scanned
    unsigned m;
    if (len >= kByteLoopMin) {
        const int32_t mis = static_cast<int32_t>(reinterpret_cast<uintptr_t>(pSrc + len) & 15);
        if (mis != 0) {
            if ((m = eq16(pSrc + len - 16, v)) != 0) return len - 16 + sse2::highBit(m);
            e = len - mis;
        }
        const uint8_t* p = pSrc + e;  // the end of the next step
        for (; p - pSrc >= 64; p -= 64) {
            const __m128i c0 = _mm_cmpeq_epi8(sse2::load(p - 64), v);
            const __m128i c1 = _mm_cmpeq_epi8(sse2::load(p - 48), v);
            const __m128i c2 = _mm_cmpeq_epi8(sse2::load(p - 32), v);
            const __m128i c3 = _mm_cmpeq_epi8(sse2::load(p - 16), v);
            if (OZM_LIKELY(sse2::mask8(_mm_or_si128(_mm_or_si128(c0, c1), _mm_or_si128(c2, c3))) == 0)) continue;
            const int32_t at = static_cast<int32_t>(p - pSrc);
            if ((m = sse2::mask8(c3)) != 0) return at - 16 + sse2::highBit(m);
            if ((m = sse2::mask8(c2)) != 0) return at - 32 + sse2::highBit(m);
            if ((m = sse2::mask8(c1)) != 0) return at - 48 + sse2::highBit(m);
            return at - 64 + sse2::highBit(sse2::mask8(c0));
        }
        e = static_cast<int32_t>(p - pSrc);
    }
    for (; e >= 32; e -= 32) {
        if ((m = eq16(pSrc + e - 16, v)) != 0) return e - 16 + sse2::highBit(m);
        if ((m = eq16(pSrc + e - 32, v)) != 0) return e - 32 + sse2::highBit(m);
    }
    if (e >= 16) {
        e -= 16;
        if ((m = eq16(pSrc + e, v)) != 0) return e + sse2::highBit(m);
    }
    if (e >= 8) {
        e -= 8;
        if ((m = eq8(pSrc + e, v)) != 0) return e + sse2::highBit(m);
    }
    if (e >= 4) {
        e -= 4;
        if ((m = eq4(pSrc + e, v)) != 0) return e + sse2::highBit(m);
    }
    while (e > 0)
        if (unitAt(pSrc, --e) == ch) return e;
    return -1;
}

namespace {

// Unit-by-unit scans of [from, to), four units per iteration, for odd addresses, strings of
// fewer than 8 units and the tails of the vector loops.
int32_t scanForward16(const uint16_t* pSrc, int32_t from, int32_t to, uint16_t ch) {
    int32_t i = from;
    for (; to - i >= 4; i += 4) {
        if (unitAt(pSrc, i) == ch) return i;
        if (unitAt(pSrc, i + 1) == ch) return i + 1;
        if (unitAt(pSrc, i + 2) == ch) return i + 2;
        if (unitAt(pSrc, i + 3) == ch) return i + 3;
    }
    for (; i < to; ++i)
        if (unitAt(pSrc, i) == ch) return i;
    return -1;
}

int32_t scanBackward16(const uint16_t* pSrc, int32_t to, uint16_t ch) {
    int32_t e = to;
    for (; e >= 4; e -= 4) {
        if (unitAt(pSrc, e - 1) == ch) return e - 1;
        if (unitAt(pSrc, e - 2) == ch) return e - 2;
        if (unitAt(pSrc, e - 3) == ch) return e - 3;
        if (unitAt(pSrc, e - 4) == ch) return e - 4;
    }
    while (e > 0)
        if (unitAt(pSrc, --e) == ch) return e;
    return -1;
}

// Index of the first (last) matching unit of a 16-bit equality mask (two bits per unit).
inline int32_t lowUnit(unsigned m) { return sse2::lowBit(m) >> 1; }
inline int32_t highUnit(unsigned m) { return sse2::highBit(m) >> 1; }
inline unsigned eqUnits(const __m128i block, __m128i v) { return sse2::mask8(_mm_cmpeq_epi16(block, v)); }

}  // namespace

int32_t findC_16u(const uint16_t* pSrc, int32_t len, uint16_t ch) {
    const uintptr_t addr = reinterpret_cast<uintptr_t>(pSrc);
    if (len < 8 || (addr & 1) != 0) return scanForward16(pSrc, 0, len, ch);
    const __m128i v = _mm_set1_epi16(static_cast<short>(ch));
    unsigned m;
    if ((m = eqUnits(sse2::loadu(pSrc), v)) != 0) return lowUnit(m);
    // First 16-byte boundary after pSrc: 1 to 8 units on, inside the 8 units just tested.
    int32_t i = static_cast<int32_t>(((addr + 16) & ~uintptr_t(15)) - addr) >> 1;
    for (; len - i >= 32; i += 32) {
        const uint16_t* p = pSrc + i;
        if ((m = eqUnits(sse2::load(p), v)) != 0) return i + lowUnit(m);
        if ((m = eqUnits(sse2::load(p + 8), v)) != 0) return i + 8 + lowUnit(m);
        if ((m = eqUnits(sse2::load(p + 16), v)) != 0) return i + 16 + lowUnit(m);
        if ((m = eqUnits(sse2::load(p + 24), v)) != 0) return i + 24 + lowUnit(m);
    }
    return scanForward16(pSrc, i, len, ch);
}

int32_t findRevC_16u(const uint16_t* pSrc, int32_t len, uint16_t ch) {
    const uintptr_t end = reinterpret_cast<uintptr_t>(pSrc + len);
    if (len < 8 || (end & 1) != 0) return scanBackward16(pSrc, len, ch);
    const __m128i v = _mm_set1_epi16(static_cast<short>(ch));
    unsigned m;
    if ((m = eqUnits(sse2::loadu(pSrc + len - 8), v)) != 0) return len - 8 + highUnit(m);
    // Last 16-byte boundary before the end: 1 to 8 units back, inside the 8 units just tested.
    int32_t e = len - (static_cast<int32_t>(end - ((end - 1) & ~uintptr_t(15))) >> 1);
    for (; e >= 32; e -= 32) {
        const uint16_t* p = pSrc + e - 32;
        if ((m = eqUnits(sse2::load(p + 24), v)) != 0) return e - 8 + highUnit(m);
        if ((m = eqUnits(sse2::load(p + 16), v)) != 0) return e - 16 + highUnit(m);
        if ((m = eqUnits(sse2::load(p + 8), v)) != 0) return e - 24 + highUnit(m);
        if ((m = eqUnits(sse2::load(p), v)) != 0) return e - 32 + highUnit(m);
    }
    return scanBackward16(pSrc, e, ch);
}

}  // namespace ozm
