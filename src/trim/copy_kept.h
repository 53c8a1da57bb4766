// The copy (or, in place, the move down) of a trim's kept run at the kernel level the call has
// already chosen for its scans: up to 64 bytes inline, longer runs by that level's memory
// kernel, so that a call asks for the level once. Builds without the wider kernels use the
// memory primitives, which ask nothing below 64 bytes and nothing at all where OZM_WIDE is 0.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "frame/core.h"
#include "frame/memory.h"
#if OZM_WIDE
#include "frame/memory_kernels.h"
#include "frame/memory_small.h"
#endif

namespace ozm {
namespace trim {

#if OZM_WIDE
// count >= 1 units; the ranges do not overlap (Move false) or may overlap in any way (Move true).
template <bool Move, typename Unit>
inline void transferKept(int32_t level, const Unit* pSrc, Unit* pDst, int32_t count) {
    const uint8_t* s = reinterpret_cast<const uint8_t*>(pSrc);
    uint8_t* d = reinterpret_cast<uint8_t*>(pDst);
    const size_t bytes = static_cast<size_t>(count) * sizeof(Unit);
    if (bytes <= small::kMaxBytes) return small::move(s, d, bytes);
    return Move ? moveAtLevel(level, s, d, bytes) : copyAtLevel(level, s, d, bytes);
}

template <typename Unit>
inline void copyKept(int32_t level, const Unit* pSrc, Unit* pDst, int32_t count) {
    transferKept<false>(level, pSrc, pDst, count);
}
template <typename Unit>
inline void moveKept(int32_t level, const Unit* pSrc, Unit* pDst, int32_t count) {
    transferKept<true>(level, pSrc, pDst, count);
}
#else
inline void copyKept(int32_t, const uint8_t* pSrc, uint8_t* pDst, int32_t count) { ownCopy_8u(pSrc, pDst, count); }
inline void copyKept(int32_t, const uint16_t* pSrc, uint16_t* pDst, int32_t count) { ownCopy_16u(pSrc, pDst, count); }
inline void moveKept(int32_t, const uint8_t* pSrc, uint8_t* pDst, int32_t count) { ownMove_8u(pSrc, pDst, count); }
inline void moveKept(int32_t, const uint16_t* pSrc, uint16_t* pDst, int32_t count) { ownMove_16u(pSrc, pDst, count); }
#endif

}  // namespace trim
}  // namespace ozm
