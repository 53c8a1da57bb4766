// ozmsConcat_*, ozmsConcat_*_D2L, ozmsConcatC_*_D2L: two strings or a list, optionally with a
// delimiter unit between the list's strings, copied one after the other into pDst.
#include <string.h>

#include "edit/edit_units.h"
#include "entry_decls.h"
#include "frame/entry.h"

namespace {

template <typename Unit>
ozmStatus concatPair(const Unit* pSrc1, int32_t len1, const Unit* pSrc2, int32_t len2, Unit* pDst) {
    if (pSrc1 == nullptr || pSrc2 == nullptr || pDst == nullptr) return ozmErrNullPtr;
    if (len1 < 0 || len2 < 0) return ozmErrLength;
    ozm::CallLevel level;
    ozm::copyUnits(pSrc1, pDst, len1, level);
    ozm::copyUnits(pSrc2, pDst + len1, len2, level);
    return ozmOk;
}

// Elements are checked when they are reached: on a failing element, the ones before it (and
// their delimiters) are already in pDst.
template <typename Unit>
ozmStatus concatList(const Unit* const* pSrc, const int32_t* srcLen, int32_t numSrc, bool withDelim, Unit delim,
                     Unit* pDst) {
    if (pSrc == nullptr || srcLen == nullptr || pDst == nullptr) return ozmErrNullPtr;
    if (numSrc < 1) return ozmErrSize;
    Unit* out = pDst;
    ozm::CallLevel level;
    for (int32_t i = 0; i < numSrc; ++i) {
        if (pSrc[i] == nullptr) return ozmErrNullPtr;
        if (srcLen[i] < 0) return ozmErrLength;
        if (withDelim && i > 0) memcpy(out++, &delim, sizeof delim);  // 16-bit lists may be at odd addresses
        ozm::copyUnits(pSrc[i], out, srcLen[i], level);
        out += srcLen[i];
    }
    return ozmOk;
}

}  // namespace

OZM_DEFINE(ozmStatus, ozmsConcat_8u)(const uint8_t* pSrc1, int32_t len1, const uint8_t* pSrc2, int32_t len2,
                                     uint8_t* pDst) {
    return concatPair(pSrc1, len1, pSrc2, len2, pDst);
}

OZM_DEFINE(ozmStatus, ozmsConcat_16u)(const uint16_t* pSrc1, int32_t len1, const uint16_t* pSrc2, int32_t len2,
                                      uint16_t* pDst) {
    return concatPair(pSrc1, len1, pSrc2, len2, pDst);
}

OZM_DEFINE(ozmStatus, ozmsConcat_8u_D2L)(const uint8_t* const* pSrc, const int32_t* srcLen, int32_t numSrc,
                                         uint8_t* pDst) {
    return concatList<uint8_t>(pSrc, srcLen, numSrc, false, 0, pDst);
}

OZM_DEFINE(ozmStatus, ozmsConcat_16u_D2L)(const uint16_t* const* pSrc, const int32_t* srcLen, int32_t numSrc,
                                          uint16_t* pDst) {
    return concatList<uint16_t>(pSrc, srcLen, numSrc, false, 0, pDst);
}

OZM_DEFINE(ozmStatus, ozmsConcatC_8u_D2L)(const uint8_t* const* pSrc, const int32_t* srcLen, int32_t numSrc,
                                          uint8_t delim, uint8_t* pDst) {
    return concatList(pSrc, srcLen, numSrc, true, delim, pDst);
}

OZM_DEFINE(ozmStatus, ozmsConcatC_16u_D2L)(const uint16_t* const* pSrc, const int32_t* srcLen, int32_t numSrc,
                                           uint16_t delim, uint16_t* pDst) {
    return concatList(pSrc, srcLen, numSrc, true, delim, pDst);
}
