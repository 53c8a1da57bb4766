// Unit-typed copies and moves for the editing templates, over the memory primitives. A count of
// 0 does nothing (the primitives answer ozmErrSize and touch nothing), so callers need no test.
// Each export passes one CallLevel to all its copies and moves: the call asks for the kernel
// level at most once, however many pieces it moves.
#pragma once

#include <stdint.h>

#include "frame/memory.h"

namespace ozm {

inline void copyUnits(const uint8_t* pSrc, uint8_t* pDst, int32_t len, CallLevel& level) {
    ownCopy_8u(pSrc, pDst, len, level);
}
inline void copyUnits(const uint16_t* pSrc, uint16_t* pDst, int32_t len, CallLevel& level) {
    ownCopy_16u(pSrc, pDst, len, level);
}
inline void moveUnits(const uint8_t* pSrc, uint8_t* pDst, int32_t len, CallLevel& level) {
    ownMove_8u(pSrc, pDst, len, level);
}

// ownMove_16u refuses more than 0x3FFFFFFF units (the byte count must fit 32 bits), and would
// leave a longer tail unmoved. Such tails (2 GiB and more, on 64-bit targets) go in pieces, in
// the order of the move's direction, so that no piece overwrites units a later piece reads.
inline void moveUnits(const uint16_t* pSrc, uint16_t* pDst, int32_t len, CallLevel& level, int32_t piece = 0x3FFFFFFF) {
    if (len <= piece) {
        ownMove_16u(pSrc, pDst, len, level);
    } else if (pSrc > pDst) {
        for (int32_t left = len; left > 0; left -= piece) {  // counts down: no overflow near INT32_MAX
            const int32_t count = left < piece ? left : piece;
            ownMove_16u(pSrc + (len - left), pDst + (len - left), count, level);
        }
    } else {
        for (int32_t left = len; left > 0; left -= piece) {
            const int32_t count = left < piece ? left : piece;
            ownMove_16u(pSrc + left - count, pDst + left - count, count, level);
        }
    }
}

}  // namespace ozm
