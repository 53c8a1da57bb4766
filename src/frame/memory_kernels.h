// Kernels behind the memory primitives of memory.h. Counts are in bytes and at least 1; the
// pointers are valid. copy_* needs disjoint ranges, move_* accepts any overlap.
#pragma once

#include <stddef.h>
#include <stdint.h>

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
#endif

}  // namespace ozm
