// ozmsSplitC_*_D2L: split a string at every delimiter unit into the caller's slots, with the
// forward single-unit search finding each delimiter.
#include "edit/edit_units.h"
#include "entry_decls.h"
#include "frame/entry.h"
#include "search/find_char.h"

namespace {

inline int32_t findUnit(const uint8_t* pSrc, int32_t len, uint8_t ch) { return ozm::findC_8u(pSrc, len, ch); }
inline int32_t findUnit(const uint16_t* pSrc, int32_t len, uint16_t ch) { return ozm::findC_16u(pSrc, len, ch); }

// Slots are checked when they are reached: a failing slot returns its error with the slots
// before it written and *pNumDst unchanged.
template <typename Unit>
ozmStatus split(const Unit* pSrc, int32_t srcLen, Unit delim, Unit** pDst, int32_t* pDstLen, int32_t* pNumDst) {
    if (pSrc == nullptr || pDst == nullptr || pDstLen == nullptr || pNumDst == nullptr) return ozmErrNullPtr;
    if (srcLen < 0) return ozmErrLength;
    const int32_t numSlots = *pNumDst;
    if (numSlots < 1) return ozmErrSize;
    ozmStatus warning = ozmOk;
    // 64-bit position: after a last segment without delimiter it passes srcLen by one.
    int64_t position = 0;
    int32_t remaining = srcLen;
    int32_t slot = 0;
    ozm::CallLevel level;
    while (slot < numSlots) {
        if (remaining < 1) break;
        if (pDst[slot] == nullptr) return ozmErrNullPtr;
        if (pDstLen[slot] < 0) return ozmErrLength;
        const Unit* segment = pSrc + position;
        int32_t segmentLen = findUnit(segment, remaining, delim);
        if (segmentLen < 0) segmentLen = remaining;
        if (segmentLen <= pDstLen[slot])
            pDstLen[slot] = segmentLen;
        else
            warning = ozmWrnSegmentTruncated;  // the slot keeps its capacity; the excess is dropped
        ozm::copyUnits(segment, pDst[slot], pDstLen[slot], level);
        position += static_cast<int64_t>(segmentLen) + 1;
        remaining = remaining - segmentLen - 1;  // -1 after a last segment without delimiter
        ++slot;
    }
    *pNumDst = slot;
    return remaining > 0 ? ozmWrnSplitIncomplete : warning;
}

}  // namespace

OZM_DEFINE(ozmStatus, ozmsSplitC_8u_D2L)(const uint8_t* pSrc, int32_t srcLen, uint8_t delim, uint8_t** pDst,
                                         int32_t* pDstLen, int32_t* pNumDst) {
    return split(pSrc, srcLen, delim, pDst, pDstLen, pNumDst);
}

OZM_DEFINE(ozmStatus, ozmsSplitC_16u_D2L)(const uint16_t* pSrc, int32_t srcLen, uint16_t delim, uint16_t** pDst,
                                          int32_t* pDstLen, int32_t* pNumDst) {
    return split(pSrc, srcLen, delim, pDst, pDstLen, pNumDst);
}
