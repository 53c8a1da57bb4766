// SSE2 substring search kernels.
//
// Byte kernels filter 16 candidates at a time by the needle's first byte and, in the wide path,
// by its last byte as well, so that a full comparison runs only where both ends match. The filter
// loads of a block never end beyond the last byte of the block's last candidate occurrence, and
// shorter tails use 8- and 4-byte loads and single bytes, so no load leaves the text.
// 16-bit kernels filter eight candidates at a time by the needle's first two units.
#include "search/find_substr.h"

#include <emmintrin.h>
#include <string.h>

#include "search/find_char.h"
#include "search/simd_sse2.h"

namespace ozm {

namespace {

// Candidate counts from this one on take the aligned 16-candidate loop.
constexpr int32_t kWideMin = 31;
// Needles at least this long are compared in aligned 64-byte steps.
constexpr int32_t kLongNeedle = 79;

inline bool same16(const uint8_t* a, const uint8_t* b) {
    return sse2::mask8(_mm_cmpeq_epi8(sse2::loadu(a), sse2::loadu(b))) == 0xFFFFu;
}

// pText[0 .. needleLen-1] == pNeedle[0 .. needleLen-1]; reads nothing beyond either range.
bool sameBytes(const uint8_t* pText, const uint8_t* pNeedle, int32_t needleLen) {
    int32_t k = 0;
    if (needleLen >= kLongNeedle) {
        const int32_t mis = static_cast<int32_t>(reinterpret_cast<uintptr_t>(pNeedle) & 15);
        if (mis != 0) {
            if (!same16(pText, pNeedle)) return false;
            k = 16 - mis;
        }
        const bool textAligned = (reinterpret_cast<uintptr_t>(pText + k) & 15) == 0;
        for (; needleLen - k >= 64; k += 64) {
            const uint8_t* t = pText + k;
            const uint8_t* n = pNeedle + k;
            __m128i c0, c1, c2, c3;
            if (textAligned) {
                c0 = _mm_cmpeq_epi8(sse2::load(t), sse2::load(n));
                c1 = _mm_cmpeq_epi8(sse2::load(t + 16), sse2::load(n + 16));
                c2 = _mm_cmpeq_epi8(sse2::load(t + 32), sse2::load(n + 32));
                c3 = _mm_cmpeq_epi8(sse2::load(t + 48), sse2::load(n + 48));
            } else {
                c0 = _mm_cmpeq_epi8(sse2::loadu(t), sse2::load(n));
                c1 = _mm_cmpeq_epi8(sse2::loadu(t + 16), sse2::load(n + 16));
                c2 = _mm_cmpeq_epi8(sse2::loadu(t + 32), sse2::load(n + 32));
                c3 = _mm_cmpeq_epi8(sse2::loadu(t + 48), sse2::load(n + 48));
            }
            if (sse2::mask8(_mm_and_si128(_mm_and_si128(c0, c1), _mm_and_si128(c2, c3))) != 0xFFFFu) return false;
        }
    }
    for (; needleLen - k >= 32; k += 32)
        if (!same16(pText + k, pNeedle + k) || !same16(pText + k + 16, pNeedle + k + 16)) return false;
    if (needleLen - k >= 16) {
        if (!same16(pText + k, pNeedle + k)) return false;
        k += 16;
    }
    if (needleLen - k >= 8) {
        if ((sse2::mask8(_mm_cmpeq_epi8(sse2::load8(pText + k), sse2::load8(pNeedle + k))) & 0xFFu) != 0xFFu)
            return false;
        k += 8;
    }
    for (; k < needleLen; ++k)
        if (pText[k] != pNeedle[k]) return false;
    return true;
}

// Masks of the candidates at p whose first byte equals the broadcast first
// byte (16, 8 and 4 candidates; bit j = candidate p + j).
inline unsigned first16(const uint8_t* p, __m128i f) { return sse2::mask8(_mm_cmpeq_epi8(sse2::loadu(p), f)); }
inline unsigned first8(const uint8_t* p, __m128i f) { return sse2::mask8(_mm_cmpeq_epi8(sse2::load8(p), f)) & 0xFFu; }
inline unsigned first4(const uint8_t* p, __m128i f) { return sse2::mask8(_mm_cmpeq_epi8(sse2::load4(p), f)) & 0xFu; }

// Lanes of the 16 candidates at the aligned p whose first and last bytes both match. The second
// load ends at the last byte of candidate p + 15's occurrence.
inline __m128i bothEnds(const uint8_t* p, int32_t lastOffset, __m128i f, __m128i l) {
    return _mm_and_si128(_mm_cmpeq_epi8(sse2::load(p), f), _mm_cmpeq_epi8(sse2::loadu(p + lastOffset), l));
}

// One 32-candidate mask of two neighbouring blocks (bit j = candidate j of the pair).
inline unsigned pair(__m128i lo, __m128i hi) { return sse2::mask8(lo) | (sse2::mask8(hi) << 16); }

// The needle as the verification sees it. Most candidates that pass the two-byte filter differ
// from the needle within its first 16 bytes; with those bytes held in a register one compare
// rejects them, where a call to sameBytes would spill the scan's registers for each of them.
struct Needle {
    Needle(const uint8_t* p, int32_t n) : bytes(p), len(n), head(n >= 16 ? sse2::loadu(p) : _mm_setzero_si128()) {}
    // The occurrence at pText, which lies inside the text.
    bool at(const uint8_t* pText) const {
        if (len >= 16 && sse2::mask8(_mm_cmpeq_epi8(sse2::loadu(pText), head)) != 0xFFFFu) return false;
        return sameBytes(pText, bytes, len);
    }
    const uint8_t* bytes;
    int32_t len;
    __m128i head;
};

// Verifies the candidates base + j of mask m, lowest (highest) first; the index found or -1.
inline int32_t verifyUp(const uint8_t* pSrc, int32_t base, unsigned m, const Needle& needle) {
    for (; m != 0; m &= m - 1) {
        const int32_t c = base + sse2::lowBit(m);
        if (needle.at(pSrc + c)) return c;
    }
    return -1;
}

inline int32_t verifyDown(const uint8_t* pSrc, int32_t base, unsigned m, const Needle& needle) {
    while (m != 0) {
        const int32_t j = sse2::highBit(m);
        if (needle.at(pSrc + base + j)) return base + j;
        m &= ~(1u << j);
    }
    return -1;
}

}  // namespace

int32_t find_8u(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen) {
    if (needleLen == 0 || needleLen > len) return -1;
    if (needleLen == 1) return findC_8u(pSrc, len, pNeedle[0]);
    const int32_t n = len - needleLen + 1;  // candidates 0 .. n-1
    const __m128i f = _mm_set1_epi8(static_cast<char>(pNeedle[0]));
    const __m128i l = _mm_set1_epi8(static_cast<char>(pNeedle[needleLen - 1]));
    const int32_t lastOffset = needleLen - 1;
    const Needle needle(pNeedle, needleLen);
    int32_t c = 0, r;
    unsigned m;
    if (n >= kWideMin) {
        const int32_t mis = static_cast<int32_t>(reinterpret_cast<uintptr_t>(pSrc) & 15);
        if (mis != 0) {
            if ((m = first16(pSrc, f)) != 0 && (r = verifyUp(pSrc, 0, m, needle)) >= 0) return r;
            c = 16 - mis;
        }
        // Four blocks per step and one branch for all of them: a first byte common in the text
        // passes its own filter in about every other block, a branch on it alone mispredicts.
        for (; n - c >= 64; c += 64) {
            const uint8_t* p = pSrc + c;
            const __m128i h0 = bothEnds(p, lastOffset, f, l);
            const __m128i h1 = bothEnds(p + 16, lastOffset, f, l);
            const __m128i h2 = bothEnds(p + 32, lastOffset, f, l);
            const __m128i h3 = bothEnds(p + 48, lastOffset, f, l);
            if (OZM_LIKELY(sse2::mask8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) == 0)) continue;
            // One mask for the whole step: a branch on which half holds the hit would mispredict.
            for (uint64_t all = pair(h0, h1) | (uint64_t(pair(h2, h3)) << 32); all != 0; all &= all - 1) {
                const int32_t k = c + __builtin_ctzll(all);
                if (needle.at(pSrc + k)) return k;
            }
        }
        for (; n - c >= 16; c += 16)
            if ((m = sse2::mask8(bothEnds(pSrc + c, lastOffset, f, l))) != 0 &&
                (r = verifyUp(pSrc, c, m, needle)) >= 0)
                return r;
    }
    // Fewer than 31 candidates, or the fewer than 16 left by the wide loop.
    if (n - c >= 16) {
        if ((m = first16(pSrc + c, f)) != 0 && (r = verifyUp(pSrc, c, m, needle)) >= 0) return r;
        c += 16;
    }
    if (n - c >= 8) {
        if ((m = first8(pSrc + c, f)) != 0 && (r = verifyUp(pSrc, c, m, needle)) >= 0) return r;
        c += 8;
    }
    if (n - c >= 4) {
        if ((m = first4(pSrc + c, f)) != 0 && (r = verifyUp(pSrc, c, m, needle)) >= 0) return r;
        c += 4;
    }
    for (; c < n; ++c)
        if (pSrc[c] == pNeedle[0] && needle.at(pSrc + c)) return c;
    return -1;
}

int32_t findRev_8u(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen) {
    if (needleLen == 0 || needleLen > len) return -1;
    if (needleLen == 1) return findRevC_8u(pSrc, len, pNeedle[0]);
    const int32_t n = len - needleLen + 1;
    const __m128i f = _mm_set1_epi8(static_cast<char>(pNeedle[0]));
    const __m128i l = _mm_set1_epi8(static_cast<char>(pNeedle[needleLen - 1]));
    const int32_t lastOffset = needleLen - 1;
    const Needle needle(pNeedle, needleLen);
    int32_t e = n, r;  // candidates 0 .. e-1 are still to be tested
    unsigned m;
    if (n >= kWideMin) {
        const int32_t mis = static_cast<int32_t>(reinterpret_cast<uintptr_t>(pSrc + n) & 15);
        if (mis != 0) {
            if ((m = first16(pSrc + n - 16, f)) != 0 && (r = verifyDown(pSrc, n - 16, m, needle)) >= 0)
                return r;
            e = n - mis;
        }
        for (; e >= 64; e -= 64) {
            const uint8_t* p = pSrc + e - 64;
            const __m128i h0 = bothEnds(p, lastOffset, f, l);
            const __m128i h1 = bothEnds(p + 16, lastOffset, f, l);
            const __m128i h2 = bothEnds(p + 32, lastOffset, f, l);
            const __m128i h3 = bothEnds(p + 48, lastOffset, f, l);
            if (OZM_LIKELY(sse2::mask8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) == 0)) continue;
            if ((m = pair(h2, h3)) != 0 && (r = verifyDown(pSrc, e - 32, m, needle)) >= 0) return r;
            if ((m = pair(h0, h1)) != 0 && (r = verifyDown(pSrc, e - 64, m, needle)) >= 0) return r;
        }
        for (; e >= 16; e -= 16)
            if ((m = sse2::mask8(bothEnds(pSrc + e - 16, lastOffset, f, l))) != 0 &&
                (r = verifyDown(pSrc, e - 16, m, needle)) >= 0)
                return r;
    }
    if (e >= 16) {
        e -= 16;
        if ((m = first16(pSrc + e, f)) != 0 && (r = verifyDown(pSrc, e, m, needle)) >= 0) return r;
    }
    if (e >= 8) {
        e -= 8;
        if ((m = first8(pSrc + e, f)) != 0 && (r = verifyDown(pSrc, e, m, needle)) >= 0) return r;
    }
    if (e >= 4) {
        e -= 4;
        if ((m = first4(pSrc + e, f)) != 0 && (r = verifyDown(pSrc, e, m, needle)) >= 0) return r;
    }
    while (e > 0) {
        --e;
        if (pSrc[e] == pNeedle[0] && needle.at(pSrc + e)) return e;
    }
    return -1;
}

namespace {

inline uint32_t load32(const uint16_t* p) {
    uint32_t w;
    memcpy(&w, p, 4);
    return w;
}

// pText[0 .. count-1] == pNeedle[0 .. count-1], four units (two 32-bit words) per step.
bool sameUnits(const uint16_t* pText, const uint16_t* pNeedle, int32_t count) {
    int32_t k = 0;
    for (; count - k >= 4; k += 4)
        if (load32(pText + k) != load32(pNeedle + k) || load32(pText + k + 2) != load32(pNeedle + k + 2))
            return false;
    for (; k < count; ++k)
        if (loadUnit(pText + k) != loadUnit(pNeedle + k)) return false;
    return true;
}

// Candidates p .. p+7 whose first two units equal the needle's, as 16-bit lanes. The second
// load ends at unit 8, inside the last candidate's occurrence (the needle has 2 or more units).
inline __m128i firstTwo(const uint16_t* p, __m128i u0, __m128i u1) {
    return _mm_and_si128(_mm_cmpeq_epi16(sse2::loadu(p), u0), _mm_cmpeq_epi16(sse2::loadu(p + 1), u1));
}
// One bit per candidate lane: bit 2j for candidate j.
inline unsigned laneBits(__m128i h) { return sse2::mask8(h) & 0x5555u; }

// Candidates p .. p+31 in four blocks, tested with one branch per step as in the byte kernels;
// lo() and hi() give the lane bits of candidates 0..15 and 16..31 (bit 2j for candidate j).
struct UnitCandidates {
    __m128i h0, h1, h2, h3;
    UnitCandidates(const uint16_t* p, __m128i u0, __m128i u1)
        : h0(firstTwo(p, u0, u1)), h1(firstTwo(p + 8, u0, u1)), h2(firstTwo(p + 16, u0, u1)),
          h3(firstTwo(p + 24, u0, u1)) {}
    bool any() const { return sse2::mask8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) != 0; }
    unsigned lo() const { return laneBits(h0) | (laneBits(h1) << 16); }
    unsigned hi() const { return laneBits(h2) | (laneBits(h3) << 16); }
};

// The lowest (highest) candidate c + j of lane bits m that verifies, or -1.
int32_t firstVerified(const uint16_t* pSrc, int32_t c, unsigned m, const uint16_t* pNeedle, int32_t needleLen) {
    for (; m != 0; m &= m - 1) {
        const int32_t i = c + (sse2::lowBit(m) >> 1);
        if (sameUnits(pSrc + i + 2, pNeedle + 2, needleLen - 2)) return i;
    }
    return -1;
}

int32_t lastVerified(const uint16_t* pSrc, int32_t c, unsigned m, const uint16_t* pNeedle, int32_t needleLen) {
    while (m != 0) {
        const int32_t bit = sse2::highBit(m);
        const int32_t i = c + (bit >> 1);
        if (sameUnits(pSrc + i + 2, pNeedle + 2, needleLen - 2)) return i;
        m &= ~(1u << bit);
    }
    return -1;
}

}  // namespace

int32_t find_16u(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen) {
    if (needleLen == 0 || needleLen > len) return -1;
    if (needleLen == 1) return findC_16u(pSrc, len, loadUnit(pNeedle + 0));
    const int32_t n = len - needleLen + 1;
    const __m128i u0 = _mm_set1_epi16(static_cast<short>(loadUnit(pNeedle + 0)));
    const __m128i u1 = _mm_set1_epi16(static_cast<short>(loadUnit(pNeedle + 1)));
    int32_t c = 0;
    for (; n - c >= 32; c += 32) {
        const UnitCandidates step(pSrc + c, u0, u1);
        if (OZM_LIKELY(!step.any())) continue;
        if (int32_t i = firstVerified(pSrc, c, step.lo(), pNeedle, needleLen); i >= 0) return i;
        if (int32_t i = firstVerified(pSrc, c + 16, step.hi(), pNeedle, needleLen); i >= 0) return i;
    }
    for (; n - c >= 8; c += 8)
        if (int32_t i = firstVerified(pSrc, c, laneBits(firstTwo(pSrc + c, u0, u1)), pNeedle, needleLen); i >= 0)
            return i;
    const uint32_t head = load32(pNeedle);
    for (; c < n; ++c)
        if (load32(pSrc + c) == head && sameUnits(pSrc + c + 2, pNeedle + 2, needleLen - 2)) return c;
    return -1;
}

int32_t findRev_16u(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen) {
    if (needleLen == 0 || needleLen > len) return -1;
    if (needleLen == 1) return findRevC_16u(pSrc, len, loadUnit(pNeedle + 0));
    const int32_t n = len - needleLen + 1;
    const __m128i u0 = _mm_set1_epi16(static_cast<short>(loadUnit(pNeedle + 0)));
    const __m128i u1 = _mm_set1_epi16(static_cast<short>(loadUnit(pNeedle + 1)));
    int32_t e = n;  // candidates 0 .. e-1 are still to be tested
    for (; e >= 32; e -= 32) {
        const UnitCandidates step(pSrc + e - 32, u0, u1);
        if (OZM_LIKELY(!step.any())) continue;
        if (int32_t i = lastVerified(pSrc, e - 16, step.hi(), pNeedle, needleLen); i >= 0) return i;
        if (int32_t i = lastVerified(pSrc, e - 32, step.lo(), pNeedle, needleLen); i >= 0) return i;
    }
    for (; e >= 8; e -= 8)
        if (int32_t i = lastVerified(pSrc, e - 8, laneBits(firstTwo(pSrc + e - 8, u0, u1)), pNeedle, needleLen); i >= 0)
            return i;
    const uint32_t head = load32(pNeedle);
    while (e > 0) {
        --e;
        if (load32(pSrc + e) == head && sameUnits(pSrc + e + 2, pNeedle + 2, needleLen - 2)) return e;
    }
    return -1;
}

}  // namespace ozm
