// ozmsFindC_*, ozmsFindRevC_*, ozmsFindC_Z_*: argument checks, then one kernel. Strings of at most
// 64 bytes are searched inline at every level; longer ones by the kernel of the level the core
// library grants, asked once per call.
#include "search/find_char.h"

#include "entry_decls.h"
#include "frame/attributes.h"
#include "frame/entry.h"
#include "search/find_char_short.h"

namespace {

// Longer strings: the level's kernel, in a function of its own, so that the short path of each
// export saves no registers for the level query.
template <typename Unit>
OZM_NOINLINE ozmStatus searchForwardLong(const Unit* pSrc, int32_t len, Unit ch, int32_t* pIndex) {
    *pIndex = ozm::findC(ozm::ownLevel(), pSrc, len, ch);
    return ozmOk;
}

template <typename Unit>
OZM_NOINLINE ozmStatus searchBackwardLong(const Unit* pSrc, int32_t len, Unit ch, int32_t* pIndex) {
    *pIndex = ozm::findRevC(ozm::ownLevel(), pSrc, len, ch);
    return ozmOk;
}

template <typename Unit>
inline ozmStatus searchForward(const Unit* pSrc, int32_t len, Unit ch, int32_t* pIndex) {
#if OZM_X86
    if (len <= ozm::shortscan::kMaxBytes / static_cast<int32_t>(sizeof(Unit))) {
        *pIndex = ozm::shortscan::first(pSrc, len, ch);
        return ozmOk;
    }
#endif
    return searchForwardLong(pSrc, len, ch, pIndex);
}

template <typename Unit>
inline ozmStatus searchBackward(const Unit* pSrc, int32_t len, Unit ch, int32_t* pIndex) {
#if OZM_X86
    if (len <= ozm::shortscan::kMaxBytes / static_cast<int32_t>(sizeof(Unit))) {
        *pIndex = ozm::shortscan::last(pSrc, len, ch);
        return ozmOk;
    }
#endif
    return searchBackwardLong(pSrc, len, ch, pIndex);
}

// The exports with a length: the null checks, then strings of 16 to 64 bytes at once (such a
// length passes the length check, so testing it first changes no status), then the length check
// and the other lengths.
template <typename Unit>
inline ozmStatus checkedForward(const Unit* pSrc, int32_t len, Unit ch, int32_t* pIndex) {
    if (pSrc == nullptr || pIndex == nullptr) return ozmErrNullPtr;
#if OZM_X86
    if (__builtin_expect(ozm::shortscan::inBlocks<Unit>(len), 1)) {
        *pIndex = ozm::shortscan::first(pSrc, len, ch);
        return ozmOk;
    }
#endif
    if (len < 0) return ozmErrLength;
    return searchForward(pSrc, len, ch, pIndex);
}

template <typename Unit>
inline ozmStatus checkedBackward(const Unit* pSrc, int32_t len, Unit ch, int32_t* pIndex) {
    if (pSrc == nullptr || pIndex == nullptr) return ozmErrNullPtr;
#if OZM_X86
    if (__builtin_expect(ozm::shortscan::inBlocks<Unit>(len), 1)) {
        *pIndex = ozm::shortscan::last(pSrc, len, ch);
        return ozmOk;
    }
#endif
    if (len < 0) return ozmErrLength;
    return searchBackward(pSrc, len, ch, pIndex);
}

}  // namespace

// The exports with a length start on a 64-byte boundary, like the compares: their short paths are
// a few dozen instructions, which then span one fetch line fewer.
OZM_ALIGNED_IMPL(ozmsFindC_8u);
OZM_ALIGNED_IMPL(ozmsFindC_16u);
OZM_ALIGNED_IMPL(ozmsFindRevC_8u);
OZM_ALIGNED_IMPL(ozmsFindRevC_16u);

OZM_DEFINE(ozmStatus, ozmsFindC_8u)(const uint8_t* pSrc, int32_t len, uint8_t ch, int32_t* pIndex) {
    return checkedForward(pSrc, len, ch, pIndex);
}

OZM_DEFINE(ozmStatus, ozmsFindC_16u)(const uint16_t* pSrc, int32_t len, uint16_t ch, int32_t* pIndex) {
    return checkedForward(pSrc, len, ch, pIndex);
}

OZM_DEFINE(ozmStatus, ozmsFindRevC_8u)(const uint8_t* pSrc, int32_t len, uint8_t ch, int32_t* pIndex) {
    return checkedBackward(pSrc, len, ch, pIndex);
}

OZM_DEFINE(ozmStatus, ozmsFindRevC_16u)(const uint16_t* pSrc, int32_t len, uint16_t ch, int32_t* pIndex) {
    return checkedBackward(pSrc, len, ch, pIndex);
}

OZM_DEFINE(ozmStatus, ozmsFindC_Z_8u)(const uint8_t* pSrc, uint8_t ch, int32_t* pIndex) {
    if (pSrc == nullptr) return ozmErrNullPtr;
    int32_t len = ozm::zeroTerminatedLength(pSrc);
    if (pIndex == nullptr) return ozmErrNullPtr;
    if (ch == 0) {
        *pIndex = len;
        return ozmOk;
    }
    return searchForward(pSrc, len, ch, pIndex);
}

OZM_DEFINE(ozmStatus, ozmsFindC_Z_16u)(const uint16_t* pSrc, uint16_t ch, int32_t* pIndex) {
    if (pSrc == nullptr) return ozmErrNullPtr;
    int32_t len = ozm::zeroTerminatedLength(pSrc);
    if (pIndex == nullptr) return ozmErrNullPtr;
    if (ch == 0) {
        *pIndex = len;
        return ozmOk;
    }
    return searchForward(pSrc, len, ch, pIndex);
}
