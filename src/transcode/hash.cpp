// ozmsHash*_8u32u, ozmsHash*_16u32u: argument checks, then one kernel.
#include "transcode/hash.h"

#include "entry_decls.h"
#include "frame/entry.h"

namespace {

template <typename Unit>
ozmStatus hashWith(uint32_t (*kernel)(const Unit*, int32_t), const Unit* pSrc, int32_t len, uint32_t* pResult) {
    if (pSrc == nullptr || pResult == nullptr) return ozmErrNullPtr;
    if (len < 0) return ozmErrLength;
    *pResult = kernel(pSrc, len);
    return ozmOk;
}

}  // namespace

OZM_DEFINE(ozmStatus, ozmsHash_8u32u)(const uint8_t* pSrc, int32_t len, uint32_t* pResult) {
    return hashWith(ozm::hashShift_8u, pSrc, len, pResult);
}
OZM_DEFINE(ozmStatus, ozmsHash_16u32u)(const uint16_t* pSrc, int32_t len, uint32_t* pResult) {
    return hashWith(ozm::hashShift_16u, pSrc, len, pResult);
}
OZM_DEFINE(ozmStatus, ozmsHashSJ2_8u32u)(const uint8_t* pSrc, int32_t len, uint32_t* pResult) {
    return hashWith(ozm::hashSJ2_8u, pSrc, len, pResult);
}
OZM_DEFINE(ozmStatus, ozmsHashSJ2_16u32u)(const uint16_t* pSrc, int32_t len, uint32_t* pResult) {
    return hashWith(ozm::hashSJ2_16u, pSrc, len, pResult);
}
OZM_DEFINE(ozmStatus, ozmsHashMSCS_8u32u)(const uint8_t* pSrc, int32_t len, uint32_t* pResult) {
    return hashWith(ozm::hashMSCS_8u, pSrc, len, pResult);
}
OZM_DEFINE(ozmStatus, ozmsHashMSCS_16u32u)(const uint16_t* pSrc, int32_t len, uint32_t* pResult) {
    return hashWith(ozm::hashMSCS_16u, pSrc, len, pResult);
}
