// ozmsFindC_*, ozmsFindRevC_*, ozmsFindC_Z_*: argument checks, then one kernel.
#include "search/find_char.h"

#include "entry_decls.h"
#include "frame/entry.h"

OZM_DEFINE(ozmStatus, ozmsFindC_8u)(const uint8_t* pSrc, int32_t len, uint8_t ch, int32_t* pIndex) {
    if (pSrc == nullptr || pIndex == nullptr) return ozmErrNullPtr;
    if (len < 0) return ozmErrLength;
    *pIndex = ozm::findC_8u(pSrc, len, ch);
    return ozmOk;
}

OZM_DEFINE(ozmStatus, ozmsFindC_16u)(const uint16_t* pSrc, int32_t len, uint16_t ch, int32_t* pIndex) {
    if (pSrc == nullptr || pIndex == nullptr) return ozmErrNullPtr;
    if (len < 0) return ozmErrLength;
    *pIndex = ozm::findC_16u(pSrc, len, ch);
    return ozmOk;
}

OZM_DEFINE(ozmStatus, ozmsFindRevC_8u)(const uint8_t* pSrc, int32_t len, uint8_t ch, int32_t* pIndex) {
    if (pSrc == nullptr || pIndex == nullptr) return ozmErrNullPtr;
    if (len < 0) return ozmErrLength;
    *pIndex = ozm::findRevC_8u(pSrc, len, ch);
    return ozmOk;
}

OZM_DEFINE(ozmStatus, ozmsFindRevC_16u)(const uint16_t* pSrc, int32_t len, uint16_t ch, int32_t* pIndex) {
    if (pSrc == nullptr || pIndex == nullptr) return ozmErrNullPtr;
    if (len < 0) return ozmErrLength;
    *pIndex = ozm::findRevC_16u(pSrc, len, ch);
    return ozmOk;
}

OZM_DEFINE(ozmStatus, ozmsFindC_Z_8u)(const uint8_t* pSrc, uint8_t ch, int32_t* pIndex) {
    if (pSrc == nullptr) return ozmErrNullPtr;
    int32_t len = ozm::zeroTerminatedLength(pSrc);
    if (pIndex == nullptr) return ozmErrNullPtr;
    *pIndex = ch == 0 ? len : ozm::findC_8u(pSrc, len, ch);
    return ozmOk;
}

OZM_DEFINE(ozmStatus, ozmsFindC_Z_16u)(const uint16_t* pSrc, uint16_t ch, int32_t* pIndex) {
    if (pSrc == nullptr) return ozmErrNullPtr;
    int32_t len = ozm::zeroTerminatedLength(pSrc);
    if (pIndex == nullptr) return ozmErrNullPtr;
    *pIndex = ch == 0 ? len : ozm::findC_16u(pSrc, len, ch);
    return ozmOk;
}
