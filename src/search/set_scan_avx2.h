// AVX2 set membership and the block scans built on it, shared by the set search and the set
// trims (only files compiled for the AVX2 level include this). A matcher answers, for 32 bytes
// of the string, a 32-bit mask with the bits of the bytes that belong to members (both bits of a
// 16-bit unit). The scans look for the first or last marked (or unmarked) byte; the partial
// block at the far end is covered by the whole block that ends (starts) at the string's end
// (start), whose units already scanned are known not to be answers, and a string shorter than a
// block is read as its first and last pieces of a power-of-two size, whose extra lanes are
// masked off, so nothing outside the string is read.
#pragma once

#include <immintrin.h>
#include <stdint.h>
#include <string.h>

#include <type_traits>

#include "frame/units.h"
#include "search/byte_set_tables.h"

// The scans and the set dispatch are inlined into each kernel: a search of a short string would
// otherwise spend much of its time in calls.
#define OZM_SCAN_INLINE inline __attribute__((always_inline))

namespace ozm {
namespace avx2 {

inline __m256i load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
inline __m256i table(const uint8_t* p16) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p16)));
}
inline uint32_t bits(__m256i lanes) { return static_cast<uint32_t>(_mm256_movemask_epi8(lanes)); }

// The largest set, and the most units times members, that a string is compared with member by
// member.
constexpr int32_t kBroadcastMaxMembers = 8;
constexpr int64_t kBroadcastMaxWork = 4096;

// Byte members compared for equality: up to three from the tables, or a short string's small
// set as it is (a set of fewer than Members repeats its last member, which changes no answer).
template <int32_t Members>
struct ByteBroadcast {
    __m256i member[Members];
    ByteBroadcast(const uint8_t* members, int32_t count) {
        for (int32_t k = 0; k < Members; ++k)
            member[k] = _mm256_set1_epi8(static_cast<char>(members[k < count ? k : count - 1]));
    }
    uint32_t mask(__m256i x) const {
        __m256i hits = _mm256_cmpeq_epi8(x, member[0]);
        for (int32_t k = 1; k < Members; ++k) hits = _mm256_or_si256(hits, _mm256_cmpeq_epi8(x, member[k]));
        return bits(hits);
    }
};

struct ByteClasses {
    __m256i byLow, byHigh;
    explicit ByteClasses(const ByteSetTables& t) : byLow(table(t.byLow)), byHigh(table(t.byHigh)) {}
    uint32_t mask(__m256i x) const {
        const __m256i nibble = _mm256_set1_epi8(15);
        const __m256i low = _mm256_and_si256(x, nibble);
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble);
        const __m256i shared = _mm256_and_si256(_mm256_shuffle_epi8(byLow, low), _mm256_shuffle_epi8(byHigh, high));
        return ~bits(_mm256_cmpeq_epi8(shared, _mm256_setzero_si256()));
    }
};

struct ByteBitmap {
    __m256i low, high, bit;
    explicit ByteBitmap(const ByteSetTables& t) : low(table(t.byLow)), high(table(t.byHigh)) {
        bit = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ull));
    }
    uint32_t mask(__m256i x) const {
        const __m256i nibble = _mm256_set1_epi8(15);
        const __m256i lowNibble = _mm256_and_si256(x, nibble);
        const __m256i highNibble = _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble);
        // The column of the byte's high nibble, from the table of its low nibble's half (bit 3
        // of the byte, moved to the top for the blend).
        const __m256i column = _mm256_blendv_epi8(_mm256_shuffle_epi8(low, highNibble),
                                                  _mm256_shuffle_epi8(high, highNibble), _mm256_slli_epi16(x, 4));
        const __m256i want = _mm256_shuffle_epi8(bit, lowNibble);
        return bits(_mm256_cmpeq_epi8(_mm256_and_si256(column, want), want));
    }
};

// 16-bit members held in registers (sets of up to eight units); a set of fewer than Members
// units repeats its last one, which changes no answer.
constexpr int32_t kUnitBroadcastMaxMembers = 8;

template <int32_t Members>
struct UnitBroadcast {
    __m256i member[Members];
    UnitBroadcast(const uint16_t* pSet, int32_t setLen) {
        for (int32_t k = 0; k < Members; ++k)
            member[k] = _mm256_set1_epi16(static_cast<short>(loadUnit(pSet + (k < setLen ? k : setLen - 1))));
    }
    uint32_t mask(__m256i x) const {
        __m256i hits = _mm256_cmpeq_epi16(x, member[0]);
        for (int32_t k = 1; k < Members; ++k) hits = _mm256_or_si256(hits, _mm256_cmpeq_epi16(x, member[k]));
        return bits(hits);
    }
};

// Larger 16-bit sets: every member broadcast afresh from the set and compared with the blocks
// of a step, so that one broadcast serves four blocks.
struct UnitLoop {
    static constexpr bool kOwnStep = true;
    const uint16_t* pSet;
    int32_t setLen;
    template <int32_t N>
    void masks(const uint8_t* p, uint32_t (&out)[N]) const {
        __m256i block[N], hits[N];
        for (int32_t b = 0; b < N; ++b) {
            block[b] = load(p + 32 * b);
            hits[b] = _mm256_setzero_si256();
        }
        for (int32_t k = 0; k < setLen; ++k) {
            const __m256i member = _mm256_set1_epi16(static_cast<short>(loadUnit(pSet + k)));
            for (int32_t b = 0; b < N; ++b) hits[b] = _mm256_or_si256(hits[b], _mm256_cmpeq_epi16(block[b], member));
        }
        for (int32_t b = 0; b < N; ++b) out[b] = bits(hits[b]);
    }
    uint32_t mask(__m256i x) const {
        __m256i hits = _mm256_setzero_si256();
        for (int32_t k = 0; k < setLen; ++k)
            hits =
                _mm256_or_si256(hits, _mm256_cmpeq_epi16(x, _mm256_set1_epi16(static_cast<short>(loadUnit(pSet + k)))));
        return bits(hits);
    }
};

// The masks of N consecutive blocks: a matcher's own step where it has one (UnitLoop), else
// block by block.
template <typename Matcher, typename = void>
struct HasOwnStep : std::false_type {};
template <typename Matcher>
struct HasOwnStep<Matcher, std::void_t<decltype(Matcher::kOwnStep)>> : std::true_type {};

template <int32_t N, typename Matcher>
inline void stepMasks(const Matcher& m, const uint8_t* p, uint32_t (&out)[N]) {
    if constexpr (HasOwnStep<Matcher>::value) {
        m.template masks<N>(p, out);
    } else {
        for (int32_t b = 0; b < N; ++b) out[b] = m.mask(load(p + 32 * b));
    }
}

// How many steps ahead the backward scans ask for their data.
constexpr int32_t kPrefetchSteps = 16;

// The byte index of the first (Forward) or last marked byte of p[0 .. bytes-1], or -1; a byte
// is marked when the matcher says member (Invert false) or non-member (Invert true). bytes >= 1;
// 64-bit counts, as a string of 16-bit units may hold more than 2^31 bytes.
template <bool Forward, bool Invert, int32_t UnitBytes, typename Matcher>
OZM_SCAN_INLINE int64_t scanBytes(const uint8_t* p, int64_t bytes, const Matcher& m) {
    auto marks = [](uint32_t members) { return Invert ? ~members : members; };
    if (bytes < 32) {
        // The first and the last w bytes (w the largest power of two not above the count, so
        // the two pieces cover the string) go to the two 128-bit halves by register loads: a
        // block assembled in memory by small stores and read back whole waits for the stores.
        // Even counts of 16-bit strings keep every unit on an even lane.
        const int32_t n = static_cast<int32_t>(bytes);
        const int32_t w = n >= 16 ? 16 : n >= 8 ? 8 : n >= 4 ? 4 : n >= 2 ? 2 : 1;
        const uint8_t* last = p + (n - w);
        __m128i head, tail;
        if (w == 16) {
            head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last));
        } else if (w == 8) {
            head = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
            tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(last));
        } else if (w == 4) {
            uint32_t a, b;
            memcpy(&a, p, 4);
            memcpy(&b, last, 4);
            head = _mm_cvtsi32_si128(static_cast<int>(a));
            tail = _mm_cvtsi32_si128(static_cast<int>(b));
        } else {
            uint16_t a = p[0], b = last[0];
            if (w == 2) {
                memcpy(&a, p, 2);
                memcpy(&b, last, 2);
            }
            head = _mm_cvtsi32_si128(a);
            tail = _mm_cvtsi32_si128(b);
        }
        const uint32_t all = marks(m.mask(_mm256_inserti128_si256(_mm256_castsi128_si256(head), tail, 1)));
        const uint32_t piece = (1u << w) - 1;
        const uint32_t k = (all & piece) | ((all >> 16) & piece) << (n - w);
        if (k == 0) return -1;
        return Forward ? __builtin_ctz(k) : 31 - __builtin_clz(k);
    }
    if (Forward) {
        int64_t i = 0;
        if (bytes >= 256) {
            // A long string: its first block, then steps from the first 32-byte boundary after
            // its start (inside that block, whose bytes are known unmarked), so that no load of
            // the steps straddles two cache lines. A 16-bit string at an odd address has no such
            // boundary and goes on unaligned.
            if (const uint32_t k = marks(m.mask(load(p)))) return __builtin_ctz(k);
            const uintptr_t addr = reinterpret_cast<uintptr_t>(p);
            i = addr % UnitBytes == 0 ? 32 - static_cast<int64_t>(addr & 31) : 32;
        }
        for (; i + 128 <= bytes; i += 128) {
            uint32_t k[4];
            stepMasks<4>(m, p + i, k);
            const uint64_t first = marks(k[0]) | uint64_t(marks(k[1])) << 32;
            const uint64_t second = marks(k[2]) | uint64_t(marks(k[3])) << 32;
            if ((first | second) == 0) continue;
            return first != 0 ? i + __builtin_ctzll(first) : i + 64 + __builtin_ctzll(second);
        }
        for (; i + 32 <= bytes; i += 32)
            if (const uint32_t k = marks(m.mask(load(p + i)))) return i + __builtin_ctz(k);
        if (i < bytes)
            if (const uint32_t k = marks(m.mask(load(p + bytes - 32)))) return bytes - 32 + __builtin_ctz(k);
    } else {
        int64_t end = bytes;
        if (bytes >= 256) {
            // The mirror image: the last block, then steps down from the last 32-byte boundary
            // before the end.
            if (const uint32_t k = marks(m.mask(load(p + bytes - 32)))) return bytes - 32 + 31 - __builtin_clz(k);
            const uintptr_t addr = reinterpret_cast<uintptr_t>(p + bytes);
            end = addr % UnitBytes == 0 ? bytes - static_cast<int64_t>(((addr - 1) & 31) + 1) : bytes - 32;
        }
        for (; end >= 128; end -= 128) {
            // Descending streams are fetched ahead less eagerly than ascending ones: ask for the
            // step kPrefetchSteps ahead while it lies inside the string.
            if (end >= (kPrefetchSteps + 1) * 128)
                _mm_prefetch(reinterpret_cast<const char*>(p + end - (kPrefetchSteps + 1) * 128), _MM_HINT_T0);
            uint32_t k[4];
            stepMasks<4>(m, p + end - 128, k);
            const uint64_t first = marks(k[0]) | uint64_t(marks(k[1])) << 32;
            const uint64_t second = marks(k[2]) | uint64_t(marks(k[3])) << 32;
            if ((first | second) == 0) continue;
            return second != 0 ? end - 64 + 63 - __builtin_clzll(second) : end - 128 + 63 - __builtin_clzll(first);
        }
        for (; end >= 32; end -= 32)
            if (const uint32_t k = marks(m.mask(load(p + end - 32)))) return end - 32 + 31 - __builtin_clz(k);
        if (end > 0)
            if (const uint32_t k = marks(m.mask(load(p)))) return 31 - __builtin_clz(k);
    }
    return -1;
}

// The same over units: the unit index, or -1.
template <bool Forward, bool Invert, typename Unit, typename Matcher>
inline int32_t scanUnits(const Unit* p, int32_t len, const Matcher& m) {
    const int64_t at =
        scanBytes<Forward, Invert, int32_t(sizeof(Unit))>(reinterpret_cast<const uint8_t*>(p), int64_t(len) * int64_t(sizeof(Unit)), m);
    return at < 0 ? -1 : static_cast<int32_t>(at / int64_t(sizeof(Unit)));
}

#include "search/set_dispatch-inl.h"

}  // namespace avx2
}  // namespace ozm
