// SSE4.2 character-set search: the string compare in its equal-any mode, with the set in one to
// five registers; the implicit-length form scans blocks, the explicit one decides them. Byte sets
// whose nibbles allow it and 16-bit sets of 4 to 24 members on long strings are looked up by
// shuffles (SSSE3, which the feature implies). Built with -msse4.2 for this file alone; the
// exports call these kernels only when the core library grants the feature.
#include <nmmintrin.h>
#include <tmmintrin.h>

#include "search/find_any.h"
#include "search/find_any_short.h"
#include "search/find_char.h"
#include "frame/attributes.h"
#include "frame/load_partial.h"
#include "frame/units.h"

namespace ozm {

namespace {

inline __m128i load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }

// One kernel per register count and direction. W units per register; the set's last register
// holds the rest, read without going past the set. The compare answers W for "no member".
template <typename Unit, int32_t Registers, bool Forward>
int32_t stringCompareScan(const Unit* pSrc, int32_t len, const Unit* pSet, int32_t setLen) {
    constexpr int32_t W = 16 / sizeof(Unit);
    constexpr int kMode = (sizeof(Unit) == 1 ? _SIDD_UBYTE_OPS : _SIDD_UWORD_OPS) | _SIDD_CMP_EQUAL_ANY |
                          (Forward ? _SIDD_LEAST_SIGNIFICANT : _SIDD_MOST_SIGNIFICANT);
    __m128i set[Registers];
    int32_t setUnits[Registers];
    for (int32_t r = 0; r < Registers - 1; ++r) {
        set[r] = load(pSet + r * W);
        setUnits[r] = W;
    }
    const int32_t lastUnits = setLen - (Registers - 1) * W;
    set[Registers - 1] = lastUnits == W ? load(pSet + (Registers - 1) * W)
                                        : loadPartial(pSet + (Registers - 1) * W, lastUnits * int32_t(sizeof(Unit)));
    setUnits[Registers - 1] = lastUnits;

    // The first (last) member position in a block of blockUnits units, or -1. Backward, a
    // register without a hit counts below every index.
    auto hit = [&](__m128i block, int32_t blockUnits) {
        int32_t best = Forward ? W : -1;
        for (int32_t r = 0; r < Registers; ++r) {
            int32_t index = _mm_cmpestri(set[r], setUnits[r], block, blockUnits, kMode);
            if (Forward) {
                best = index < best ? index : best;
            } else if (index != W && index > best) {
                best = index;
            }
        }
        return best == W ? -1 : best;
    };

    // Whether a whole block holds no member, by the explicit-length compare's carry flag.
    auto cleanExplicit = [&](__m128i block) {
        bool found = false;
        for (int32_t r = 0; r < Registers; ++r) found |= _mm_cmpestrc(set[r], setUnits[r], block, W, kMode) != 0;
        return !found;
    };
    // The same by the implicit-length compare, which runs at about twice the rate: its "above"
    // answer means no member and no zero unit in the block. A block with a zero unit is
    // therefore never taken as clean, and the set must hold no zero unit (each register's
    // implicit length is then its member count, the lanes after the last member being zero).
    auto cleanImplicit = [&](__m128i block) {
        bool clean = true;
        for (int32_t r = 0; r < Registers; ++r) clean &= _mm_cmpistra(set[r], block, kMode) != 0;
        return clean;
    };

    if (len < W) return hit(loadPartial(pSrc, len * int32_t(sizeof(Unit))), len);
    // Four independent compares per step keep the string-compare unit busy; a step that is not
    // clean is searched block by block with the explicit compare, and the scan goes on after it
    // when the step held only zero units. The partial block at the far end is covered by the
    // whole block that ends (starts) at the string's end (start): its units already scanned held
    // no member.
    auto scan = [&](auto clean) -> int32_t {
        if (Forward) {
            int32_t i = 0;
            for (; i + 4 * W <= len; i += 4 * W) {
                if (clean(load(pSrc + i)) & clean(load(pSrc + i + W)) & clean(load(pSrc + i + 2 * W)) &
                    clean(load(pSrc + i + 3 * W)))
                    continue;
                for (int32_t k = 0; k < 4 * W; k += W)
                    if (int32_t index = hit(load(pSrc + i + k), W); index >= 0) return i + k + index;
            }
            for (; i + W <= len; i += W)
                if (int32_t index = hit(load(pSrc + i), W); index >= 0) return i + index;
            if (i < len)
                if (int32_t index = hit(load(pSrc + len - W), W); index >= 0) return len - W + index;
        } else {
            int32_t end = len;
            for (; end >= 4 * W; end -= 4 * W) {
                if (clean(load(pSrc + end - W)) & clean(load(pSrc + end - 2 * W)) & clean(load(pSrc + end - 3 * W)) &
                    clean(load(pSrc + end - 4 * W)))
                    continue;
                for (int32_t k = W; k <= 4 * W; k += W)
                    if (int32_t index = hit(load(pSrc + end - k), W); index >= 0) return end - k + index;
            }
            for (; end >= W; end -= W)
                if (int32_t index = hit(load(pSrc + end - W), W); index >= 0) return end - W + index;
            if (end > 0) return hit(load(pSrc), W);
        }
        return -1;
    };

    // A zero member rules the implicit compare out.
    bool zeroMember = false;
    for (int32_t r = 0; r < Registers; ++r) {
        const __m128i zero = sizeof(Unit) == 1 ? _mm_cmpeq_epi8(set[r], _mm_setzero_si128())
                                               : _mm_cmpeq_epi16(set[r], _mm_setzero_si128());
        const uint32_t lanes = (1u << (setUnits[r] * sizeof(Unit))) - 1;
        zeroMember |= (static_cast<uint32_t>(_mm_movemask_epi8(zero)) & lanes) != 0;
    }
    return zeroMember ? scan(cleanExplicit) : scan(cleanImplicit);
}

template <typename Unit, bool Forward>
int32_t dispatch(const Unit* pSrc, int32_t len, const Unit* pSet, int32_t setLen) {
    constexpr int32_t W = 16 / sizeof(Unit);
    switch ((setLen + W - 1) / W) {
        case 1: return stringCompareScan<Unit, 1, Forward>(pSrc, len, pSet, setLen);
        case 2: return stringCompareScan<Unit, 2, Forward>(pSrc, len, pSet, setLen);
        case 3: return stringCompareScan<Unit, 3, Forward>(pSrc, len, pSet, setLen);
        case 4: return stringCompareScan<Unit, 4, Forward>(pSrc, len, pSet, setLen);
        default: return stringCompareScan<Unit, 5, Forward>(pSrc, len, pSet, setLen);
    }
}

// Byte sets of up to 16 members in which at most two members share their low (or their high)
// four bits: a shuffle looks up, per string byte, the one or two members it could be, and a
// compare tells whether it is one. Each table lane that holds no member holds a byte whose
// nibble differs from the lane's, which no string byte can equal.
struct NibbleTables {
    __m128i t0, t1;
    bool high;  // indexed by the high nibble
    bool two;   // t1 holds members too
};

// Fills the tables, or answers false when some nibble has three or more distinct members.
inline bool buildNibbleTables(const uint8_t* pSet, int32_t setLen, bool high, NibbleTables* out) {
    alignas(16) uint8_t t[2][16];
    for (int i = 0; i < 16; ++i) t[0][i] = t[1][i] = static_cast<uint8_t>(high ? (i ^ 1) << 4 : i ^ 1);
    unsigned used0 = 0, used1 = 0;
    for (int32_t k = 0; k < setLen; ++k) {
        const uint8_t m = pSet[k];
        const unsigned nibble = high ? m >> 4 : m & 15u, bit = 1u << nibble;
        if (!(used0 & bit)) {
            used0 |= bit;
            t[0][nibble] = m;
        } else if (t[0][nibble] != m && !(used1 & bit)) {
            used1 |= bit;
            t[1][nibble] = m;
        } else if (t[0][nibble] != m && t[1][nibble] != m) {
            return false;
        }
    }
    out->t0 = load(t[0]);
    out->t1 = load(t[1]);
    out->high = high;
    out->two = used1 != 0;
    return true;
}

// The members among 16 string bytes, one byte lane each.
template <bool High, bool Two>
inline __m128i nibbleMembers(__m128i block, const NibbleTables& tables) {
    const __m128i nibble = High ? _mm_and_si128(_mm_srli_epi16(block, 4), _mm_set1_epi8(15))
                                : _mm_and_si128(block, _mm_set1_epi8(15));
    const __m128i first = _mm_cmpeq_epi8(_mm_shuffle_epi8(tables.t0, nibble), block);
    return Two ? _mm_or_si128(first, _mm_cmpeq_epi8(_mm_shuffle_epi8(tables.t1, nibble), block)) : first;
}

// len >= 16. Four blocks per step with one branch; the partial block at the far end is covered
// by the whole block that ends (starts) at the string's end (start), as above.
template <bool Forward, bool High, bool Two>
int32_t nibbleScan(const uint8_t* pSrc, int32_t len, const NibbleTables& tables) {
    auto members = [&](int32_t at) { return nibbleMembers<High, Two>(load(pSrc + at), tables); };
    auto mask = [&](int32_t at) { return static_cast<unsigned>(_mm_movemask_epi8(members(at))); };
    if (Forward) {
        int32_t i = 0;
        for (; i + 64 <= len; i += 64) {
            const __m128i h0 = members(i), h1 = members(i + 16), h2 = members(i + 32), h3 = members(i + 48);
            if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) == 0) continue;
            const uint64_t all = uint64_t(unsigned(_mm_movemask_epi8(h0))) | uint64_t(unsigned(_mm_movemask_epi8(h1))) << 16 |
                                 uint64_t(unsigned(_mm_movemask_epi8(h2))) << 32 | uint64_t(unsigned(_mm_movemask_epi8(h3))) << 48;
            return i + __builtin_ctzll(all);
        }
        for (; i + 16 <= len; i += 16)
            if (const unsigned m = mask(i)) return i + __builtin_ctz(m);
        if (i < len)
            if (const unsigned m = mask(len - 16)) return len - 16 + __builtin_ctz(m);
    } else {
        int32_t end = len;
        for (; end >= 64; end -= 64) {
            const __m128i h0 = members(end - 64), h1 = members(end - 48), h2 = members(end - 32), h3 = members(end - 16);
            if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) == 0) continue;
            const uint64_t all = uint64_t(unsigned(_mm_movemask_epi8(h0))) | uint64_t(unsigned(_mm_movemask_epi8(h1))) << 16 |
                                 uint64_t(unsigned(_mm_movemask_epi8(h2))) << 32 | uint64_t(unsigned(_mm_movemask_epi8(h3))) << 48;
            return end - 64 + 63 - __builtin_clzll(all);
        }
        for (; end >= 16; end -= 16)
            if (const unsigned m = mask(end - 16)) return end - 16 + 31 - __builtin_clz(m);
        if (end > 0)
            if (const unsigned m = mask(0)) return 31 - __builtin_clz(m);
    }
    return -1;
}

template <bool Forward>
int32_t smallByteSet(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen) {
    NibbleTables tables;
    if (len >= 16 && (buildNibbleTables(pSet, setLen, false, &tables) || buildNibbleTables(pSet, setLen, true, &tables))) {
        if (tables.high)
            return tables.two ? nibbleScan<Forward, true, true>(pSrc, len, tables) : nibbleScan<Forward, true, false>(pSrc, len, tables);
        return tables.two ? nibbleScan<Forward, false, true>(pSrc, len, tables) : nibbleScan<Forward, false, false>(pSrc, len, tables);
    }
    return dispatch<uint8_t, Forward>(pSrc, len, pSet, setLen);
}

// Short strings (1 to 64 bytes) with sets of 1 to 16 bytes: the string compare's mask form, one
// compare per block. The implicit-length form is taken unless the set or the string holds a zero
// byte (it would end the set or the block there); the explicit one answers for every byte.
inline uint64_t shortStringCompareBits(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen) {
    constexpr int kMode = _SIDD_UBYTE_OPS | _SIDD_CMP_EQUAL_ANY | _SIDD_BIT_MASK;
    const __m128i set = shortset::loadRun(pSet, setLen);
    const __m128i zero = _mm_setzero_si128();
    auto explicitMask = [&](__m128i x, int32_t units) {
        return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_cmpestrm(set, setLen, x, units, kMode))) & 0xFFFFu;
    };
    if (len < 16) return explicitMask(shortset::loadRun(pSrc, len), len);
    const uint32_t setLanes = setLen == 16 ? 0xFFFFu : (1u << setLen) - 1;
    if ((static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(set, zero))) & setLanes) == 0) {
        // The string's least byte, to learn whether it holds a zero byte.
        __m128i least = _mm_set1_epi8(-1);
        const uint64_t bits = shortset::memberBits(pSrc, len, [&](__m128i x) {
            least = _mm_min_epu8(least, x);
            return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_cmpistrm(set, x, kMode))) & 0xFFFFu;
        });
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(least, zero)) == 0) return bits;
    }
    return shortset::memberBits(pSrc, len, [&](__m128i x) { return explicitMask(x, 16); });
}

}  // namespace

int32_t findCAny_8u_sse42_short(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen) {
    return shortset::firstOf(shortStringCompareBits(pSrc, len, pSet, setLen));
}
int32_t findRevCAny_8u_sse42_short(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen) {
    return shortset::lastOf(shortStringCompareBits(pSrc, len, pSet, setLen));
}

// A single member is the single-unit search; byte sets of up to 16 members take the nibble
// lookup when their members allow it, and sets above one register go to the flag table, which
// beats four and five string compares per block. Every kernel gives the same result.
int32_t findCAny_8u_sse42(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen) {
    if (setLen == 1) return findC_8u(pSrc, len, pSet[0]);
    if (setLen > 16) return findCAny_8u_base(pSrc, len, pSet, setLen);
    return smallByteSet<true>(pSrc, len, pSet, setLen);
}
int32_t findRevCAny_8u_sse42(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen) {
    if (setLen == 1) return findRevC_8u(pSrc, len, pSet[0]);
    if (setLen > 16) return findRevCAny_8u_base(pSrc, len, pSet, setLen);
    return smallByteSet<false>(pSrc, len, pSet, setLen);
}
namespace {

// 16-bit sets of kHashMinMembers to kHashMaxMembers members on strings of at least kHashMinLen
// units: three bits of each unit, at some shift, pick one of eight buckets, and a shuffle per
// table fetches the bucket's member of that table, which one compare tests. One to three tables
// hold up to three members per bucket; a slot that holds no member holds a unit of another
// bucket, which no unit of its own bucket can equal. Five or six instructions per block and two
// more per table, against two per member for the broadcast compares and two string compares per
// eight members; the tables cost too much for shorter strings.
constexpr int32_t kHashMinMembers = 4;
constexpr int32_t kHashMaxMembers = 24;
constexpr int32_t kHashMaxTables = 3;
constexpr int32_t kHashMinLen = 512;

struct UnitHash {
    __m128i table[kHashMaxTables];
    __m128i shift;  // the bucket bits' shift count, for _mm_srl_epi16
    int32_t shiftCount;
    int32_t tables;
};

// The shift of the first hash, in order of shifts, whose fullest bucket holds at most `depth`
// distinct members, with slots[j][b] the bucket's members; -1 when there is none. A trial ends
// at the first bucket it overfills.
inline int32_t findShift(const uint16_t* pSet, int32_t setLen, int32_t depth, uint16_t (*slots)[8]) {
    for (int32_t shift = 0; shift <= 13; ++shift) {
        uint8_t count[8] = {};
        bool fits = true;
        for (int32_t k = 0; k < setLen && fits; ++k) {
            const uint16_t m = loadUnit(pSet + k);
            const unsigned b = (m >> shift) & 7u;
            int32_t j = 0;
            while (j < count[b] && slots[j][b] != m) ++j;
            if (j < count[b]) continue;  // a repeated member
            if (count[b] == depth) fits = false;
            else slots[count[b]++][b] = m;
        }
        if (!fits) continue;
        for (unsigned b = 0; b < 8; ++b)
            for (int32_t j = count[b]; j < depth; ++j) slots[j][b] = static_cast<uint16_t>((b ^ 1u) << shift);
        return shift;
    }
    return -1;
}

// Fills the fewest tables the set allows, or answers false.
inline bool buildUnitHash(const uint16_t* pSet, int32_t setLen, UnitHash* out) {
    alignas(16) uint16_t slots[kHashMaxTables][8];
    for (int32_t depth = (setLen + 7) / 8; depth <= kHashMaxTables; ++depth) {
        const int32_t shift = findShift(pSet, setLen, depth, slots);
        if (shift < 0) continue;
        for (int32_t t = 0; t < depth; ++t) out->table[t] = load(slots[t]);
        out->shift = _mm_cvtsi32_si128(shift);
        out->shiftCount = shift;
        out->tables = depth;
        return true;
    }
    return false;
}

// The member lanes among the 8 units of a block. Bucket b becomes the shuffle index 2b in the
// low byte and 2b + 1 in the high one: (b + 128) * 0x0202 = 0x0202 b + 0x10100, which is
// 0x0202 b + 0x0100 in 16 bits. `mul` holds 0x0202 in every lane, in a register the compiler
// does not see into, so that the multiply stays one instruction.
template <int32_t Tables, bool Shifted>
OZM_ALWAYS_INLINE __m128i hashMembers(__m128i x, const UnitHash& h, __m128i mul) {
    const __m128i bits = Shifted ? _mm_srl_epi16(x, h.shift) : x;
    const __m128i index = _mm_mullo_epi16(_mm_or_si128(_mm_and_si128(bits, _mm_set1_epi16(7)), _mm_set1_epi16(128)), mul);
    __m128i hits = _mm_cmpeq_epi16(_mm_shuffle_epi8(h.table[0], index), x);
    if (Tables > 1) hits = _mm_or_si128(hits, _mm_cmpeq_epi16(_mm_shuffle_epi8(h.table[1], index), x));
    if (Tables > 2) hits = _mm_or_si128(hits, _mm_cmpeq_epi16(_mm_shuffle_epi8(h.table[2], index), x));
    return hits;
}

// len >= 8. Four blocks per step with one branch; the partial block at the far end is covered
// by the whole block that ends (starts) at the string's end (start), whose units already
// scanned hold no member.
template <bool Forward, int32_t Tables, bool Shifted>
__attribute__((noinline, aligned(64))) int32_t hashScan(const uint16_t* pSrc, int32_t len, const UnitHash& h) {
    __m128i mul = _mm_set1_epi16(0x0202);
    __asm__("" : "+x"(mul));
    auto members = [&](int32_t at) { return hashMembers<Tables, Shifted>(load(pSrc + at), h, mul); };
    auto mask = [&](int32_t at) { return static_cast<unsigned>(_mm_movemask_epi8(members(at))); };
    auto all = [](__m128i h0, __m128i h1, __m128i h2, __m128i h3) {
        return uint64_t(unsigned(_mm_movemask_epi8(h0))) | uint64_t(unsigned(_mm_movemask_epi8(h1))) << 16 |
               uint64_t(unsigned(_mm_movemask_epi8(h2))) << 32 | uint64_t(unsigned(_mm_movemask_epi8(h3))) << 48;
    };
    if (Forward) {
        int32_t i = 0;
        for (; i + 32 <= len; i += 32) {
            const __m128i h0 = members(i), h1 = members(i + 8), h2 = members(i + 16), h3 = members(i + 24);
            if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) == 0) continue;
            return i + (__builtin_ctzll(all(h0, h1, h2, h3)) >> 1);
        }
        for (; i + 8 <= len; i += 8)
            if (const unsigned m = mask(i)) return i + (__builtin_ctz(m) >> 1);
        if (i < len)
            if (const unsigned m = mask(len - 8)) return len - 8 + (__builtin_ctz(m) >> 1);
    } else {
        int32_t end = len;
        for (; end >= 32; end -= 32) {
            const __m128i h0 = members(end - 32), h1 = members(end - 24), h2 = members(end - 16), h3 = members(end - 8);
            if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) == 0) continue;
            return end - 32 + ((63 - __builtin_clzll(all(h0, h1, h2, h3))) >> 1);
        }
        for (; end >= 8; end -= 8)
            if (const unsigned m = mask(end - 8)) return end - 8 + ((31 - __builtin_clz(m)) >> 1);
        if (end > 0)
            if (const unsigned m = mask(0)) return (31 - __builtin_clz(m)) >> 1;
    }
    return -1;
}

template <bool Forward, bool Shifted>
int32_t hashed16u(const uint16_t* pSrc, int32_t len, const UnitHash& h) {
    switch (h.tables) {
        case 1: return hashScan<Forward, 1, Shifted>(pSrc, len, h);
        case 2: return hashScan<Forward, 2, Shifted>(pSrc, len, h);
        default: return hashScan<Forward, 3, Shifted>(pSrc, len, h);
    }
}

// The hash kernel's answer in *pIndex, or false when it does not take the string and set.
template <bool Forward>
inline bool tryHashed16u(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen, int32_t* pIndex) {
    if (len < kHashMinLen || setLen < kHashMinMembers || setLen > kHashMaxMembers) return false;
    UnitHash h;
    if (!buildUnitHash(pSet, setLen, &h)) return false;
    *pIndex = h.shiftCount == 0 ? hashed16u<Forward, false>(pSrc, len, h) : hashed16u<Forward, true>(pSrc, len, h);
    return true;
}

}  // namespace

// 16-bit sets of up to kBroadcastMax16u members that the hash does not take: the baseline
// kernel's broadcast compares beat the string compare, which takes only eight units per
// instruction.
constexpr int32_t kBroadcastMax16u = 9;

int32_t findCAny_16u_sse42(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen) {
    if (setLen == 1) return findC_16u(pSrc, len, loadUnit(pSet));
    if (int32_t index; tryHashed16u<true>(pSrc, len, pSet, setLen, &index)) return index;
    if (setLen <= kBroadcastMax16u) return findCAny_16u_base(pSrc, len, pSet, setLen);
    return dispatch<uint16_t, true>(pSrc, len, pSet, setLen);
}
int32_t findRevCAny_16u_sse42(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen) {
    if (setLen == 1) return findRevC_16u(pSrc, len, loadUnit(pSet));
    if (int32_t index; tryHashed16u<false>(pSrc, len, pSet, setLen, &index)) return index;
    if (setLen <= kBroadcastMax16u) return findRevCAny_16u_base(pSrc, len, pSet, setLen);
    return dispatch<uint16_t, false>(pSrc, len, pSet, setLen);
}

}  // namespace ozm
