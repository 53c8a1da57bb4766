// Byte-set search in strings of at most 64 bytes, for the exports' short path: the string is read
// as at most four 16-byte blocks (the first, the one that ends at its end, and those at 16 and 32
// bytes in between when it reaches past them), each block answers a 16-bit mask of its members,
// and the masks, shifted to their blocks' offsets, merge into one mask of the string's bytes, so
// that the first and the last member come from one bit scan. A run shorter than 16 bytes (the
// whole of a short string, or a set) is gathered into a register from two overlapping loads
// inside it, without the store and reload of a copy, whose wide reload would wait for the narrow
// stores. Nothing outside the string or the set is read. The functions are static: each file
// compiles its own copy for its own instruction set.
#pragma once

#include <stdint.h>

#if OZM_X86
#include <emmintrin.h>
#include <string.h>

namespace ozm {
namespace shortset {

constexpr int32_t kMaxBytes = 64;

// Bytes p[0 .. n-1] in lanes 0 .. n-1 and zero above, 1 <= n <= 16.
static inline __m128i loadRun(const uint8_t* p, int32_t n) {
    if (n >= 16) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    uint64_t low, high = 0;
    if (n >= 8) {
        memcpy(&low, p, 8);
        memcpy(&high, p + n - 8, 8);
        high = n == 8 ? 0 : high >> (8 * (16 - n));
    } else if (n >= 4) {
        uint32_t head, tail;
        memcpy(&head, p, 4);
        memcpy(&tail, p + n - 4, 4);
        low = head | (uint64_t(tail) >> (8 * (8 - n))) << 32;
    } else {
        // p[n / 2] is p[1] for two and three bytes: every lane holds the byte of its position.
        low = p[0] | uint32_t(p[n / 2]) << 8 | uint32_t(p[n - 1]) << 16;
        low &= (1u << (8 * n)) - 1;
    }
    return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

// The member bits of the string's bytes, 1 <= len <= 64; blockMask(x) gives the 16-bit member
// mask of one block, in which lanes past the string may be set.
template <typename BlockMask>
static inline uint64_t memberBits(const uint8_t* p, int32_t len, BlockMask blockMask) {
    if (len < 16) return blockMask(loadRun(p, len)) & ((1u << len) - 1);
    auto at = [&](int32_t offset) {
        return uint64_t(blockMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + offset))));
    };
    uint64_t bits = at(0) | at(len - 16) << (len - 16);
    if (len > 32) bits |= at(16) << 16;
    if (len > 48) bits |= at(32) << 32;
    return bits;
}

static inline int32_t firstOf(uint64_t bits) { return bits != 0 ? __builtin_ctzll(bits) : -1; }
static inline int32_t lastOf(uint64_t bits) { return bits != 0 ? 63 - __builtin_clzll(bits) : -1; }

// Sets of 2 to 4 bytes compared member by member (a set of fewer repeats its last member). The
// members are spread from one load of the set: each pair of bytes doubled into words, then the
// member's word into every lane.
static inline uint64_t broadcastBits(const uint8_t* p, int32_t len, const uint8_t* pSet, int32_t setLen) {
    uint32_t members;
    if (setLen == 4) {
        memcpy(&members, pSet, 4);
    } else {
        members = pSet[0] | uint32_t(pSet[1]) << 8 | uint32_t(pSet[setLen - 1]) << 16 | uint32_t(pSet[setLen - 1]) << 24;
    }
    const __m128i words = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(members)), _mm_cvtsi32_si128(static_cast<int>(members)));
    const __m128i m0 = _mm_shuffle_epi32(_mm_shufflelo_epi16(words, 0x00), 0);
    const __m128i m1 = _mm_shuffle_epi32(_mm_shufflelo_epi16(words, 0x55), 0);
    const __m128i m2 = _mm_shuffle_epi32(_mm_shufflelo_epi16(words, 0xAA), 0);
    const __m128i m3 = _mm_shuffle_epi32(_mm_shufflelo_epi16(words, 0xFF), 0);
    return memberBits(p, len, [&](__m128i x) {
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, m0), _mm_cmpeq_epi8(x, m1)),
                                          _mm_or_si128(_mm_cmpeq_epi8(x, m2), _mm_cmpeq_epi8(x, m3)));
        return static_cast<uint32_t>(_mm_movemask_epi8(hits));
    });
}

// Largest set the broadcast form takes.
constexpr int32_t kBroadcastMaxMembers = 4;

}  // namespace shortset
}  // namespace ozm
#endif
