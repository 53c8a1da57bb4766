// ozmsLowercase_16u*, ozmsUppercase_16u*: argument checks, then the table-driven kernel. The
// in-place and separate forms share one kernel, so they agree unit for unit.
#include "case/unicode_case.h"

#include "entry_decls.h"
#include "frame/entry.h"

namespace {

ozmStatus convert(void (*kernel)(const uint16_t*, uint16_t*, int32_t), const uint16_t* pSrc, uint16_t* pDst, int32_t len) {
    if (pSrc == nullptr || pDst == nullptr) return ozmErrNullPtr;
    if (len < 0) return ozmErrLength;
    kernel(pSrc, pDst, len);
    return ozmOk;
}

}  // namespace

OZM_DEFINE(ozmStatus, ozmsLowercase_16u)(const uint16_t* pSrc, uint16_t* pDst, int32_t len) {
    return convert(ozm::lowercase_16u, pSrc, pDst, len);
}
OZM_DEFINE(ozmStatus, ozmsLowercase_16u_I)(uint16_t* pSrcDst, int32_t len) {
    return convert(ozm::lowercase_16u, pSrcDst, pSrcDst, len);
}
OZM_DEFINE(ozmStatus, ozmsUppercase_16u)(const uint16_t* pSrc, uint16_t* pDst, int32_t len) {
    return convert(ozm::uppercase_16u, pSrc, pDst, len);
}
OZM_DEFINE(ozmStatus, ozmsUppercase_16u_I)(uint16_t* pSrcDst, int32_t len) {
    return convert(ozm::uppercase_16u, pSrcDst, pSrcDst, len);
}
