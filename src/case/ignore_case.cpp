// ozmsCompareIgnoreCaseLatin_*, ozmsCompareIgnoreCase_16u: argument checks, then one kernel.
// The Latin forms fold A-Z to a-z, the same constants as the lowercase conversions.
#include "case/ignore_case.h"
#include "case/latin_case.h"

#include "entry_decls.h"
#include "frame/entry.h"

OZM_DEFINE(ozmStatus, ozmsCompareIgnoreCaseLatin_8u)(const uint8_t* pSrc1, const uint8_t* pSrc2, int32_t len, int32_t* pResult) {
    if (pSrc1 == nullptr || pSrc2 == nullptr || pResult == nullptr) return ozmErrNullPtr;
    if (len < 0) return ozmErrLength;
    *pResult = ozm::compareFold_8u(pSrc1, pSrc2, len, ozm::kLatinUpperFirst, ozm::kLatinUpperLast, ozm::kLatinCaseDelta);
    return ozmOk;
}

OZM_DEFINE(ozmStatus, ozmsCompareIgnoreCaseLatin_16u)(const uint16_t* pSrc1, const uint16_t* pSrc2, int32_t len, int32_t* pResult) {
    if (pSrc1 == nullptr || pSrc2 == nullptr || pResult == nullptr) return ozmErrNullPtr;
    if (len < 0) return ozmErrLength;
    *pResult = ozm::compareFold_16u(pSrc1, pSrc2, len, ozm::kLatinUpperFirst, ozm::kLatinUpperLast, ozm::kLatinCaseDelta);
    return ozmOk;
}

OZM_DEFINE(ozmStatus, ozmsCompareIgnoreCase_16u)(const uint16_t* pSrc1, const uint16_t* pSrc2, int32_t len, int32_t* pResult) {
    if (pSrc1 == nullptr || pSrc2 == nullptr || pResult == nullptr) return ozmErrNullPtr;
    if (len < 0) return ozmErrLength;
    *pResult = ozm::compareIgnoreCase_16u(pSrc1, pSrc2, len);
    return ozmOk;
}
