// AVX-512 (F, BW, VL) set membership and the block scans built on it, shared by the set search
// and the set trims (only files compiled for the AVX-512 level include this). A matcher answers,
// for 64 bytes of the string, a mask with one bit per unit that belongs to the set (64 for bytes,
// 32 for 16-bit units). Partial blocks are read with masked loads, which touch no byte outside
// the string, and their lanes past the string are masked off the answer.
#pragma once

#include <immintrin.h>
#include <stdint.h>

#include <type_traits>

#include "frame/units.h"
#include "search/byte_set_tables.h"

// The scans and the set dispatch are inlined into each kernel: a search of a short string would
// otherwise spend much of its time in calls.
#define OZM_SCAN_INLINE inline __attribute__((always_inline))

namespace ozm {
namespace avx512 {

template <typename Unit>
constexpr int32_t kLanes = 64 / int32_t(sizeof(Unit));

inline __m512i load(const void* p) { return _mm512_loadu_si512(p); }
inline __m512i table(const uint8_t* p16) {
    // The zero-masked form: the plain one trips a false uninitialised-value warning in GCC 12.
    return _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p16)));
}
// The low `units` bits.
inline uint64_t lowBits(int32_t units) { return units >= 64 ? ~0ull : (1ull << units) - 1; }

// The first `units` units of p, fewer than a block; the other lanes are zero.
inline __m512i loadPart(const uint8_t* p, int32_t units) { return _mm512_maskz_loadu_epi8(lowBits(units), p); }
inline __m512i loadPart(const uint16_t* p, int32_t units) {
    return _mm512_maskz_loadu_epi16(static_cast<__mmask32>(lowBits(units)), p);
}

// The largest set, and the most units times members, that a string is compared with member by
// member.
constexpr int32_t kBroadcastMaxMembers = 16;
constexpr int64_t kBroadcastMaxWork = 4096;

// Byte members compared for equality: up to three from the tables, or a short string's small
// set as it is (a set of fewer than Members repeats its last member, which changes no answer).
template <int32_t Members>
struct ByteBroadcast {
    __m512i member[Members];
    ByteBroadcast(const uint8_t* members, int32_t count) {
        for (int32_t k = 0; k < Members; ++k)
            member[k] = _mm512_set1_epi8(static_cast<char>(members[k < count ? k : count - 1]));
    }
    // Independent compares whose masks are combined in general registers: a chain of masked
    // compares would wait for each compare's latency in turn.
    uint64_t mask(__m512i x) const {
        uint64_t hits = _mm512_cmpeq_epi8_mask(x, member[0]);
        for (int32_t k = 1; k < Members; ++k) hits |= _mm512_cmpeq_epi8_mask(x, member[k]);
        return hits;
    }
};

struct ByteClasses {
    __m512i byLow, byHigh;
    explicit ByteClasses(const ByteSetTables& t) : byLow(table(t.byLow)), byHigh(table(t.byHigh)) {}
    uint64_t mask(__m512i x) const {
        const __m512i nibble = _mm512_set1_epi8(15);
        const __m512i low = _mm512_and_si512(x, nibble);
        const __m512i high = _mm512_and_si512(_mm512_srli_epi16(x, 4), nibble);
        return _mm512_test_epi8_mask(_mm512_shuffle_epi8(byLow, low), _mm512_shuffle_epi8(byHigh, high));
    }
};

struct ByteBitmap {
    __m512i low, high, bit;
    explicit ByteBitmap(const ByteSetTables& t) : low(table(t.byLow)), high(table(t.byHigh)) {
        bit = _mm512_set1_epi64(static_cast<long long>(0x8040201008040201ull));
    }
    uint64_t mask(__m512i x) const {
        const __m512i nibble = _mm512_set1_epi8(15);
        const __m512i lowNibble = _mm512_and_si512(x, nibble);
        const __m512i highNibble = _mm512_and_si512(_mm512_srli_epi16(x, 4), nibble);
        // The column of the byte's high nibble, from the table of its low nibble's half.
        const __mmask64 upperHalf = _mm512_test_epi8_mask(x, _mm512_set1_epi8(8));
        const __m512i column =
            _mm512_mask_shuffle_epi8(_mm512_shuffle_epi8(low, highNibble), upperHalf, high, highNibble);
        return _mm512_test_epi8_mask(column, _mm512_shuffle_epi8(bit, lowNibble));
    }
};

// 16-bit members held in registers (sets of up to sixteen units); a set of fewer than Members
// units repeats its last one, which changes no answer.
constexpr int32_t kUnitBroadcastMaxMembers = 16;

template <int32_t Members>
struct UnitBroadcast {
    __m512i member[Members];
    UnitBroadcast(const uint16_t* pSet, int32_t setLen) {
        for (int32_t k = 0; k < Members; ++k)
            member[k] = _mm512_set1_epi16(static_cast<short>(loadUnit(pSet + (k < setLen ? k : setLen - 1))));
    }
    uint64_t mask(__m512i x) const {
        uint32_t hits = _mm512_cmpeq_epi16_mask(x, member[0]);
        for (int32_t k = 1; k < Members; ++k) hits |= _mm512_cmpeq_epi16_mask(x, member[k]);
        return hits;
    }
};

// Larger 16-bit sets: every member broadcast afresh and compared with the blocks of a step, so
// that one broadcast serves four blocks.
struct UnitLoop {
    static constexpr bool kOwnStep = true;
    const uint16_t* pSet;
    int32_t setLen;
    template <int32_t N>
    void masks(const uint16_t* p, uint64_t (&out)[N]) const {
        __m512i block[N];
        uint32_t hits[N];
        for (int32_t b = 0; b < N; ++b) {
            block[b] = load(p + 32 * b);
            hits[b] = 0;
        }
        for (int32_t k = 0; k < setLen; ++k) {
            const __m512i member = _mm512_set1_epi16(static_cast<short>(loadUnit(pSet + k)));
            for (int32_t b = 0; b < N; ++b) hits[b] |= _mm512_cmpeq_epi16_mask(block[b], member);
        }
        for (int32_t b = 0; b < N; ++b) out[b] = hits[b];
    }
    uint64_t mask(__m512i x) const {
        uint32_t hits = 0;
        for (int32_t k = 0; k < setLen; ++k)
            hits |= _mm512_cmpeq_epi16_mask(x, _mm512_set1_epi16(static_cast<short>(loadUnit(pSet + k))));
        return hits;
    }
};

template <typename Matcher, typename = void>
struct HasOwnStep : std::false_type {};
template <typename Matcher>
struct HasOwnStep<Matcher, std::void_t<decltype(Matcher::kOwnStep)>> : std::true_type {};

// The masks of N consecutive whole blocks.
template <int32_t N, typename Unit, typename Matcher>
inline void stepMasks(const Matcher& m, const Unit* p, uint64_t (&out)[N]) {
    if constexpr (HasOwnStep<Matcher>::value) {
        m.template masks<N>(p, out);
    } else {
        for (int32_t b = 0; b < N; ++b) out[b] = m.mask(load(p + kLanes<Unit> * b));
    }
}

// How many steps ahead the backward scans ask for their data.
constexpr int32_t kPrefetchSteps = 8;

inline int32_t lowest(uint64_t k) { return __builtin_ctzll(k); }
inline int32_t highest(uint64_t k) { return 63 - __builtin_clzll(k); }

// The index of the first (Forward) or last marked unit of p[0 .. len-1], or -1; a unit is marked
// when the matcher says member (Invert false) or non-member (Invert true). len >= 1.
template <bool Forward, bool Invert, typename Unit, typename Matcher>
OZM_SCAN_INLINE int32_t scanUnits(const Unit* p, int32_t len, const Matcher& m) {
    constexpr int32_t W = kLanes<Unit>;
    constexpr uint64_t kBlock = W == 64 ? ~0ull : (1ull << W) - 1;
    auto marks = [](uint64_t members) { return (Invert ? ~members : members) & kBlock; };
    auto partial = [&](const Unit* q, int32_t units) { return marks(m.mask(loadPart(q, units))) & lowBits(units); };
    if (Forward) {
        int32_t i = 0;
        if (len >= 8 * W) {
            // A long string: its first block, then steps from the first 64-byte boundary after
            // its start (inside that block, whose units are known unmarked), so that no load of
            // the steps straddles two cache lines. A 16-bit string at an odd address has no such
            // boundary and goes on unaligned.
            if (const uint64_t k = marks(m.mask(load(p)))) return lowest(k);
            const uintptr_t addr = reinterpret_cast<uintptr_t>(p);
            i = addr % sizeof(Unit) == 0 ? static_cast<int32_t>((64 - (addr & 63)) / sizeof(Unit)) : W;
        }
        for (; i + 4 * W <= len; i += 4 * W) {
            uint64_t k[4];
            stepMasks<4>(m, p + i, k);
            for (uint64_t& x : k) x = marks(x);
            if ((k[0] | k[1] | k[2] | k[3]) == 0) continue;
            int32_t b = 0;
            while (k[b] == 0) ++b;
            return i + b * W + lowest(k[b]);
        }
        for (; i + W <= len; i += W)
            if (const uint64_t k = marks(m.mask(load(p + i)))) return i + lowest(k);
        if (i < len)
            if (const uint64_t k = partial(p + i, len - i)) return i + lowest(k);
    } else {
        int32_t end = len;
        if (len >= 8 * W) {
            // The mirror image: the last block, then steps down from the last 64-byte boundary
            // before the end.
            if (const uint64_t k = marks(m.mask(load(p + len - W)))) return len - W + highest(k);
            const uintptr_t addr = reinterpret_cast<uintptr_t>(p + len);
            end = addr % sizeof(Unit) == 0 ? len - static_cast<int32_t>((((addr - 1) & 63) + 1) / sizeof(Unit)) : len - W;
        }
        for (; end >= 4 * W; end -= 4 * W) {
            // Descending streams are fetched ahead less eagerly than ascending ones: ask for the
            // step kPrefetchSteps ahead while it lies inside the string.
            if (end >= (kPrefetchSteps + 1) * 4 * W)
                _mm_prefetch(reinterpret_cast<const char*>(p + end - (kPrefetchSteps + 1) * 4 * W), _MM_HINT_T0);
            uint64_t k[4];
            stepMasks<4>(m, p + end - 4 * W, k);
            for (uint64_t& x : k) x = marks(x);
            if ((k[0] | k[1] | k[2] | k[3]) == 0) continue;
            int32_t b = 3;
            while (k[b] == 0) --b;
            return end - 4 * W + b * W + highest(k[b]);
        }
        for (; end >= W; end -= W)
            if (const uint64_t k = marks(m.mask(load(p + end - W)))) return end - W + highest(k);
        if (end > 0)
            if (const uint64_t k = partial(p, end)) return highest(k);
    }
    return -1;
}

#include "search/set_dispatch-inl.h"

}  // namespace avx512
}  // namespace ozm
