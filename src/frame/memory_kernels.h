// Kernels behind the memory primitives of memory.h. Counts are in bytes and at least 1; the
// pointers are valid. copy_* needs disjoint ranges, move_* accepts any overlap.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "frame/core.h"

namespace ozm {

// Byte-by-byte references: the portable build and the tests' oracle.
void copy_8u_scalar(const uint8_t* pSrc, uint8_t* pDst, size_t len);
void move_8u_scalar(const uint8_t* pSrc, uint8_t* pDst, size_t len);
void zero_8u_scalar(uint8_t* pDst, size_t len);

#if OZM_X86
void copy_8u_sse2(const uint8_t* pSrc, uint8_t* pDst, size_t len);
void move_8u_sse2(const uint8_t* pSrc, uint8_t* pDst, size_t len);
// The fill that stays in the caches, and the one that bypasses them (non-temporal stores and a
// closing store fence) for fills larger than the largest cache.
void zero_8u_sse2(uint8_t* pDst, size_t len);
void zeroStream_8u_sse2(uint8_t* pDst, size_t len);

// Copies of this size and more use the processor's string moves, at every level.
constexpr size_t kStringCopyMin = 32768;
// Forward string-move copy (4-, 2- or 1-byte moves by the addresses' congruence), right for
// overlaps with the source above the destination.
void copyStringMoves_8u(const uint8_t* pSrc, uint8_t* pDst, size_t len);

// How far the destination lies past the source modulo 4 KiB. Loads and stores whose addresses
// agree in their low 12 bits alias: a load that follows a store at such a distance waits for it.
// Static, like every helper the kernel files of different instruction sets share: no file's copy
// can stand in for another's.
static inline uintptr_t aliasDistance(const uint8_t* pSrc, const uint8_t* pDst) {
    return (reinterpret_cast<uintptr_t>(pDst) - reinterpret_cast<uintptr_t>(pSrc)) & 4095;
}

// String moves run at a fraction of their speed (a fifth, measured on AMD EPYC) when the
// destination lies less than 64 bytes past the source modulo 4 KiB; such large copies take the
// vector loops instead.
static inline bool stringMovesAlias(const uint8_t* pSrc, const uint8_t* pDst) {
    const uintptr_t distance = aliasDistance(pSrc, pDst);
    return distance != 0 && distance < 64;
}

// Zero fill with the processor's string stores; the wide levels' fills that stay in the caches
// use it from this size on, where it measured faster than vector stores.
constexpr size_t kStringFillMin = 1 << 20;
void zeroStringStores_8u(uint8_t* pDst, size_t len);

// Makes non-temporal stores visible to other processors.
void streamFence();
#endif

#if OZM_WIDE
// The wide levels' copies of this size and more bypass the caches: non-temporal stores of whole
// lines and a closing store fence. Such a copy's source and destination together fill most of a
// 32 MiB last-level cache, where ordinary stores only evict what they wrote before; measured on
// AMD EPYC, the string moves stay faster up to 8 MiB and the non-temporal stores from 16 MiB. The
// threshold is fixed: copies do not ask for the cache size.
constexpr size_t kStreamCopyMin = 12 << 20;

// The AVX2 and AVX-512 kernels (32- and 64-byte vectors); the same contracts.
void copy_8u_avx2(const uint8_t* pSrc, uint8_t* pDst, size_t len);
void move_8u_avx2(const uint8_t* pSrc, uint8_t* pDst, size_t len);
void zero_8u_avx2(uint8_t* pDst, size_t len);
void zeroStream_8u_avx2(uint8_t* pDst, size_t len);
void copy_8u_avx512(const uint8_t* pSrc, uint8_t* pDst, size_t len);
void move_8u_avx512(const uint8_t* pSrc, uint8_t* pDst, size_t len);
void zero_8u_avx512(uint8_t* pDst, size_t len);
void zeroStream_8u_avx512(uint8_t* pDst, size_t len);
#endif

// The copy and the move of the kernels of a level asked before (the 128-bit kernels, or the
// scalar ones in the portable build, where no wider level exists).
static inline void copyAtLevel(int32_t level, const uint8_t* pSrc, uint8_t* pDst, size_t len) {
#if OZM_WIDE
    if (level >= kLevelAvx512) return copy_8u_avx512(pSrc, pDst, len);
    if (level == kLevelAvx2) return copy_8u_avx2(pSrc, pDst, len);
#endif
    (void)level;
#if OZM_X86
    copy_8u_sse2(pSrc, pDst, len);
#else
    copy_8u_scalar(pSrc, pDst, len);
#endif
}

static inline void moveAtLevel(int32_t level, const uint8_t* pSrc, uint8_t* pDst, size_t len) {
#if OZM_WIDE
    if (level >= kLevelAvx512) return move_8u_avx512(pSrc, pDst, len);
    if (level == kLevelAvx2) return move_8u_avx2(pSrc, pDst, len);
#endif
    (void)level;
#if OZM_X86
    move_8u_sse2(pSrc, pDst, len);
#else
    move_8u_scalar(pSrc, pDst, len);
#endif
}

}  // namespace ozm
