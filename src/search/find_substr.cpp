// ozmsFind_*, ozmsFindRev_*, ozmsFind_Z_*: argument checks, then one kernel. Texts of at most 64
// bytes are searched inline at every level; longer ones by the kernel of the widest level the core
// library grants, asked once per call.
#include "frame/attributes.h"
#include "frame/core.h"
#include "search/find_char.h"
#include "search/find_char_short.h"
#include "search/find_substr.h"
#include "search/find_substr_short.h"

#include "entry_decls.h"
#include "frame/entry.h"

namespace {

template <typename Unit>
using Kernel = int32_t (*)(const Unit*, int32_t, const Unit*, int32_t);

// Texts of at most 64 bytes, searched here at every level, and longer ones by the kernel of the
// widest level the core library grants, asked once: each in a function of its own, so that the
// export checks its arguments and jumps to one of them without saving a register.
#if OZM_X86
template <bool Backward, typename Unit>
OZM_NOINLINE ozmStatus searchShort(const Unit* pSrc, int32_t len, const Unit* pNeedle, int32_t needleLen,
                                   int32_t* pIndex) {
    if (needleLen == 0 || needleLen > len)
        *pIndex = -1;
    else if (needleLen == 1)
        *pIndex = Backward ? ozm::shortscan::last(pSrc, len, ozm::loadUnit(pNeedle))
                           : ozm::shortscan::first(pSrc, len, ozm::loadUnit(pNeedle));
    else
        *pIndex = ozm::shortsubstr::search<Backward>(pSrc, len, pNeedle, needleLen);
    return ozmOk;
}
#endif

template <typename Unit, Kernel<Unit> k128, Kernel<Unit> kAvx2, Kernel<Unit> kAvx512>
OZM_NOINLINE ozmStatus searchLong(const Unit* pSrc, int32_t len, const Unit* pNeedle, int32_t needleLen,
                                  int32_t* pIndex) {
    *pIndex = ozm::kernelAt(ozm::ownLevel(), k128, kAvx2, kAvx512)(pSrc, len, pNeedle, needleLen);
    return ozmOk;
}

template <typename Unit>
using Search = ozmStatus (*)(const Unit*, int32_t, const Unit*, int32_t, int32_t*);

// The search after the checks: the short one (on x86) or the long one.
template <bool Backward, typename Unit>
inline ozmStatus search(const Unit* pSrc, int32_t len, const Unit* pNeedle, int32_t needleLen, int32_t* pIndex,
                        Search<Unit> searchLonger) {
#if OZM_X86
    if (len <= ozm::shortsubstr::kMaxBytes / static_cast<int32_t>(sizeof(Unit)))
        return searchShort<Backward>(pSrc, len, pNeedle, needleLen, pIndex);
#endif
    return searchLonger(pSrc, len, pNeedle, needleLen, pIndex);
}

#if OZM_WIDE
#define OZM_SUBSTR_KERNELS(Unit, name) searchLong<Unit, ozm::name, ozm::name##_avx2, ozm::name##_avx512>
#else
// Builds without the wider kernels name the 128-bit one three times and never ask.
#define OZM_SUBSTR_KERNELS(Unit, name) searchLong<Unit, ozm::name, ozm::name, ozm::name>
#endif

template <bool Backward, typename Unit>
inline ozmStatus checked(const Unit* pSrc, int32_t len, const Unit* pNeedle, int32_t needleLen, int32_t* pIndex,
                         Search<Unit> searchLonger) {
    if (pSrc == nullptr || pNeedle == nullptr || pIndex == nullptr) return ozmErrNullPtr;
    if (len < 0 || needleLen < 0) return ozmErrLength;
    return search<Backward>(pSrc, len, pNeedle, needleLen, pIndex, searchLonger);
}

template <typename Unit>
inline ozmStatus checkedZ(const Unit* pSrc, const Unit* pNeedle, int32_t* pIndex, Search<Unit> searchLonger) {
    if (pSrc == nullptr || pNeedle == nullptr) return ozmErrNullPtr;
    const int32_t len = ozm::zeroTerminatedLength(pSrc);
    const int32_t needleLen = ozm::zeroTerminatedLength(pNeedle);
    return checked<false>(pSrc, len, pNeedle, needleLen, pIndex, searchLonger);
}

}  // namespace

// The byte exports start on a 64-byte boundary, like the compares': their short paths then keep
// the fewest fetch lines wherever the code around them moves.
OZM_ALIGNED_IMPL(ozmsFind_8u);
OZM_ALIGNED_IMPL(ozmsFindRev_8u);

OZM_DEFINE(ozmStatus, ozmsFind_8u)(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen,
                                   int32_t* pIndex) {
    return checked<false>(pSrc, len, pNeedle, needleLen, pIndex, OZM_SUBSTR_KERNELS(uint8_t, find_8u));
}

OZM_DEFINE(ozmStatus, ozmsFind_16u)(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen,
                                    int32_t* pIndex) {
    return checked<false>(pSrc, len, pNeedle, needleLen, pIndex, OZM_SUBSTR_KERNELS(uint16_t, find_16u));
}

OZM_DEFINE(ozmStatus, ozmsFindRev_8u)(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen,
                                      int32_t* pIndex) {
    return checked<true>(pSrc, len, pNeedle, needleLen, pIndex, OZM_SUBSTR_KERNELS(uint8_t, findRev_8u));
}

OZM_DEFINE(ozmStatus, ozmsFindRev_16u)(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle,
                                       int32_t needleLen, int32_t* pIndex) {
    return checked<true>(pSrc, len, pNeedle, needleLen, pIndex, OZM_SUBSTR_KERNELS(uint16_t, findRev_16u));
}

OZM_DEFINE(ozmStatus, ozmsFind_Z_8u)(const uint8_t* pSrc, const uint8_t* pNeedle, int32_t* pIndex) {
    return checkedZ(pSrc, pNeedle, pIndex, OZM_SUBSTR_KERNELS(uint8_t, find_8u));
}

OZM_DEFINE(ozmStatus, ozmsFind_Z_16u)(const uint16_t* pSrc, const uint16_t* pNeedle, int32_t* pIndex) {
    return checkedZ(pSrc, pNeedle, pIndex, OZM_SUBSTR_KERNELS(uint16_t, find_16u));
}
