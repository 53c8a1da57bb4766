// SSE2 baseline character-set search. Small sets: every member broadcast into a vector and
// compared with each 16-byte block of the string; large sets: a flag per unit value. The 16-bit
// kernels keep their 64 KiB scratch (flag table, bit table or prepared member vectors) on the
// stack.
#include <emmintrin.h>
#include <string.h>

#include "search/find_any.h"
#include "frame/units.h"

namespace ozm {

namespace {

template <typename Unit>
constexpr int32_t kLanes = 16 / sizeof(Unit);

template <typename Unit>
inline __m128i splat(Unit unit) {
    if constexpr (sizeof(Unit) == 1) return _mm_set1_epi8(static_cast<char>(unit));
    else return _mm_set1_epi16(static_cast<short>(unit));
}

template <typename Unit>
inline __m128i equal(__m128i a, __m128i b) {
    if constexpr (sizeof(Unit) == 1) return _mm_cmpeq_epi8(a, b);
    else return _mm_cmpeq_epi16(a, b);
}

inline __m128i load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }

inline uint32_t byteMask(__m128i hits) { return static_cast<uint32_t>(_mm_movemask_epi8(hits)); }

// Byte masks have one bit per byte, so a 16-bit unit owns two: divide the bit index by the width.
template <typename Unit>
inline int32_t lowestUnit(uint32_t mask) { return __builtin_ctz(mask) / static_cast<int32_t>(sizeof(Unit)); }
template <typename Unit>
inline int32_t highestUnit(uint32_t mask) { return (31 - __builtin_clz(mask)) / static_cast<int32_t>(sizeof(Unit)); }

// The block scans, for len >= one block. maskOf(q) gives the byte mask of the members among
// q[0 .. lanes-1], pairOf(q) the masks of two adjacent blocks (the second in the high half), so
// that a kernel can share each member vector between them. The partial block at the far end is
// covered by an overlapping whole block inside the string: its units already scanned held no
// member, so the first (last) hit in it is the answer.
template <typename Unit, typename MaskOf, typename PairOf>
inline int32_t scanForward(const Unit* pSrc, int32_t len, MaskOf maskOf, PairOf pairOf) {
    constexpr int32_t W = kLanes<Unit>;
    int32_t i = 0;
    for (; i + 2 * W <= len; i += 2 * W) {
        uint32_t mask = pairOf(pSrc + i);
        if (mask != 0) return i + lowestUnit<Unit>(mask);
    }
    if (i + W <= len) {
        uint32_t mask = maskOf(pSrc + i);
        if (mask != 0) return i + lowestUnit<Unit>(mask);
        i += W;
    }
    if (i < len) {
        uint32_t mask = maskOf(pSrc + len - W);
        if (mask != 0) return len - W + lowestUnit<Unit>(mask);
    }
    return -1;
}

template <typename Unit, typename MaskOf, typename PairOf>
inline int32_t scanBackward(const Unit* pSrc, int32_t len, MaskOf maskOf, PairOf pairOf) {
    constexpr int32_t W = kLanes<Unit>;
    int32_t end = len;
    for (; end >= 2 * W; end -= 2 * W) {
        uint32_t mask = pairOf(pSrc + end - 2 * W);
        if (mask != 0) return end - 2 * W + highestUnit<Unit>(mask);
    }
    if (end >= W) {
        uint32_t mask = maskOf(pSrc + end - W);
        if (mask != 0) return end - W + highestUnit<Unit>(mask);
        end -= W;
    }
    if (end > 0) {
        uint32_t mask = maskOf(pSrc);
        if (mask != 0) return highestUnit<Unit>(mask);
    }
    return -1;
}

template <typename Unit, typename MaskOf>
inline int32_t scan(const Unit* pSrc, int32_t len, bool forward, MaskOf maskOf) {
    auto pairOf = [&maskOf](const Unit* q) { return maskOf(q) | (maskOf(q + kLanes<Unit>) << 16); };
    return forward ? scanForward(pSrc, len, maskOf, pairOf) : scanBackward(pSrc, len, maskOf, pairOf);
}

// The block scans of the broadcast kernels, for len >= one block: four blocks per step are
// tested with one movemask of their combined hits, and a step with a hit is resolved from the
// four masks. hitsOf(q) gives the member lanes among q[0 .. lanes-1].
template <typename Unit, typename HitsOf>
inline int32_t quadScan(const Unit* pSrc, int32_t len, bool forward, HitsOf hitsOf) {
    constexpr int32_t W = kLanes<Unit>;
    constexpr int32_t kUnit = static_cast<int32_t>(sizeof(Unit));
    auto all = [](__m128i h0, __m128i h1, __m128i h2, __m128i h3) {
        return uint64_t(byteMask(h0)) | uint64_t(byteMask(h1)) << 16 | uint64_t(byteMask(h2)) << 32 |
               uint64_t(byteMask(h3)) << 48;
    };
    auto maskOf = [&hitsOf](const Unit* q) { return byteMask(hitsOf(q)); };
    if (forward) {
        int32_t i = 0;
        for (; i + 4 * W <= len; i += 4 * W) {
            const __m128i h0 = hitsOf(pSrc + i), h1 = hitsOf(pSrc + i + W), h2 = hitsOf(pSrc + i + 2 * W),
                          h3 = hitsOf(pSrc + i + 3 * W);
            if (byteMask(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) == 0) continue;
            return i + __builtin_ctzll(all(h0, h1, h2, h3)) / kUnit;
        }
        for (; i + W <= len; i += W)
            if (const uint32_t mask = maskOf(pSrc + i)) return i + lowestUnit<Unit>(mask);
        if (i < len)
            if (const uint32_t mask = maskOf(pSrc + len - W)) return len - W + lowestUnit<Unit>(mask);
    } else {
        int32_t end = len;
        for (; end >= 4 * W; end -= 4 * W) {
            const __m128i h0 = hitsOf(pSrc + end - 4 * W), h1 = hitsOf(pSrc + end - 3 * W),
                          h2 = hitsOf(pSrc + end - 2 * W), h3 = hitsOf(pSrc + end - W);
            if (byteMask(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) == 0) continue;
            return end - 4 * W + (63 - __builtin_clzll(all(h0, h1, h2, h3))) / kUnit;
        }
        for (; end >= W; end -= W)
            if (const uint32_t mask = maskOf(pSrc + end - W)) return end - W + highestUnit<Unit>(mask);
        if (end > 0)
            if (const uint32_t mask = maskOf(pSrc)) return highestUnit<Unit>(mask);
    }
    return -1;
}

// Sets of 1 to 9 members: one broadcast vector per member, held in registers.
template <typename Unit, int32_t Members>
int32_t broadcastScan(const Unit* pSrc, int32_t len, const Unit* pSet, bool forward) {
    __m128i member[Members];
    for (int32_t k = 0; k < Members; ++k) member[k] = splat<Unit>(loadUnit(pSet + k));
    auto hitsOf = [&member](const Unit* q) {
        __m128i block = load(q);
        __m128i hits = equal<Unit>(block, member[0]);
        for (int32_t k = 1; k < Members; ++k) hits = _mm_or_si128(hits, equal<Unit>(block, member[k]));
        return hits;
    };
    return quadScan(pSrc, len, forward, hitsOf);
}

// The 16-bit broadcast kernels, each out of line on a 64-byte boundary: their loops then sit at
// the same place in the fetch lines however the code around them moves (inlined, the 4-member
// loop ran 10-15 % slower or faster from one build to the next).
template <int32_t Members>
__attribute__((noinline, aligned(64))) int32_t broadcastScan16(const uint16_t* pSrc, int32_t len, const uint16_t* pSet,
                                                               bool forward) {
    return broadcastScan<uint16_t, Members>(pSrc, len, pSet, forward);
}

template <typename Unit>
int32_t smallSetScan(const Unit* pSrc, int32_t len, const Unit* pSet, int32_t setLen, bool forward) {
    if constexpr (sizeof(Unit) == 2) {
        switch (setLen) {
            case 1: return broadcastScan16<1>(pSrc, len, pSet, forward);
            case 2: return broadcastScan16<2>(pSrc, len, pSet, forward);
            case 3: return broadcastScan16<3>(pSrc, len, pSet, forward);
            case 4: return broadcastScan16<4>(pSrc, len, pSet, forward);
            case 5: return broadcastScan16<5>(pSrc, len, pSet, forward);
            case 6: return broadcastScan16<6>(pSrc, len, pSet, forward);
            case 7: return broadcastScan16<7>(pSrc, len, pSet, forward);
            case 8: return broadcastScan16<8>(pSrc, len, pSet, forward);
            default: return broadcastScan16<9>(pSrc, len, pSet, forward);
        }
    }
    switch (setLen) {
        case 1: return broadcastScan<Unit, 1>(pSrc, len, pSet, forward);
        case 2: return broadcastScan<Unit, 2>(pSrc, len, pSet, forward);
        case 3: return broadcastScan<Unit, 3>(pSrc, len, pSet, forward);
        case 4: return broadcastScan<Unit, 4>(pSrc, len, pSet, forward);
        case 5: return broadcastScan<Unit, 5>(pSrc, len, pSet, forward);
        case 6: return broadcastScan<Unit, 6>(pSrc, len, pSet, forward);
        case 7: return broadcastScan<Unit, 7>(pSrc, len, pSet, forward);
        case 8: return broadcastScan<Unit, 8>(pSrc, len, pSet, forward);
        default: return broadcastScan<Unit, 9>(pSrc, len, pSet, forward);
    }
}

// Position-by-position scan through a flag table that the caller has marked; eight positions
// are tested with one branch.
template <typename Unit>
int32_t flagScan(const Unit* pSrc, int32_t len, const uint8_t* flags, bool forward) {
    auto flagged8 = [&](int32_t first) {
        uint8_t any = 0;
        for (int32_t k = 0; k < 8; ++k) any |= flags[loadUnit(pSrc + first + k)];
        return any != 0;
    };
    if (forward) {
        int32_t i = 0;
        while (i + 8 <= len && !flagged8(i)) i += 8;
        for (; i < len; ++i)
            if (flags[loadUnit(pSrc + i)]) return i;
    } else {
        int32_t i = len - 1;
        while (i >= 7 && !flagged8(i - 7)) i -= 8;
        for (; i >= 0; --i)
            if (flags[loadUnit(pSrc + i)]) return i;
    }
    return -1;
}

// The same through a table of one bit per unit value of the set's span (the least to the
// greatest member, at most 8 KiB), cleared eight times faster than the flag table and, for a
// set clustered in one script or block, much less than all of it. Units outside the span are
// sent to the bit just past it, which is clear; four positions are tested with one branch.
struct SpanBits {
    uint32_t least, span;  // bit u - least of bits, for least <= u < least + span
    uint32_t* bits;        // span + 1 bits
    bool member(uint32_t u) const {
        uint32_t off = u - least;
        off = off < span ? off : span;
        return (bits[off >> 5] >> (off & 31)) & 1u;
    }
};

// The least and greatest members of a set of at least eight units, eight at a time (signed
// compares on units with their top bit flipped).
inline void setRange(const uint16_t* pSet, int32_t setLen, uint32_t* least, uint32_t* greatest) {
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    __m128i lo = _mm_set1_epi16(0x7FFF), hi = _mm_set1_epi16(static_cast<short>(0x8000));
    auto take = [&](const uint16_t* q) {
        const __m128i x = _mm_xor_si128(load(q), flip);
        lo = _mm_min_epi16(lo, x);
        hi = _mm_max_epi16(hi, x);
    };
    int32_t k = 0;
    for (; k + 8 <= setLen; k += 8) take(pSet + k);
    if (k < setLen) take(pSet + setLen - 8);
    // Fold the eight lanes into lane 0: the high half onto the low one, then within it.
    lo = _mm_min_epi16(lo, _mm_unpackhi_epi64(lo, lo));
    hi = _mm_max_epi16(hi, _mm_unpackhi_epi64(hi, hi));
    lo = _mm_min_epi16(lo, _mm_srli_epi64(lo, 32));
    hi = _mm_max_epi16(hi, _mm_srli_epi64(hi, 32));
    lo = _mm_min_epi16(lo, _mm_srli_epi64(lo, 16));
    hi = _mm_max_epi16(hi, _mm_srli_epi64(hi, 16));
    *least = (static_cast<uint32_t>(_mm_cvtsi128_si32(lo)) & 0xFFFFu) ^ 0x8000u;
    *greatest = (static_cast<uint32_t>(_mm_cvtsi128_si32(hi)) & 0xFFFFu) ^ 0x8000u;
}

inline int32_t bitScan(const uint16_t* pSrc, int32_t len, const SpanBits& t, bool forward) {
    auto member = [&](int32_t i) { return t.member(loadUnit(pSrc + i)); };
    if (forward) {
        int32_t i = 0;
        while (i + 4 <= len && (member(i) | member(i + 1) | member(i + 2) | member(i + 3)) == 0) i += 4;
        for (; i < len; ++i)
            if (member(i)) return i;
    } else {
        int32_t i = len - 1;
        while (i >= 3 && (member(i) | member(i - 1) | member(i - 2) | member(i - 3)) == 0) i -= 4;
        for (; i >= 0; --i)
            if (member(i)) return i;
    }
    return -1;
}

// A string shorter than a block against a set of a block or more: each unit of the string,
// broadcast, is compared with the set's blocks (the last one overlapping the one before), in
// the order of the search, which costs len x setLen / 16 compares and no table.
int32_t shortStringLargeSet(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen, bool forward) {
    auto member = [pSet, setLen](uint8_t unit) {
        const __m128i u = splat<uint8_t>(unit);
        __m128i hits = equal<uint8_t>(load(pSet + setLen - 16), u);
        for (int32_t k = 0; k + 16 < setLen; k += 16) hits = _mm_or_si128(hits, equal<uint8_t>(load(pSet + k), u));
        return byteMask(hits) != 0;
    };
    if (forward) {
        for (int32_t i = 0; i < len; ++i)
            if (member(pSrc[i])) return i;
    } else {
        for (int32_t i = len - 1; i >= 0; --i)
            if (member(pSrc[i])) return i;
    }
    return -1;
}

int32_t findAny8u(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen, bool forward) {
    if (len < 16) {
        if (setLen >= 16) return shortStringLargeSet(pSrc, len, pSet, setLen, forward);
        return forward ? findCAny_8u_scalar(pSrc, len, pSet, setLen) : findRevCAny_8u_scalar(pSrc, len, pSet, setLen);
    }
    if (setLen >= 10) {
        uint8_t flags[256];
        memset(flags, 0, sizeof flags);
        for (int32_t k = 0; k < setLen; ++k) flags[loadUnit(pSet + k)] = 1;
        return flagScan(pSrc, len, flags, forward);
    }
    return smallSetScan(pSrc, len, pSet, setLen, forward);
}

// Sets of 10 members or more: the 64 KiB scratch holds the flag table, the bit table or, for
// sets of up to 4096 members, one prepared broadcast vector per member (each call uses one of
// them). Kept out of line so that small sets do not pay for the large frame.
__attribute__((noinline)) int32_t largeSetScan16u(const uint16_t* pSrc, int32_t len, const uint16_t* pSet,
                                                  int32_t setLen, bool forward) {
    union {
        uint8_t flags[65536];
        uint32_t bits[2049];  // the span's bits and the clear one past it
        __m128i vectors[4096];
    } area;
    __m128i* const scratch = area.vectors;
    if (findAny16uUsesTable(len, setLen)) {
        uint8_t* flags = area.flags;
        memset(flags, 0, sizeof area.flags);
        for (int32_t k = 0; k < setLen; ++k) flags[loadUnit(pSet + k)] = 1;
        return flagScan(pSrc, len, flags, forward);
    }
    if (findAny16uUsesBits(len, setLen)) {
        uint32_t least, greatest;
        setRange(pSet, setLen, &least, &greatest);
        const SpanBits t{least, greatest - least + 1, area.bits};
        memset(t.bits, 0, (t.span / 32 + 1) * sizeof(uint32_t));
        for (int32_t k = 0; k < setLen; ++k) {
            const uint32_t off = loadUnit(pSet + k) - least;
            t.bits[off >> 5] |= 1u << (off & 31);
        }
        return bitScan(pSrc, len, t, forward);
    }
    if (setLen <= 4096) {
        for (int32_t k = 0; k < setLen; ++k) scratch[k] = splat<uint16_t>(loadUnit(pSet + k));
        auto maskOf = [scratch, setLen](const uint16_t* q) {
            __m128i block = load(q);
            __m128i hits = _mm_setzero_si128();
            for (int32_t k = 0; k < setLen; ++k) hits = _mm_or_si128(hits, _mm_cmpeq_epi16(block, scratch[k]));
            return byteMask(hits);
        };
        // Each prepared member vector is loaded once for two blocks.
        auto pairOf = [scratch, setLen](const uint16_t* q) {
            __m128i low = load(q), high = load(q + 8);
            __m128i lowHits = _mm_setzero_si128(), highHits = _mm_setzero_si128();
            for (int32_t k = 0; k < setLen; ++k) {
                lowHits = _mm_or_si128(lowHits, _mm_cmpeq_epi16(low, scratch[k]));
                highHits = _mm_or_si128(highHits, _mm_cmpeq_epi16(high, scratch[k]));
            }
            return byteMask(lowHits) | (byteMask(highHits) << 16);
        };
        return forward ? scanForward(pSrc, len, maskOf, pairOf) : scanBackward(pSrc, len, maskOf, pairOf);
    }
    auto maskOf = [pSet, setLen](const uint16_t* q) {
        __m128i block = load(q);
        __m128i hits = _mm_setzero_si128();
        for (int32_t k = 0; k < setLen; ++k) hits = _mm_or_si128(hits, _mm_cmpeq_epi16(block, splat(loadUnit(pSet + k))));
        return byteMask(hits);
    };
    return scan(pSrc, len, forward, maskOf);
}

int32_t findAny16u(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen, bool forward) {
    if (len < 8) {
        return forward ? findCAny_16u_scalar(pSrc, len, pSet, setLen) : findRevCAny_16u_scalar(pSrc, len, pSet, setLen);
    }
    if (setLen >= 10) return largeSetScan16u(pSrc, len, pSet, setLen, forward);
    return smallSetScan(pSrc, len, pSet, setLen, forward);
}

}  // namespace

int32_t findCAny_8u_base(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen) {
    return findAny8u(pSrc, len, pSet, setLen, true);
}
int32_t findRevCAny_8u_base(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen) {
    return findAny8u(pSrc, len, pSet, setLen, false);
}
int32_t findCAny_16u_base(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen) {
    return findAny16u(pSrc, len, pSet, setLen, true);
}
int32_t findRevCAny_16u_base(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen) {
    return findAny16u(pSrc, len, pSet, setLen, false);
}

}  // namespace ozm
