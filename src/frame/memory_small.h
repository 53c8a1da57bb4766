// Copies, moves and zero fills of 1 to 64 bytes, inlined into the x86 primitives at every level: two
// or four overlapping blocks of 16, 8, 4, 2 or 1 bytes, one from the start and one ending at the
// end (and the two between them above 32 bytes). Every block is loaded before any is stored, so
// a move is right for any overlap. The functions are static: each file that includes this header
// compiles its own copy for its own instruction set.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#if OZM_X86
#include <emmintrin.h>

namespace ozm {
namespace small {

constexpr size_t kMaxBytes = 64;

template <typename Word>
static inline void movePair(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
    Word head, tail;
    memcpy(&head, pSrc, sizeof head);
    memcpy(&tail, pSrc + len - sizeof tail, sizeof tail);
    memcpy(pDst, &head, sizeof head);
    memcpy(pDst + len - sizeof tail, &tail, sizeof tail);
}

// True for the counts of 16 to 64 bytes, which moveBlocks and zeroBlocks handle; counts below 1
// are not among them.
static inline bool inBlocks(int32_t len) {
    // Unsigned: a negative count wraps far above the range instead of overflowing.
    return static_cast<uint32_t>(len) - 16u <= static_cast<uint32_t>(kMaxBytes - 16);
}

// len is 16 to 64. More than 32 bytes is the straight path: the taken branches, not the
// instructions, bound such a short call.
static inline void moveBlocks(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + len - 16));
    if (__builtin_expect(len > 32, 1)) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + len - 32));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + 16), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + len - 32), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + len - 16), d);
        return;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + len - 16), d);
}

// len is 1 to 64.
static inline void move(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
    if (len >= 16) return moveBlocks(pSrc, pDst, len);
    if (len >= 8) return movePair<uint64_t>(pSrc, pDst, len);
    if (len >= 4) return movePair<uint32_t>(pSrc, pDst, len);
    if (len >= 2) return movePair<uint16_t>(pSrc, pDst, len);
    *pDst = *pSrc;
}

// len is 16 to 64.
static inline void zeroBlocks(uint8_t* pDst, size_t len) {
    const __m128i z = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst), z);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + len - 16), z);
    if (__builtin_expect(len > 32, 1)) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + 16), z);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + len - 32), z);
    }
}

// len is 1 to 64.
static inline void zero(uint8_t* pDst, size_t len) {
    if (len >= 16) return zeroBlocks(pDst, len);
    if (len >= 8) {
        const uint64_t z = 0;
        memcpy(pDst, &z, 8);
        memcpy(pDst + len - 8, &z, 8);
    } else if (len >= 4) {
        const uint32_t z = 0;
        memcpy(pDst, &z, 4);
        memcpy(pDst + len - 4, &z, 4);
    } else {
        pDst[0] = 0;
        pDst[len - 1] = 0;
        pDst[len / 2] = 0;
    }
}

}  // namespace small
}  // namespace ozm
#endif
