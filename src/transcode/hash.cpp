// ozmsHash*_8u32u, ozmsHash*_16u32u: argument checks, then one kernel (for the multiply-by-31
// hash, the one of the level granted).
#include "transcode/hash.h"

#include "frame/core.h"

#include "entry_decls.h"
#include "frame/entry.h"

namespace {

template <typename Unit>
using HashKernel = uint32_t (*)(const Unit*, int32_t);

// The kernel is chosen only after both checks pass, so a rejected call never runs choose and
// leaves *pResult unwritten. A null pointer is reported ahead of a negative length.
template <typename Unit>
ozmStatus hashWith(HashKernel<Unit> (*choose)(), const Unit* pSrc, int32_t len, uint32_t* pResult) {
    if (pSrc == nullptr || pResult == nullptr) return ozmErrNullPtr;
    if (len < 0) return ozmErrLength;
    *pResult = choose()(pSrc, len);
    return ozmOk;
}

// Wraps a fixed kernel as a chooser, so hashes with a single kernel fit the same hashWith call as
// those picked by level.
template <typename Unit, HashKernel<Unit> Kernel>
HashKernel<Unit> only() {
    return Kernel;
}
HashKernel<uint8_t> sj2_8u() { return OZM_BY_LEVEL(ozm::hashSJ2_8u); }
HashKernel<uint16_t> sj2_16u() { return OZM_BY_LEVEL(ozm::hashSJ2_16u); }

}  // namespace

OZM_DEFINE(ozmStatus, ozmsHash_8u32u)(const uint8_t* pSrc, int32_t len, uint32_t* pResult) {
    return hashWith(only<uint8_t, ozm::hashShift_8u>, pSrc, len, pResult);
}
OZM_DEFINE(ozmStatus, ozmsHash_16u32u)(const uint16_t* pSrc, int32_t len, uint32_t* pResult) {
    return hashWith(only<uint16_t, ozm::hashShift_16u>, pSrc, len, pResult);
}
OZM_DEFINE(ozmStatus, ozmsHashSJ2_8u32u)(const uint8_t* pSrc, int32_t len, uint32_t* pResult) {
    return hashWith(sj2_8u, pSrc, len, pResult);
}
OZM_DEFINE(ozmStatus, ozmsHashSJ2_16u32u)(const uint16_t* pSrc, int32_t len, uint32_t* pResult) {
    return hashWith(sj2_16u, pSrc, len, pResult);
}
// len is only an upper bound here: bytes 97, 0, 98 with len 3 give (5381 * 33) ^ 97 = 177604, the
// 98 being ignored.
OZM_DEFINE(ozmStatus, ozmsHashMSCS_8u32u)(const uint8_t* pSrc, int32_t len, uint32_t* pResult) {
    return hashWith(only<uint8_t, ozm::hashMSCS_8u>, pSrc, len, pResult);
}
OZM_DEFINE(ozmStatus, ozmsHashMSCS_16u32u)(const uint16_t* pSrc, int32_t len, uint32_t* pResult) {
    return hashWith(only<uint16_t, ozm::hashMSCS_16u>, pSrc, len, pResult);
}
