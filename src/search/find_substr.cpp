// ozmsFind_*, ozmsFindRev_*, ozmsFind_Z_*: argument checks, then one kernel.
#include "search/find_char.h"
#include "search/find_substr.h"

#include "entry_decls.h"
#include "frame/entry.h"

namespace {

template <typename Unit>
ozmStatus checked(const Unit* pSrc, int32_t len, const Unit* pNeedle, int32_t needleLen, int32_t* pIndex,
                  int32_t (*kernel)(const Unit*, int32_t, const Unit*, int32_t)) {
    if (pSrc == nullptr || pNeedle == nullptr || pIndex == nullptr) return ozmErrNullPtr;
    if (len < 0 || needleLen < 0) return ozmErrLength;
    *pIndex = kernel(pSrc, len, pNeedle, needleLen);
    return ozmOk;
}

template <typename Unit>
ozmStatus checkedZ(const Unit* pSrc, const Unit* pNeedle, int32_t* pIndex,
                   int32_t (*kernel)(const Unit*, int32_t, const Unit*, int32_t)) {
    if (pSrc == nullptr || pNeedle == nullptr) return ozmErrNullPtr;
    const int32_t len = ozm::zeroTerminatedLength(pSrc);
    const int32_t needleLen = ozm::zeroTerminatedLength(pNeedle);
    return checked(pSrc, len, pNeedle, needleLen, pIndex, kernel);
}

}  // namespace

OZM_DEFINE(ozmStatus, ozmsFind_8u)(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen,
                                   int32_t* pIndex) {
    return checked(pSrc, len, pNeedle, needleLen, pIndex, ozm::find_8u);
}

OZM_DEFINE(ozmStatus, ozmsFind_16u)(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen,
                                    int32_t* pIndex) {
    return checked(pSrc, len, pNeedle, needleLen, pIndex, ozm::find_16u);
}

OZM_DEFINE(ozmStatus, ozmsFindRev_8u)(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen,
                                      int32_t* pIndex) {
    return checked(pSrc, len, pNeedle, needleLen, pIndex, ozm::findRev_8u);
}

OZM_DEFINE(ozmStatus, ozmsFindRev_16u)(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle,
                                       int32_t needleLen, int32_t* pIndex) {
    return checked(pSrc, len, pNeedle, needleLen, pIndex, ozm::findRev_16u);
}

OZM_DEFINE(ozmStatus, ozmsFind_Z_8u)(const uint8_t* pSrc, const uint8_t* pNeedle, int32_t* pIndex) {
    return checkedZ(pSrc, pNeedle, pIndex, ozm::find_8u);
}

OZM_DEFINE(ozmStatus, ozmsFind_Z_16u)(const uint16_t* pSrc, const uint16_t* pNeedle, int32_t* pIndex) {
    return checkedZ(pSrc, pNeedle, pIndex, ozm::find_16u);
}
