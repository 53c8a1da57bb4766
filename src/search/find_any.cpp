// ozmsFindCAny_*, ozmsFindRevCAny_*: argument checks, then the kernel choice. Sets that fit the
// string-compare kernels' registers ask the core library once per call whether SSE4.2 may be
// used; larger sets go to the baseline kernels without asking. Byte strings of at most 64 bytes
// with sets of at most 16 members are then searched by the 128-bit kernels at every level;
// every other search asks for the kernel level once, and where the core library grants a wider
// one, its kernel runs.
#include "search/find_any.h"

#include "entry_decls.h"
#include "frame/attributes.h"
#include "frame/core.h"
#include "frame/entry.h"
#include "search/find_any_short.h"
#include "search/find_char.h"
#include "search/find_char_short.h"

namespace {

template <typename Unit>
using Kernel = int32_t (*)(const Unit*, int32_t, const Unit*, int32_t);

// The AVX2 and AVX-512 kernels of one function (null where the build has none).
template <typename Unit>
struct WideKernels {
    Kernel<Unit> avx2, avx512;
};

// Past the short path: the level's kernel, in a function of its own, so that the short path
// saves no registers for the level query.
template <bool Forward, typename Unit>
OZM_NOINLINE int32_t searchLong(const Unit* pSrc, int32_t len, const Unit* pSet, int32_t setLen, bool useStringCompare,
                                Kernel<Unit> baseline, Kernel<Unit> stringCompare, WideKernels<Unit> wide) {
    // The wide kernels take any set, whatever the feature answer (they use no string compare);
    // the feature question is asked all the same. Builds without them never ask for the level.
    const int32_t level = wide.avx2 != nullptr ? ozm::ownLevel() : ozm::kLevel128;
    // A single member is the single-unit search of the level, without the set kernel's hop.
    if (setLen == 1) {
        const Unit ch = ozm::loadUnit(pSet);
        return Forward ? ozm::findC(level, pSrc, len, ch) : ozm::findRevC(level, pSrc, len, ch);
    }
    if (level >= ozm::kLevelAvx2) return (level >= ozm::kLevelAvx512 ? wide.avx512 : wide.avx2)(pSrc, len, pSet, setLen);
    return useStringCompare ? stringCompare(pSrc, len, pSet, setLen) : baseline(pSrc, len, pSet, setLen);
}

#if OZM_X86
// Byte strings of 1 to 64 bytes with 1 to kFindAnyShortMaxSet8u members, at every level.
template <bool Forward>
inline int32_t searchShort(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen, bool useStringCompare) {
    namespace s = ozm::shortset;
    if (setLen == 1) return Forward ? ozm::shortscan::first(pSrc, len, pSet[0]) : ozm::shortscan::last(pSrc, len, pSet[0]);
    if (setLen <= s::kBroadcastMaxMembers) {
        const uint64_t bits = s::broadcastBits(pSrc, len, pSet, setLen);
        return Forward ? s::firstOf(bits) : s::lastOf(bits);
    }
    if (useStringCompare)
        return Forward ? ozm::findCAny_8u_sse42_short(pSrc, len, pSet, setLen)
                       : ozm::findRevCAny_8u_sse42_short(pSrc, len, pSet, setLen);
    return Forward ? ozm::findCAny_8u_base(pSrc, len, pSet, setLen) : ozm::findRevCAny_8u_base(pSrc, len, pSet, setLen);
}
#endif

template <bool Forward, typename Unit>
OZM_ALWAYS_INLINE ozmStatus findAny(const Unit* pSrc, int32_t len, const Unit* pSet, int32_t setLen, int32_t* pIndex,
                                    Kernel<Unit> baseline, Kernel<Unit> stringCompare, int32_t stringCompareMaxSet,
                                    WideKernels<Unit> wide) {
    if (pSrc == nullptr || pSet == nullptr || pIndex == nullptr) return ozmErrNullPtr;
    if (len < 0 || setLen < 0) return ozmErrLength;
    const bool useStringCompare = setLen <= stringCompareMaxSet && ownHasSse42() && stringCompare != nullptr;
    if (len == 0 || setLen == 0) {
        *pIndex = -1;
        return ozmOk;
    }
#if OZM_X86
    if constexpr (sizeof(Unit) == 1) {
        if (len <= ozm::shortset::kMaxBytes && setLen <= ozm::kFindAnyShortMaxSet8u) {
            *pIndex = searchShort<Forward>(pSrc, len, pSet, setLen, useStringCompare);
            return ozmOk;
        }
    }
#endif
    *pIndex = searchLong<Forward>(pSrc, len, pSet, setLen, useStringCompare, baseline, stringCompare, wide);
    return ozmOk;
}

#if OZM_X86
constexpr Kernel<uint8_t> kFind8u = ozm::findCAny_8u_sse42;
constexpr Kernel<uint8_t> kFindRev8u = ozm::findRevCAny_8u_sse42;
constexpr Kernel<uint16_t> kFind16u = ozm::findCAny_16u_sse42;
constexpr Kernel<uint16_t> kFindRev16u = ozm::findRevCAny_16u_sse42;
#else
constexpr Kernel<uint8_t> kFind8u = nullptr;
constexpr Kernel<uint8_t> kFindRev8u = nullptr;
constexpr Kernel<uint16_t> kFind16u = nullptr;
constexpr Kernel<uint16_t> kFindRev16u = nullptr;
#endif

#if OZM_WIDE
constexpr WideKernels<uint8_t> kWideFind8u{ozm::findCAny_8u_avx2, ozm::findCAny_8u_avx512};
constexpr WideKernels<uint8_t> kWideFindRev8u{ozm::findRevCAny_8u_avx2, ozm::findRevCAny_8u_avx512};
constexpr WideKernels<uint16_t> kWideFind16u{ozm::findCAny_16u_avx2, ozm::findCAny_16u_avx512};
constexpr WideKernels<uint16_t> kWideFindRev16u{ozm::findRevCAny_16u_avx2, ozm::findRevCAny_16u_avx512};
#else
constexpr WideKernels<uint8_t> kWideFind8u{nullptr, nullptr};
constexpr WideKernels<uint8_t> kWideFindRev8u{nullptr, nullptr};
constexpr WideKernels<uint16_t> kWideFind16u{nullptr, nullptr};
constexpr WideKernels<uint16_t> kWideFindRev16u{nullptr, nullptr};
#endif

}  // namespace

// The byte exports start on a 64-byte boundary, like the compares': their short paths then keep
// the fewest fetch lines wherever the code around them moves.
#if defined(__GNUC__)
extern "C" __attribute__((aligned(64))) decltype(::ozmsFindCAny_8u) ownImpl_ozmsFindCAny_8u;
extern "C" __attribute__((aligned(64))) decltype(::ozmsFindRevCAny_8u) ownImpl_ozmsFindRevCAny_8u;
#endif

OZM_DEFINE(ozmStatus, ozmsFindCAny_8u)(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen,
                                       int32_t* pIndex) {
    return findAny<true>(pSrc, len, pSet, setLen, pIndex, ozm::findCAny_8u_base, kFind8u, ozm::kFindAnyMaxSse42Set8u, kWideFind8u);
}

OZM_DEFINE(ozmStatus, ozmsFindCAny_16u)(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen,
                                        int32_t* pIndex) {
    return findAny<true>(pSrc, len, pSet, setLen, pIndex, ozm::findCAny_16u_base, kFind16u, ozm::kFindAnyMaxSse42Set16u, kWideFind16u);
}

OZM_DEFINE(ozmStatus, ozmsFindRevCAny_8u)(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen,
                                          int32_t* pIndex) {
    return findAny<false>(pSrc, len, pSet, setLen, pIndex, ozm::findRevCAny_8u_base, kFindRev8u,
                   ozm::kFindAnyMaxSse42Set8u, kWideFindRev8u);
}

OZM_DEFINE(ozmStatus, ozmsFindRevCAny_16u)(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen,
                                           int32_t* pIndex) {
    return findAny<false>(pSrc, len, pSet, setLen, pIndex, ozm::findRevCAny_16u_base, kFindRev16u,
                   ozm::kFindAnyMaxSse42Set16u, kWideFindRev16u);
}
