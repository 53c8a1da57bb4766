// ozmsLowercase_16u*, ozmsUppercase_16u*: argument checks, then the table-driven kernel. The
// in-place and separate forms share one kernel, so they agree unit for unit.
#include "case/unicode_case.h"

#include "entry_decls.h"
#include "frame/entry.h"

OZM_DEFINE(ozmStatus, ozmsLowercase_16u)(const uint16_t* pSrc, uint16_t* pDst, int32_t len) {
    if (pSrc == nullptr || pDst == nullptr) return ozmErrNullPtr;
    if (len < 0) return ozmErrLength;
    ozm::lowercase_16u(pSrc, pDst, len);
    return ozmOk;
}

OZM_DEFINE(ozmStatus, ozmsLowercase_16u_I)(uint16_t* pSrcDst, int32_t len) {
    if (pSrcDst == nullptr) return ozmErrNullPtr;
    if (len < 0) return ozmErrLength;
    ozm::lowercase_16u(pSrcDst, pSrcDst, len);
    return ozmOk;
}

OZM_DEFINE(ozmStatus, ozmsUppercase_16u)(const uint16_t* pSrc, uint16_t* pDst, int32_t len) {
    if (pSrc == nullptr || pDst == nullptr) return ozmErrNullPtr;
    if (len < 0) return ozmErrLength;
    ozm::uppercase_16u(pSrc, pDst, len);
    return ozmOk;
}

OZM_DEFINE(ozmStatus, ozmsUppercase_16u_I)(uint16_t* pSrcDst, int32_t len) {
    if (pSrcDst == nullptr) return ozmErrNullPtr;
    if (len < 0) return ozmErrLength;
    ozm::uppercase_16u(pSrcDst, pSrcDst, len);
    return ozmOk;
}
