// ozmsFind_*, ozmsFindRev_*, ozmsFind_Z_*: argument checks, then one kernel, of the widest level
// the core library grants.
#include "frame/core.h"
#include "search/find_char.h"
#include "search/find_substr.h"

#include "entry_decls.h"
#include "frame/entry.h"

namespace {

template <typename Unit>
using Kernel = int32_t (*)(const Unit*, int32_t, const Unit*, int32_t);

// The kernel of the widest level the core library grants, asked once, after the checks.
template <typename Unit, Kernel<Unit> k128, Kernel<Unit> avx2, Kernel<Unit> avx512>
int32_t search(const Unit* pSrc, int32_t len, const Unit* pNeedle, int32_t needleLen) {
    return ozm::kernelAt(ozm::ownLevel(), k128, avx2, avx512)(pSrc, len, pNeedle, needleLen);
}

#if OZM_WIDE
#define OZM_SUBSTR_KERNELS(Unit, name) search<Unit, ozm::name, ozm::name##_avx2, ozm::name##_avx512>
#else
#define OZM_SUBSTR_KERNELS(Unit, name) ozm::name
#endif

template <typename Unit>
ozmStatus checked(const Unit* pSrc, int32_t len, const Unit* pNeedle, int32_t needleLen, int32_t* pIndex,
                  Kernel<Unit> kernel) {
    if (pSrc == nullptr || pNeedle == nullptr || pIndex == nullptr) return ozmErrNullPtr;
    if (len < 0 || needleLen < 0) return ozmErrLength;
    *pIndex = kernel(pSrc, len, pNeedle, needleLen);
    return ozmOk;
}

template <typename Unit>
ozmStatus checkedZ(const Unit* pSrc, const Unit* pNeedle, int32_t* pIndex,
                   Kernel<Unit> kernel) {
    if (pSrc == nullptr || pNeedle == nullptr) return ozmErrNullPtr;
    const int32_t len = ozm::zeroTerminatedLength(pSrc);
    const int32_t needleLen = ozm::zeroTerminatedLength(pNeedle);
    return checked(pSrc, len, pNeedle, needleLen, pIndex, kernel);
}

}  // namespace

OZM_DEFINE(ozmStatus, ozmsFind_8u)(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen,
                                   int32_t* pIndex) {
    return checked(pSrc, len, pNeedle, needleLen, pIndex, OZM_SUBSTR_KERNELS(uint8_t, find_8u));
}

OZM_DEFINE(ozmStatus, ozmsFind_16u)(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen,
                                    int32_t* pIndex) {
    return checked(pSrc, len, pNeedle, needleLen, pIndex, OZM_SUBSTR_KERNELS(uint16_t, find_16u));
}

OZM_DEFINE(ozmStatus, ozmsFindRev_8u)(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen,
                                      int32_t* pIndex) {
    return checked(pSrc, len, pNeedle, needleLen, pIndex, OZM_SUBSTR_KERNELS(uint8_t, findRev_8u));
}

OZM_DEFINE(ozmStatus, ozmsFindRev_16u)(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle,
                                       int32_t needleLen, int32_t* pIndex) {
    return checked(pSrc, len, pNeedle, needleLen, pIndex, OZM_SUBSTR_KERNELS(uint16_t, findRev_16u));
}

OZM_DEFINE(ozmStatus, ozmsFind_Z_8u)(const uint8_t* pSrc, const uint8_t* pNeedle, int32_t* pIndex) {
    return checkedZ(pSrc, pNeedle, pIndex, OZM_SUBSTR_KERNELS(uint8_t, find_8u));
}

OZM_DEFINE(ozmStatus, ozmsFind_Z_16u)(const uint16_t* pSrc, const uint16_t* pNeedle, int32_t* pIndex) {
    return checkedZ(pSrc, pNeedle, pIndex, OZM_SUBSTR_KERNELS(uint16_t, find_16u));
}
