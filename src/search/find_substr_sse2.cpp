// SSE2 substring search kernels.
//
// Both widths filter blocks of candidates by two units of the needle that differ from each other,
// chosen to be rare in text (so a text of one repeated unit never passes the filter, whatever the
// needle's other units), and verify only the candidates that pass both. The filter
// loads of a block never end beyond the last unit of the block's last candidate occurrence, and
// shorter tails use 8- and 4-byte loads and single units, so no load leaves the text.
//
// Inputs can still defeat the filter (periodic texts with periodic needles). Each failed
// verification is charged the units it compared; once the charge outgrows the units advanced by a
// fixed factor, the remaining candidates go to the two-way search, so the worst case is linear.
#include "search/find_substr.h"

#include <emmintrin.h>
#include <string.h>

#include "search/find_char.h"
#include "search/find_substr_probe.h"
#include "search/find_substr_short.h"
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

// The two probe positions of a needle, each broadcast (bytes) into a vector.
struct Probe8 {
    Probe8(const uint8_t* pNeedle, int32_t needleLen) : Probe8(pNeedle, probeOffsets(pNeedle, needleLen)) {}
    Probe8(const uint8_t* pNeedle, ProbeOffsets o)
        : o1(o.o1), o2(o.o2), v1(_mm_set1_epi8(static_cast<char>(pNeedle[o1]))),
          v2(_mm_set1_epi8(static_cast<char>(pNeedle[o2]))) {}
    // Lanes of the 16 candidates at p whose probe bytes both match, p + o1 16-byte aligned. Both
    // offsets lie inside the needle, so no load ends beyond candidate p + 15's occurrence.
    __m128i block(const uint8_t* p) const {
        return _mm_and_si128(_mm_cmpeq_epi8(sse2::load(p + o1), v1), _mm_cmpeq_epi8(sse2::loadu(p + o2), v2));
    }
    unsigned mask16(const uint8_t* p) const {
        return sse2::mask8(
            _mm_and_si128(_mm_cmpeq_epi8(sse2::loadu(p + o1), v1), _mm_cmpeq_epi8(sse2::loadu(p + o2), v2)));
    }
    unsigned mask8(const uint8_t* p) const {
        return sse2::mask8(_mm_and_si128(_mm_cmpeq_epi8(sse2::load8(p + o1), v1),
                                         _mm_cmpeq_epi8(sse2::load8(p + o2), v2))) & 0xFFu;
    }
    unsigned mask4(const uint8_t* p) const {
        return sse2::mask8(_mm_and_si128(_mm_cmpeq_epi8(sse2::load4(p + o1), v1),
                                         _mm_cmpeq_epi8(sse2::load4(p + o2), v2))) & 0xFu;
    }
    bool one(const uint8_t* p, const uint8_t* pNeedle) const { return p[o1] == pNeedle[o1] && p[o2] == pNeedle[o2]; }
    int32_t o1, o2;
    __m128i v1, v2;
};

// One 32-candidate mask of two neighbouring blocks (bit j = candidate j of the pair).
inline unsigned pair(__m128i lo, __m128i hi) { return sse2::mask8(lo) | (sse2::mask8(hi) << 16); }

// The needle as the verification sees it. Most candidates that pass the filter differ from the
// needle within its first 16 bytes; with those bytes held in a register one compare rejects them,
// where a call to sameBytes would spill the scan's registers for each of them.
struct Needle {
    Needle(const uint8_t* p, int32_t n) : bytes(p), len(n), head(n >= 16 ? sse2::loadu(p) : _mm_setzero_si128()) {}
    // The occurrence at pText, which lies inside the text; a failure adds the bytes compared, at
    // most, to spent.
    bool at(const uint8_t* pText, int64_t& spent) const {
        if (len >= 16 && sse2::mask8(_mm_cmpeq_epi8(sse2::loadu(pText), head)) != 0xFFFFu) {
            spent += 16;
            return false;
        }
        if (len < 16 ? sameWords(pText, bytes, len) : sameBytes(pText, bytes, len)) return true;
        spent += len;
        return false;
    }
    const uint8_t* bytes;
    int32_t len;
    __m128i head;
};

// Verifies the candidates base + j of mask m, lowest (highest) first; the index found or -1.
inline int32_t verifyUp(const uint8_t* pSrc, int32_t base, unsigned m, const Needle& needle, int64_t& spent) {
    for (; m != 0; m &= m - 1) {
        const int32_t c = base + sse2::lowBit(m);
        if (needle.at(pSrc + c, spent)) return c;
    }
    return -1;
}

inline int32_t verifyDown(const uint8_t* pSrc, int32_t base, unsigned m, const Needle& needle, int64_t& spent) {
    while (m != 0) {
        const int32_t j = sse2::highBit(m);
        if (needle.at(pSrc + base + j, spent)) return base + j;
        m &= ~(1u << j);
    }
    return -1;
}

}  // namespace

int32_t find_8u(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen) {
    if (needleLen == 0 || needleLen > len) return -1;
    if (needleLen == 1) return findC_8u(pSrc, len, pNeedle[0]);
    if (len <= shortsubstr::kMaxBytes) return shortsubstr::search<false>(pSrc, len, pNeedle, needleLen);
    const int32_t n = len - needleLen + 1;  // candidates 0 .. n-1
    const Probe8 probe(pNeedle, needleLen);
    const Needle needle(pNeedle, needleLen);
    int64_t spent = 0;
    int32_t c = 0, r;
    unsigned m;
    if (n >= kWideMin) {
        const int32_t mis = static_cast<int32_t>(reinterpret_cast<uintptr_t>(pSrc + probe.o1) & 15);
        if (mis != 0) {
            if ((m = probe.mask16(pSrc)) != 0 && (r = verifyUp(pSrc, 0, m, needle, spent)) >= 0) return r;
            c = 16 - mis;
        }
        // Four blocks per step and one branch for all of them: a probe byte common in the text
        // passes its own filter in about every other block, a branch on it alone mispredicts.
        for (; n - c >= 64; c += 64) {
            const uint8_t* p = pSrc + c;
            const __m128i h0 = probe.block(p), h1 = probe.block(p + 16);
            const __m128i h2 = probe.block(p + 32), h3 = probe.block(p + 48);
            if (OZM_LIKELY(sse2::mask8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) == 0)) continue;
            // One mask for the whole step: a branch on which half holds the hit would mispredict.
            for (uint64_t all = pair(h0, h1) | (uint64_t(pair(h2, h3)) << 32); all != 0; all &= all - 1) {
                const int32_t k = c + __builtin_ctzll(all);
                if (needle.at(pSrc + k, spent)) return k;
            }
            if (overBudget(spent, c + 64, needleLen))
                return forwardFrom(pSrc, len, c + 64, pNeedle, needleLen, findTwoWay_8u);
        }
        for (; n - c >= 16; c += 16)
            if ((m = probe.mask16(pSrc + c)) != 0 && (r = verifyUp(pSrc, c, m, needle, spent)) >= 0) return r;
    }
    // Fewer than 31 candidates, or the fewer than 16 left by the wide loop.
    if (n - c >= 16) {
        if ((m = probe.mask16(pSrc + c)) != 0 && (r = verifyUp(pSrc, c, m, needle, spent)) >= 0) return r;
        c += 16;
    }
    if (n - c >= 8) {
        if ((m = probe.mask8(pSrc + c)) != 0 && (r = verifyUp(pSrc, c, m, needle, spent)) >= 0) return r;
        c += 8;
    }
    if (n - c >= 4) {
        if ((m = probe.mask4(pSrc + c)) != 0 && (r = verifyUp(pSrc, c, m, needle, spent)) >= 0) return r;
        c += 4;
    }
    for (; c < n; ++c)
        if (probe.one(pSrc + c, pNeedle) && needle.at(pSrc + c, spent)) return c;
    return -1;
}

int32_t findRev_8u(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen) {
    if (needleLen == 0 || needleLen > len) return -1;
    if (needleLen == 1) return findRevC_8u(pSrc, len, pNeedle[0]);
    if (len <= shortsubstr::kMaxBytes) return shortsubstr::search<true>(pSrc, len, pNeedle, needleLen);
    const int32_t n = len - needleLen + 1;
    const Probe8 probe(pNeedle, needleLen);
    const Needle needle(pNeedle, needleLen);
    int64_t spent = 0;
    int32_t e = n, r;  // candidates 0 .. e-1 are still to be tested
    unsigned m;
    if (n >= kWideMin) {
        const int32_t mis = static_cast<int32_t>(reinterpret_cast<uintptr_t>(pSrc + n + probe.o1) & 15);
        if (mis != 0) {
            if ((m = probe.mask16(pSrc + n - 16)) != 0 && (r = verifyDown(pSrc, n - 16, m, needle, spent)) >= 0)
                return r;
            e = n - mis;
        }
        for (; e >= 64; e -= 64) {
            const uint8_t* p = pSrc + e - 64;
            const __m128i h0 = probe.block(p), h1 = probe.block(p + 16);
            const __m128i h2 = probe.block(p + 32), h3 = probe.block(p + 48);
            if (OZM_LIKELY(sse2::mask8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) == 0)) continue;
            if ((m = pair(h2, h3)) != 0 && (r = verifyDown(pSrc, e - 32, m, needle, spent)) >= 0) return r;
            if ((m = pair(h0, h1)) != 0 && (r = verifyDown(pSrc, e - 64, m, needle, spent)) >= 0) return r;
            if (overBudget(spent, n - (e - 64), needleLen)) return backwardTo(pSrc, e - 64, pNeedle, needleLen, findRevTwoWay_8u);
        }
        for (; e >= 16; e -= 16)
            if ((m = probe.mask16(pSrc + e - 16)) != 0 && (r = verifyDown(pSrc, e - 16, m, needle, spent)) >= 0)
                return r;
    }
    if (e >= 16) {
        e -= 16;
        if ((m = probe.mask16(pSrc + e)) != 0 && (r = verifyDown(pSrc, e, m, needle, spent)) >= 0) return r;
    }
    if (e >= 8) {
        e -= 8;
        if ((m = probe.mask8(pSrc + e)) != 0 && (r = verifyDown(pSrc, e, m, needle, spent)) >= 0) return r;
    }
    if (e >= 4) {
        e -= 4;
        if ((m = probe.mask4(pSrc + e)) != 0 && (r = verifyDown(pSrc, e, m, needle, spent)) >= 0) return r;
    }
    while (e > 0) {
        --e;
        if (probe.one(pSrc + e, pNeedle) && needle.at(pSrc + e, spent)) return e;
    }
    return -1;
}

namespace {

inline uint32_t load32(const uint16_t* p) {
    uint32_t w;
    memcpy(&w, p, 4);
    return w;
}

// -1 when pText[0 .. count-1] == pNeedle[0 .. count-1], else about the number of units compared
// before the difference; four units (two 32-bit words) per step.
int32_t unitsDiffer(const uint16_t* pText, const uint16_t* pNeedle, int32_t count) {
    int32_t k = 0;
    for (; count - k >= 4; k += 4)
        if (load32(pText + k) != load32(pNeedle + k) || load32(pText + k + 2) != load32(pNeedle + k + 2))
            return k + 4;
    for (; k < count; ++k)
        if (loadUnit(pText + k) != loadUnit(pNeedle + k)) return k + 1;
    return -1;
}

// The two probe positions of a needle, each broadcast (16-bit units) into a vector.
struct Probe16 {
    Probe16(const uint16_t* pNeedle, int32_t needleLen) : Probe16(pNeedle, probeOffsets(pNeedle, needleLen)) {}
    Probe16(const uint16_t* pNeedle, ProbeOffsets o)
        : o1(o.o1), o2(o.o2), u1(loadUnit(pNeedle + o1)),
          u2(loadUnit(pNeedle + o2)), v1(_mm_set1_epi16(static_cast<short>(u1))),
          v2(_mm_set1_epi16(static_cast<short>(u2))) {}
    // Candidates p .. p+7 whose probe units both match, as 16-bit lanes. No load ends beyond the
    // last unit of candidate p + 7's occurrence.
    __m128i block(const uint16_t* p) const {
        return _mm_and_si128(_mm_cmpeq_epi16(sse2::loadu(p + o1), v1), _mm_cmpeq_epi16(sse2::loadu(p + o2), v2));
    }
    bool one(const uint16_t* p) const { return loadUnit(p + o1) == u1 && loadUnit(p + o2) == u2; }
    int32_t o1, o2;
    uint16_t u1, u2;
    __m128i v1, v2;
};

// One bit per candidate lane: bit 2j for candidate j.
inline unsigned laneBits(__m128i h) { return sse2::mask8(h) & 0x5555u; }

// Candidates p .. p+31 in four blocks, tested with one branch per step as in the byte kernels;
// lo() and hi() give the lane bits of candidates 0..15 and 16..31 (bit 2j for candidate j).
struct UnitCandidates {
    __m128i h0, h1, h2, h3;
    UnitCandidates(const uint16_t* p, const Probe16& probe)
        : h0(probe.block(p)), h1(probe.block(p + 8)), h2(probe.block(p + 16)), h3(probe.block(p + 24)) {}
    bool any() const { return sse2::mask8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) != 0; }
    unsigned lo() const { return laneBits(h0) | (laneBits(h1) << 16); }
    unsigned hi() const { return laneBits(h2) | (laneBits(h3) << 16); }
};

// The lowest (highest) candidate c + j of lane bits m that verifies, or -1; failures add the
// units they compared to spent.
int32_t firstVerified(const uint16_t* pSrc, int32_t c, unsigned m, const uint16_t* pNeedle, int32_t needleLen,
                      int64_t& spent) {
    for (; m != 0; m &= m - 1) {
        const int32_t i = c + (sse2::lowBit(m) >> 1);
        const int32_t cost = unitsDiffer(pSrc + i, pNeedle, needleLen);
        if (cost < 0) return i;
        spent += cost;
    }
    return -1;
}

int32_t lastVerified(const uint16_t* pSrc, int32_t c, unsigned m, const uint16_t* pNeedle, int32_t needleLen,
                     int64_t& spent) {
    while (m != 0) {
        const int32_t bit = sse2::highBit(m);
        const int32_t i = c + (bit >> 1);
        const int32_t cost = unitsDiffer(pSrc + i, pNeedle, needleLen);
        if (cost < 0) return i;
        spent += cost;
        m &= ~(1u << bit);
    }
    return -1;
}

}  // namespace

int32_t find_16u(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen) {
    if (needleLen == 0 || needleLen > len) return -1;
    if (needleLen == 1) return findC_16u(pSrc, len, loadUnit(pNeedle + 0));
    if (len <= shortsubstr::kMaxBytes / 2) return shortsubstr::search<false>(pSrc, len, pNeedle, needleLen);
    const int32_t n = len - needleLen + 1;
    const Probe16 probe(pNeedle, needleLen);
    int64_t spent = 0;
    int32_t c = 0;
    for (; n - c >= 32; c += 32) {
        const UnitCandidates step(pSrc + c, probe);
        if (OZM_LIKELY(!step.any())) continue;
        if (int32_t i = firstVerified(pSrc, c, step.lo(), pNeedle, needleLen, spent); i >= 0) return i;
        if (int32_t i = firstVerified(pSrc, c + 16, step.hi(), pNeedle, needleLen, spent); i >= 0) return i;
        if (overBudget(spent, c + 32, needleLen))
            return forwardFrom(pSrc, len, c + 32, pNeedle, needleLen, findTwoWay_16u);
    }
    for (; n - c >= 8; c += 8)
        if (int32_t i = firstVerified(pSrc, c, laneBits(probe.block(pSrc + c)), pNeedle, needleLen, spent); i >= 0)
            return i;
    for (; c < n; ++c)
        if (probe.one(pSrc + c) && unitsDiffer(pSrc + c, pNeedle, needleLen) < 0) return c;
    return -1;
}

int32_t findRev_16u(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen) {
    if (needleLen == 0 || needleLen > len) return -1;
    if (needleLen == 1) return findRevC_16u(pSrc, len, loadUnit(pNeedle + 0));
    if (len <= shortsubstr::kMaxBytes / 2) return shortsubstr::search<true>(pSrc, len, pNeedle, needleLen);
    const int32_t n = len - needleLen + 1;
    const Probe16 probe(pNeedle, needleLen);
    int64_t spent = 0;
    int32_t e = n;  // candidates 0 .. e-1 are still to be tested
    for (; e >= 32; e -= 32) {
        const UnitCandidates step(pSrc + e - 32, probe);
        if (OZM_LIKELY(!step.any())) continue;
        if (int32_t i = lastVerified(pSrc, e - 16, step.hi(), pNeedle, needleLen, spent); i >= 0) return i;
        if (int32_t i = lastVerified(pSrc, e - 32, step.lo(), pNeedle, needleLen, spent); i >= 0) return i;
        if (overBudget(spent, n - (e - 32), needleLen))
            return backwardTo(pSrc, e - 32, pNeedle, needleLen, findRevTwoWay_16u);
    }
    for (; e >= 8; e -= 8)
        if (int32_t i = lastVerified(pSrc, e - 8, laneBits(probe.block(pSrc + e - 8)), pNeedle, needleLen, spent);
            i >= 0)
            return i;
    while (e > 0) {
        --e;
        if (probe.one(pSrc + e) && unitsDiffer(pSrc + e, pNeedle, needleLen) < 0) return e;
    }
    return -1;
}

}  // namespace ozm
