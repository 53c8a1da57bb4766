// Internal memory primitives, over the C library's copies for now.
#include "frame/memory.h"

#include <string.h>

ozmStatus ownCopy_8u(const uint8_t* pSrc, uint8_t* pDst, int32_t len) {
    if (pSrc == nullptr || pDst == nullptr) return ozmErrNullPtr;
    if (len < 1) return ozmErrSize;
    memcpy(pDst, pSrc, static_cast<size_t>(len));
    return ozmOk;
}

ozmStatus ownCopy_16u(const uint16_t* pSrc, uint16_t* pDst, int32_t len) {
    if (pSrc == nullptr || pDst == nullptr) return ozmErrNullPtr;
    if (len < 1) return ozmErrSize;
    memcpy(pDst, pSrc, static_cast<size_t>(len) * 2);
    return ozmOk;
}

ozmStatus ownMove_8u(const uint8_t* pSrc, uint8_t* pDst, int32_t len) {
    if (pSrc == nullptr || pDst == nullptr) return ozmErrNullPtr;
    if (len < 1) return ozmErrSize;
    memmove(pDst, pSrc, static_cast<size_t>(len));
    return ozmOk;
}

ozmStatus ownMove_16u(const uint16_t* pSrc, uint16_t* pDst, int32_t len) {
    if (pSrc == nullptr || pDst == nullptr) return ozmErrNullPtr;
    if (len < 1 || len > 0x3FFFFFFF) return ozmErrSize;
    memmove(pDst, pSrc, static_cast<size_t>(len) * 2);
    return ozmOk;
}

ozmStatus ownZero_8u(uint8_t* pDst, int32_t len) {
    if (pDst == nullptr) return ozmErrNullPtr;
    if (len < 1) return ozmErrSize;
    memset(pDst, 0, static_cast<size_t>(len));
    return ozmOk;
}
