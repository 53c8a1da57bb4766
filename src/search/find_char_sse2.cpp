// SSE2 single-unit search kernels. Strings of at most 64 bytes take the inline short search
// (find_char_short.h).
//
// Every load lies inside pSrc[0 .. len-1]: whole 16-byte blocks where 16 bytes remain, 8- and
// 4-byte loads (their upper lanes zero) and single units for the tail. Lanes that hold no string
// byte are masked off before a hit is taken, since a zero lane would match a zero ch.
#include "search/find_char.h"

#include <emmintrin.h>

#include "search/find_char_short.h"
#include "search/simd_sse2.h"

namespace ozm {

namespace {

// Strings at least this long first align the scan and then take 64-byte steps.
constexpr int32_t kByteLoopMin = 79;

// Equality masks of the 16, 8 and 4 bytes at p (one bit per byte, bit 0 = p[0]).
inline unsigned eq16(const uint8_t* p, __m128i v) { return sse2::mask8(_mm_cmpeq_epi8(sse2::loadu(p), v)); }
inline unsigned eq8(const uint8_t* p, __m128i v) { return sse2::mask8(_mm_cmpeq_epi8(sse2::load8(p), v)) & 0xFFu; }
inline unsigned eq4(const uint8_t* p, __m128i v) { return sse2::mask8(_mm_cmpeq_epi8(sse2::load4(p), v)) & 0xFu; }

// The four 16-byte blocks of one aligned 64-byte step compared with v (lane width by Cmp),
// tested for a hit with one branch; only then is the matching lane worked out.
template <__m128i (*Cmp)(__m128i, __m128i)>
struct Step64 {
    __m128i c0, c1, c2, c3;
    Step64(const void* p, __m128i v) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        c0 = Cmp(sse2::load(b), v);
        c1 = Cmp(sse2::load(b + 16), v);
        c2 = Cmp(sse2::load(b + 32), v);
        c3 = Cmp(sse2::load(b + 48), v);
    }
    bool any() const { return sse2::mask8(_mm_or_si128(_mm_or_si128(c0, c1), _mm_or_si128(c2, c3))) != 0; }
    // Byte offset in the step of the first (last) matching lane; any() is true.
    int32_t firstByte() const {
        const unsigned lo = sse2::mask8(c0) | (sse2::mask8(c1) << 16);
        if (lo != 0) return sse2::lowBit(lo);
        return 32 + sse2::lowBit(sse2::mask8(c2) | (sse2::mask8(c3) << 16));
    }
    int32_t lastByte() const {
        const unsigned hi = sse2::mask8(c2) | (sse2::mask8(c3) << 16);
        if (hi != 0) return 32 + sse2::highBit(hi);
        return sse2::highBit(sse2::mask8(c0) | (sse2::mask8(c1) << 16));
    }
};

inline __m128i eqBytes(__m128i a, __m128i b) { return _mm_cmpeq_epi8(a, b); }
inline __m128i eqWords(__m128i a, __m128i b) { return _mm_cmpeq_epi16(a, b); }
using ByteStep = Step64<eqBytes>;
using UnitStep = Step64<eqWords>;

}  // namespace

int32_t findC_8u(const uint8_t* pSrc, int32_t len, uint8_t ch) {
    if (len <= shortscan::kMaxBytes) return shortscan::first(pSrc, len, ch);
    const __m128i v = _mm_set1_epi8(static_cast<char>(ch));
    int32_t i = 0;
    unsigned m;
    if (len >= kByteLoopMin) {
        const int32_t mis = static_cast<int32_t>(reinterpret_cast<uintptr_t>(pSrc) & 15);
        if (mis != 0) {
            if ((m = eq16(pSrc, v)) != 0) return sse2::lowBit(m);
            i = 16 - mis;
        }
        for (; len - i >= 128; i += 128) {
            const ByteStep a(pSrc + i, v), b(pSrc + i + 64, v);
            if (OZM_LIKELY(!a.any())) {
                if (OZM_LIKELY(!b.any())) continue;
                return i + 64 + b.firstByte();
            }
            return i + a.firstByte();
        }
        if (len - i >= 64) {
            const ByteStep a(pSrc + i, v);
            if (a.any()) return i + a.firstByte();
            i += 64;
        }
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
        if (loadUnit(pSrc + i) == ch) return i;
    return -1;
}

int32_t findRevC_8u(const uint8_t* pSrc, int32_t len, uint8_t ch) {
    if (len <= shortscan::kMaxBytes) return shortscan::last(pSrc, len, ch);
    const __m128i v = _mm_set1_epi8(static_cast<char>(ch));
    int32_t e = len;  // bytes [0, e) are still to be scanned
    unsigned m;
    if (len >= kByteLoopMin) {
        const int32_t mis = static_cast<int32_t>(reinterpret_cast<uintptr_t>(pSrc + len) & 15);
        if (mis != 0) {
            if ((m = eq16(pSrc + len - 16, v)) != 0) return len - 16 + sse2::highBit(m);
            e = len - mis;
        }
        for (; e >= 128; e -= 128) {
            const ByteStep b(pSrc + e - 64, v), a(pSrc + e - 128, v);
            if (OZM_LIKELY(!b.any())) {
                if (OZM_LIKELY(!a.any())) continue;
                return e - 128 + a.lastByte();
            }
            return e - 64 + b.lastByte();
        }
        if (e >= 64) {
            const ByteStep a(pSrc + e - 64, v);
            if (a.any()) return e - 64 + a.lastByte();
            e -= 64;
        }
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
        if (loadUnit(pSrc + (--e)) == ch) return e;
    return -1;
}

namespace {

// Unit-by-unit scans of [from, to), four units per iteration, for odd addresses, strings of
// fewer than 8 units and the tails of the vector loops.
int32_t scanForward16(const uint16_t* pSrc, int32_t from, int32_t to, uint16_t ch) {
    int32_t i = from;
    for (; to - i >= 4; i += 4) {
        if (loadUnit(pSrc + i) == ch) return i;
        if (loadUnit(pSrc + i + 1) == ch) return i + 1;
        if (loadUnit(pSrc + i + 2) == ch) return i + 2;
        if (loadUnit(pSrc + i + 3) == ch) return i + 3;
    }
    for (; i < to; ++i)
        if (loadUnit(pSrc + i) == ch) return i;
    return -1;
}

int32_t scanBackward16(const uint16_t* pSrc, int32_t to, uint16_t ch) {
    int32_t e = to;
    for (; e >= 4; e -= 4) {
        if (loadUnit(pSrc + e - 1) == ch) return e - 1;
        if (loadUnit(pSrc + e - 2) == ch) return e - 2;
        if (loadUnit(pSrc + e - 3) == ch) return e - 3;
        if (loadUnit(pSrc + e - 4) == ch) return e - 4;
    }
    while (e > 0)
        if (loadUnit(pSrc + (--e)) == ch) return e;
    return -1;
}

// Index of the first (last) matching unit of a 16-bit equality mask (two bits per unit).
inline int32_t lowUnit(unsigned m) { return sse2::lowBit(m) >> 1; }
inline int32_t highUnit(unsigned m) { return sse2::highBit(m) >> 1; }
inline unsigned eqUnits(const __m128i block, __m128i v) { return sse2::mask8(_mm_cmpeq_epi16(block, v)); }

}  // namespace

int32_t findC_16u(const uint16_t* pSrc, int32_t len, uint16_t ch) {
    if (len <= shortscan::kMaxBytes / 2) return shortscan::first(pSrc, len, ch);
    const uintptr_t addr = reinterpret_cast<uintptr_t>(pSrc);
    if (len < 8 || (addr & 1) != 0) return scanForward16(pSrc, 0, len, ch);
    const __m128i v = _mm_set1_epi16(static_cast<short>(ch));
    unsigned m;
    if ((m = eqUnits(sse2::loadu(pSrc), v)) != 0) return lowUnit(m);
    // First 16-byte boundary after pSrc: 1 to 8 units on, inside the 8 units just tested.
    int32_t i = static_cast<int32_t>(((addr + 16) & ~uintptr_t(15)) - addr) >> 1;
    // Two 64-byte steps per iteration, as in the byte kernel, halve the loop's overhead per byte.
    for (; len - i >= 64; i += 64) {
        const UnitStep a(pSrc + i, v), b(pSrc + i + 32, v);
        if (OZM_LIKELY(!a.any())) {
            if (OZM_LIKELY(!b.any())) continue;
            return i + 32 + (b.firstByte() >> 1);
        }
        return i + (a.firstByte() >> 1);
    }
    if (len - i >= 32) {
        const UnitStep a(pSrc + i, v);
        if (a.any()) return i + (a.firstByte() >> 1);
        i += 32;
    }
    // The fewer than 32 units left: aligned blocks of 8, then the 8 units that end the string
    // (len >= 8), whose units already scanned hold no match.
    for (; len - i >= 8; i += 8)
        if ((m = eqUnits(sse2::load(pSrc + i), v)) != 0) return i + lowUnit(m);
    if (i < len && (m = eqUnits(sse2::loadu(pSrc + len - 8), v)) != 0) return len - 8 + lowUnit(m);
    return -1;
}

int32_t findRevC_16u(const uint16_t* pSrc, int32_t len, uint16_t ch) {
    if (len <= shortscan::kMaxBytes / 2) return shortscan::last(pSrc, len, ch);
    const uintptr_t end = reinterpret_cast<uintptr_t>(pSrc + len);
    if (len < 8 || (end & 1) != 0) return scanBackward16(pSrc, len, ch);
    const __m128i v = _mm_set1_epi16(static_cast<short>(ch));
    unsigned m;
    if ((m = eqUnits(sse2::loadu(pSrc + len - 8), v)) != 0) return len - 8 + highUnit(m);
    // Last 16-byte boundary before the end: 1 to 8 units back, inside the 8 units just tested.
    int32_t e = len - (static_cast<int32_t>(end - ((end - 1) & ~uintptr_t(15))) >> 1);
    for (; e >= 32; e -= 32) {
        const UnitStep a(pSrc + e - 32, v);
        if (OZM_LIKELY(!a.any())) continue;
        return e - 32 + (a.lastByte() >> 1);
    }
    // The fewer than 32 units left: aligned blocks of 8 backward, then the 8 units that begin the
    // string (len >= 8), whose units already scanned hold no match.
    for (; e >= 8; e -= 8)
        if ((m = eqUnits(sse2::load(pSrc + e - 8), v)) != 0) return e - 8 + highUnit(m);
    if (e > 0 && (m = eqUnits(sse2::loadu(pSrc), v)) != 0) return highUnit(m);
    return -1;
}

}  // namespace ozm
