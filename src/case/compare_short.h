// Compare and equality of at most 64 bytes, inlined into the exports: such short calls run here at
// every level, without asking for the kernel level, whose query and kernel call would cost more
// than the comparison itself.
//
// 16 to 32 bytes are read as two 16-byte blocks, the first and the one that ends at the end; 33 to
// 64 bytes as two 32-byte halves of two blocks each, the second ending at the end. For the first
// difference the blocks' inequality masks are shifted to their offsets and merged into one mask
// of the string (a byte read twice gives the same bit twice), searched by one bit scan; for
// equality the blocks' lane-wise results are merged and tested once. 4 to 15 bytes take two
// overlapping 8- or 4-byte words, 1 to 3 bytes single bytes. Every load lies inside both inputs.
// The functions are static, like the shared kernel helpers: no copy built for another instruction
// set can stand in.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#if OZM_X86
#include <emmintrin.h>

#include "case/compare_result.h"

namespace ozm {
namespace shortcompare {

constexpr int32_t kMaxBytes = 64;

// True for len units of 16 to 64 bytes, which the block path reads; unsigned, so that a negative
// len (which wraps far above the range) is never among them.
template <typename Unit>
static inline bool inBlocks(int32_t len) {
    constexpr uint32_t low = 16 / sizeof(Unit), span = (kMaxBytes - 16) / sizeof(Unit);
    return static_cast<uint32_t>(len) - low <= span;
}

static inline __m128i load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
static inline __m128i eq16(const uint8_t* a, const uint8_t* b) { return _mm_cmpeq_epi8(load16(a), load16(b)); }
static inline uint64_t neqBits(const uint8_t* a, const uint8_t* b) {
    return static_cast<uint32_t>(_mm_movemask_epi8(eq16(a, b))) ^ 0xFFFFu;
}

template <typename Word>
static inline Word wordXor(const uint8_t* a, const uint8_t* b) {
    Word x, y;
    memcpy(&x, a, sizeof x);
    memcpy(&y, b, sizeof y);
    return x ^ y;
}

// The first of two overlapping words that differs, as a byte offset; the words lie at 0 and at
// n - sizeof(Word), n at most 2 * sizeof(Word).
template <typename Word>
static inline size_t firstDifferenceOfPair(const uint8_t* a, const uint8_t* b, size_t n) {
    const Word head = wordXor<Word>(a, b);
    if (head != 0) return static_cast<size_t>(__builtin_ctzll(head) >> 3);
    const Word tail = wordXor<Word>(a + n - sizeof(Word), b + n - sizeof(Word));
    return tail != 0 ? n - sizeof(Word) + static_cast<size_t>(__builtin_ctzll(tail) >> 3) : n;
}

// Offset of the first byte where a and b differ within n bytes (n at most 64), or n.
static inline size_t firstDifference(const uint8_t* a, const uint8_t* b, size_t n) {
    if (n >= 16) {
        // More than 32 bytes is the straight path (taken branches bound a short call): two 32-byte
        // halves, the second ending at the end and placed by one shift, merged into one mask of
        // the string (a byte read twice gives the same bit twice), without a branch between them.
        if (__builtin_expect(n > 32, 1)) {
            const uint64_t low = neqBits(a, b) | (neqBits(a + 16, b + 16) << 16);
            const uint64_t high = neqBits(a + n - 32, b + n - 32) | (neqBits(a + n - 16, b + n - 16) << 16);
            const uint64_t m = low | (high << (n - 32));
            return m != 0 ? static_cast<size_t>(__builtin_ctzll(m)) : n;
        }
        const uint64_t m = neqBits(a, b) | (neqBits(a + n - 16, b + n - 16) << (n - 16));
        return m != 0 ? static_cast<size_t>(__builtin_ctzll(m)) : n;
    }
    if (n >= 8) return firstDifferenceOfPair<uint64_t>(a, b, n);
    if (n >= 4) return firstDifferenceOfPair<uint32_t>(a, b, n);
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return i;
    return n;
}

// 1 when the n bytes (n at most 64) are equal, else 0.
static inline int32_t equalBytes(const uint8_t* a, const uint8_t* b, size_t n) {
    if (n >= 16) {
        __m128i e = _mm_and_si128(eq16(a, b), eq16(a + n - 16, b + n - 16));
        if (__builtin_expect(n > 32, 1))
            e = _mm_and_si128(e, _mm_and_si128(eq16(a + 16, b + 16), eq16(a + n - 32, b + n - 32)));
        return _mm_movemask_epi8(e) == 0xFFFF ? 1 : 0;
    }
    if (n >= 8) return (wordXor<uint64_t>(a, b) | wordXor<uint64_t>(a + n - 8, b + n - 8)) == 0 ? 1 : 0;
    if (n >= 4) return (wordXor<uint32_t>(a, b) | wordXor<uint32_t>(a + n - 4, b + n - 4)) == 0 ? 1 : 0;
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return 0;
    return 1;
}

using Results = ByteCompare<firstDifference>;

static inline int32_t compare(const uint8_t* a, const uint8_t* b, int32_t len) { return Results::compare8(a, b, len); }
static inline int32_t compare(const uint16_t* a, const uint16_t* b, int32_t len) {
    return Results::compare16(a, b, len);
}
static inline int32_t equal(const uint8_t* a, const uint8_t* b, int32_t len) { return equalBytes(a, b, size_t(len)); }
static inline int32_t equal(const uint16_t* a, const uint16_t* b, int32_t len) {
    return equalBytes(reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(b), size_t(len) * 2);
}

}  // namespace shortcompare
}  // namespace ozm
#endif
