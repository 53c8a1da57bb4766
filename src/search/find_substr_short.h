// Substring search in texts of at most 64 bytes, inlined where it is used: the exports take it for
// short texts without asking for the kernel level, and the 128-bit kernels use it too.
//
// The filter compares two units of the needle, its last one and its first (or, when the first
// equals the last, the one nearest either end that differs from it, so that a text of one repeated
// unit never passes): 16 bytes of candidates at a time, by one load at each probe's offset, the
// blocks' masks merged into one; fewer than 16 bytes of candidates by one window of 16 bytes per
// probe; texts of fewer than 16 bytes by the 8- or 4-byte loads of the single-unit short search,
// the masks shifted by the probes' offsets. Every candidate left is verified, the lowest (highest)
// first; with at most 63 candidates of at most 64 bytes the work is bounded without the kernels'
// fallback. Every load lies inside the text or the needle. The functions are static, like the
// single-unit short search's.
#pragma once

#include <stdint.h>

#include "frame/units.h"

#if OZM_X86
#include <emmintrin.h>
#include <string.h>

#include "search/find_char_short.h"

namespace ozm {
namespace shortsubstr {

constexpr int32_t kMaxBytes = 64;

// Bit j of *ma (*mb) set where byte j of the string is a byte of a unit equal to the one broadcast
// in va (vb): both bytes of a 16-bit unit. bytes is 4 to 64; the two masks share their loads.
template <typename Unit>
static inline void matchBits2(const uint8_t* p, int32_t bytes, __m128i va, __m128i vb, uint64_t* ma, uint64_t* mb) {
    using shortscan::bits;
    auto eq = [](__m128i x, __m128i v) { return sizeof(Unit) == 1 ? _mm_cmpeq_epi8(x, v) : _mm_cmpeq_epi16(x, v); };
    auto loadu = [](const uint8_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
    if (bytes >= 16) {
        // The first block, the one that ends at the end, and those at 16 and 32 where the string
        // reaches past them; overlapping lanes agree.
        const __m128i x0 = loadu(p), xt = loadu(p + bytes - 16);
        const int32_t tailAt = bytes - 16;
        uint64_t ra = bits(eq(x0, va)) | (bits(eq(xt, va)) << tailAt);
        uint64_t rb = bits(eq(x0, vb)) | (bits(eq(xt, vb)) << tailAt);
        if (bytes > 32) {
            const __m128i x1 = loadu(p + 16);
            ra |= bits(eq(x1, va)) << 16;
            rb |= bits(eq(x1, vb)) << 16;
            if (bytes > 48) {
                const __m128i x2 = loadu(p + 32);
                ra |= bits(eq(x2, va)) << 32;
                rb |= bits(eq(x2, vb)) << 32;
            }
        }
        *ma = ra;
        *mb = rb;
        return;
    }
    // 4 to 15 bytes: two loads of 8 (4) bytes that may overlap; the zero lanes above them are
    // masked off.
    __m128i lo, hi;
    int32_t hiAt;
    uint64_t keep;
    if (bytes >= 8) {
        lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        hi = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + bytes - 8));
        hiAt = bytes - 8;
        keep = 0xFFu;
    } else {
        lo = shortscan::load4(p);
        hi = shortscan::load4(p + bytes - 4);
        hiAt = bytes - 4;
        keep = 0xFu;
    }
    *ma = (bits(eq(lo, va)) & keep) | ((bits(eq(hi, va)) & keep) << hiAt);
    *mb = (bits(eq(hi, vb)) & keep) << hiAt | (bits(eq(lo, vb)) & keep);
}

// Lanes of the bytes equal to v: 16 bytes from p, each unit compared whole.
template <typename Unit>
static inline uint64_t bits16(const uint8_t* p, __m128i v) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return shortscan::bits(sizeof(Unit) == 1 ? _mm_cmpeq_epi8(x, v) : _mm_cmpeq_epi16(x, v));
}

template <typename Unit>
static inline __m128i broadcast(Unit u) {
    // One multiply and one shuffle, where a byte broadcast of SSE2 takes three shuffles.
    return _mm_set1_epi32(static_cast<int>(sizeof(Unit) == 1 ? u * 0x01010101u : u * 0x00010001u));
}

// t[0 .. bytes-1] == q[0 .. bytes-1] for 2 <= bytes <= 64, by loads that may overlap.
static inline bool sameBytes(const uint8_t* t, const uint8_t* q, int32_t bytes) {
    auto word = [](const uint8_t* x, auto w) {
        memcpy(&w, x, sizeof w);
        return w;
    };
    if (bytes >= 16) {
        auto eq16 = [&](int32_t k) {
            return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + k)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + k)));
        };
        // The first block and the one that ends with the needle, and between them those at 16
        // and at 32 or the one before the last: one branch for the whole compare.
        __m128i e = _mm_and_si128(eq16(0), eq16(bytes - 16));
        if (bytes > 32) e = _mm_and_si128(e, _mm_and_si128(eq16(16), eq16(bytes > 48 ? 32 : bytes - 32)));
        return _mm_movemask_epi8(e) == 0xFFFF;
    }
    if (bytes >= 8)
        return ((word(t, uint64_t()) ^ word(q, uint64_t())) | (word(t + bytes - 8, uint64_t()) ^ word(q + bytes - 8, uint64_t()))) == 0;
    if (bytes >= 4)
        return ((word(t, uint32_t()) ^ word(q, uint32_t())) | (word(t + bytes - 4, uint32_t()) ^ word(q + bytes - 4, uint32_t()))) == 0;
    return ((word(t, uint16_t()) ^ word(q, uint16_t())) | (word(t + bytes - 2, uint16_t()) ^ word(q + bytes - 2, uint16_t()))) == 0;
}

// The first (Backward: last) occurrence of pNeedle[0 .. needleLen-1] in pSrc[0 .. len-1], or -1;
// 2 <= needleLen <= len and len * sizeof(Unit) <= 64.
template <bool Backward, typename Unit>
static inline int32_t search(const Unit* pSrc, int32_t len, const Unit* pNeedle, int32_t needleLen) {
    constexpr int32_t kUnit = static_cast<int32_t>(sizeof(Unit));
    const uint8_t* text = reinterpret_cast<const uint8_t*>(pSrc);
    const uint8_t* needle = reinterpret_cast<const uint8_t*>(pNeedle);
    const int32_t bytes = len * kUnit, needleBytes = needleLen * kUnit;
    if (bytes < 4) {
        // Two or three bytes (never a 16-bit text, whose needle has two units): the needle is
        // the whole text, or two bytes at one of two places.
        auto at = [&](int32_t c) { return text[c] == needle[0] && text[c + 1] == needle[1] && (needleLen == 2 || text[c + 2] == needle[2]); };
        const int32_t n = len - needleLen + 1;
        if (at(Backward ? n - 1 : 0)) return Backward ? n - 1 : 0;
        return n == 2 && at(Backward ? 0 : 1) ? (Backward ? 0 : 1) : -1;
    }
    const int32_t n = len - needleLen + 1;
    const int32_t lastAt = needleLen - 1;
    const Unit last = loadUnit(pNeedle + lastAt);
    int32_t firstAt = 0;
    if (loadUnit(pNeedle) == last) {
        // The unit nearest either end that differs from the last; with none, every unit is the
        // last one and any probe serves.
        for (int32_t k = 1; k < needleLen - k; ++k) {
            if (loadUnit(pNeedle + k) != last) {
                firstAt = k;
                break;
            }
            if (loadUnit(pNeedle + lastAt - k) != last) {
                firstAt = lastAt - k;
                break;
            }
        }
    }
    const __m128i vFirst = broadcast(loadUnit(pNeedle + firstAt)), vLast = broadcast(last);
    // Bit c * kUnit for candidate c (with its unit's other byte for 16-bit units); no bit at or
    // beyond the candidates: the masks hold no byte beyond the text.
    const int32_t a = firstAt * kUnit, b = lastAt * kUnit, candidateBytes = n * kUnit;
    uint64_t m;
    if (candidateBytes >= 16) {
        // Blocks of 16 bytes of candidates: the first, the one that ends with the last candidate,
        // and those at 16 and 32 where the candidates reach past them; overlapping lanes agree.
        // A block's loads end at most at the last byte of its last candidate's occurrence.
        auto block = [&](int32_t at) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + a));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + b));
            const __m128i both = sizeof(Unit) == 1 ? _mm_and_si128(_mm_cmpeq_epi8(x, vFirst), _mm_cmpeq_epi8(y, vLast))
                                                   : _mm_and_si128(_mm_cmpeq_epi16(x, vFirst), _mm_cmpeq_epi16(y, vLast));
            return shortscan::bits(both) << at;
        };
        m = block(0) | block(candidateBytes - 16);
        if (candidateBytes > 32) {
            m |= block(16);
            if (candidateBytes > 48) m |= block(32);
        }
    } else if (bytes >= 16) {
        // Fewer than 16 bytes of candidates: for each probe the 16 bytes from its first
        // candidate, or those that end the text, shifted to the candidates.
        const int32_t qa = a < bytes - 16 ? a : bytes - 16, qb = b < bytes - 16 ? b : bytes - 16;
        m = (bits16<Unit>(text + qa, vFirst) >> (a - qa)) & (bits16<Unit>(text + qb, vLast) >> (b - qb));
    } else {
        uint64_t ma, mb;
        matchBits2<Unit>(text, bytes, vFirst, vLast, &ma, &mb);
        m = (ma >> a) & (mb >> b);
    }
    if (kUnit == 2) m &= 0x5555555555555555u;
    // Two units of which the probes are both: nothing left to compare.
    const bool probesCover = needleLen == 2;
    if (Backward) {
        while (m != 0) {
            const int32_t bit = 63 - __builtin_clzll(m);
            if (probesCover || sameBytes(text + bit, needle, needleBytes)) return bit / kUnit;
            m &= ~(uint64_t(1) << bit);
        }
    } else {
        for (; m != 0; m &= m - 1) {
            const int32_t bit = __builtin_ctzll(m);
            if (probesCover || sameBytes(text + bit, needle, needleBytes)) return bit / kUnit;
        }
    }
    return -1;
}

}  // namespace shortsubstr
}  // namespace ozm
#endif
