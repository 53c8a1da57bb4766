// ozmsLowercase_16u*, ozmsUppercase_16u*: argument checks, then the table-driven kernel of the
// level granted. The in-place and separate forms share one kernel, so they agree unit for unit.
#include "frame/core.h"
#include "case/unicode_case.h"

#include "entry_decls.h"
#include "frame/entry.h"

namespace {

using Kernel = void (*)(const uint16_t*, uint16_t*, int32_t);

inline Kernel lowercase() { return OZM_BY_LEVEL(ozm::lowercase_16u); }
inline Kernel uppercase() { return OZM_BY_LEVEL(ozm::uppercase_16u); }

ozmStatus convert(Kernel (*choose)(), const uint16_t* pSrc, uint16_t* pDst, int32_t len) {
    if (pSrc == nullptr || pDst == nullptr) return ozmErrNullPtr;
    if (len < 0) return ozmErrLength;
    choose()(pSrc, pDst, len);
    return ozmOk;
}

}  // namespace

OZM_DEFINE(ozmStatus, ozmsLowercase_16u)(const uint16_t* pSrc, uint16_t* pDst, int32_t len) {
    return convert(lowercase, pSrc, pDst, len);
}
OZM_DEFINE(ozmStatus, ozmsLowercase_16u_I)(uint16_t* pSrcDst, int32_t len) {
    return convert(lowercase, pSrcDst, pSrcDst, len);
}
OZM_DEFINE(ozmStatus, ozmsUppercase_16u)(const uint16_t* pSrc, uint16_t* pDst, int32_t len) {
    return convert(uppercase, pSrc, pDst, len);
}
OZM_DEFINE(ozmStatus, ozmsUppercase_16u_I)(uint16_t* pSrcDst, int32_t len) {
    return convert(uppercase, pSrcDst, pSrcDst, len);
}
