// Single-unit search in strings of at most 64 bytes, inlined where it is used: the exports take it
// for short strings without asking for the kernel level, and the 128-bit kernels use it too.
//
// A string of 16 to 32 bytes is read as two 16-byte blocks, the first and the one that ends at its
// end; 33 to 64 bytes as two 32-byte halves of two blocks each, the second ending at the end. The
// comparison masks are shifted to their blocks' offsets and merged into one mask of the string's
// bytes (a byte read twice sets its bit twice), so that the first and last match come from one
// bit scan. 4 to 15 bytes take two overlapping 8- or 4-byte loads, whose lanes beyond the loaded
// bytes are masked off (they are zero and would match a zero unit); 1 to 3 bytes are tested at
// their first, middle and last position. Every load lies inside the string. The functions are
// static: each kernel file compiles its own copy for its own instruction set, and no copy can
// stand in for another's at link time.
#pragma once

#include <stdint.h>

#include "frame/units.h"

#if OZM_X86
#include <emmintrin.h>
#include <string.h>

namespace ozm {
namespace shortscan {

constexpr int32_t kMaxBytes = 64;

static inline uint64_t bits(__m128i c) { return static_cast<uint32_t>(_mm_movemask_epi8(c)); }
static inline __m128i load4(const uint8_t* p) {
    int32_t w;
    memcpy(&w, p, 4);
    return _mm_cvtsi32_si128(w);
}

// The unit in every lane: one multiply spreads it over a 32-bit lane, one shuffle over the
// register.
template <typename Unit>
static inline __m128i splat(Unit ch) {
    const uint32_t lane = static_cast<uint32_t>(ch) * (sizeof(Unit) == 1 ? 0x01010101u : 0x00010001u);
    return _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(lane)), 0);
}

// Bit j set where byte j of the string is a byte of a matching unit (both bytes of a 16-bit one).
// bytes is 4 to 64.
template <typename Unit>
static inline uint64_t matchBits(const uint8_t* b, int32_t bytes, Unit ch) {
    const __m128i v = splat(ch);
    auto eq = [&](__m128i x) { return sizeof(Unit) == 1 ? _mm_cmpeq_epi8(x, v) : _mm_cmpeq_epi16(x, v); };
    auto block = [&](const uint8_t* p) { return bits(eq(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)))); };
    if (bytes >= 16) {
        // More than 32 bytes is the straight path (taken branches, not instructions, bound a
        // short call): two 32-byte halves, the second ending at the end, placed by one shift.
        if (__builtin_expect(bytes > 32, 1)) {
            const uint64_t low = block(b) | (block(b + 16) << 16);
            const uint64_t high = block(b + bytes - 32) | (block(b + bytes - 16) << 16);
            return low | (high << (bytes - 32));
        }
        return block(b) | (block(b + bytes - 16) << (bytes - 16));
    }
    if (bytes >= 8) {
        const uint64_t head = bits(eq(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)))) & 0xFFu;
        const uint64_t tail = bits(eq(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + bytes - 8)))) & 0xFFu;
        return head | (tail << (bytes - 8));
    }
    const uint64_t head = bits(eq(load4(b))) & 0xFu;
    const uint64_t tail = bits(eq(load4(b + bytes - 4))) & 0xFu;
    return head | (tail << (bytes - 4));
}

// True for the strings of len units that hold 16 to 64 bytes, which matchBits reads as 16-byte
// blocks. Counted in units and unsigned, so that a negative len (which wraps far above the range)
// is never among them and nothing overflows.
template <typename Unit>
static inline bool inBlocks(int32_t len) {
    constexpr uint32_t low = 16 / sizeof(Unit), span = (kMaxBytes - 16) / sizeof(Unit);
    return static_cast<uint32_t>(len) - low <= span;
}

// Index of the first (last) unit equal to ch among len units, len * sizeof(Unit) at most 64.
template <typename Unit>
static inline int32_t first(const Unit* p, int32_t len, Unit ch) {
    const int32_t bytes = len * static_cast<int32_t>(sizeof(Unit));
    if (bytes >= 4) {
        const uint64_t m = matchBits(reinterpret_cast<const uint8_t*>(p), bytes, ch);
        return m != 0 ? static_cast<int32_t>(__builtin_ctzll(m) / sizeof(Unit)) : -1;
    }
    if (len == 0) return -1;
    // One to three bytes, or one 16-bit unit: the first, middle and last position cover them.
    if (loadUnit(p) == ch) return 0;
    if (loadUnit(p + len / 2) == ch) return len / 2;
    return loadUnit(p + len - 1) == ch ? len - 1 : -1;
}

template <typename Unit>
static inline int32_t last(const Unit* p, int32_t len, Unit ch) {
    const int32_t bytes = len * static_cast<int32_t>(sizeof(Unit));
    if (bytes >= 4) {
        const uint64_t m = matchBits(reinterpret_cast<const uint8_t*>(p), bytes, ch);
        return m != 0 ? static_cast<int32_t>((63 - __builtin_clzll(m)) / sizeof(Unit)) : -1;
    }
    if (len == 0) return -1;
    if (loadUnit(p + len - 1) == ch) return len - 1;
    if (loadUnit(p + len / 2) == ch) return len / 2;
    return loadUnit(p) == ch ? 0 : -1;
}

}  // namespace shortscan
}  // namespace ozm
#endif
