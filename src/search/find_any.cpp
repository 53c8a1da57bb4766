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

// The kernels of one function, as template arguments, so that the calls are direct and nothing
// is passed on the stack: the baseline kernel, the string-compare one and the AVX2 and AVX-512
// ones, each kind behind a flag that says whether the build has it (null kernels where not).
template <typename Unit, Kernel<Unit> Baseline, bool HaveStringCompare, Kernel<Unit> StringCompare, bool Wide,
          Kernel<Unit> Avx2, Kernel<Unit> Avx512>
struct Kernels {
    static constexpr bool kStringCompare = HaveStringCompare;
    static constexpr bool kWide = Wide;
    static int32_t baseline(const Unit* s, int32_t n, const Unit* set, int32_t setLen) { return Baseline(s, n, set, setLen); }
    static int32_t stringCompare(const Unit* s, int32_t n, const Unit* set, int32_t setLen) {
        if constexpr (HaveStringCompare) return StringCompare(s, n, set, setLen);
        else return Baseline(s, n, set, setLen);
    }
    static int32_t wide(int32_t level, const Unit* s, int32_t n, const Unit* set, int32_t setLen) {
        if constexpr (Wide) return (level >= ozm::kLevelAvx512 ? Avx512 : Avx2)(s, n, set, setLen);
        else return Baseline(s, n, set, setLen);
    }
};

// Past the short path: the level's kernel, in a function of its own, so that the short path
// saves no registers for the level query.
template <bool Forward, typename Unit, typename K>
OZM_NOINLINE int32_t searchLong(const Unit* pSrc, int32_t len, const Unit* pSet, int32_t setLen, bool useStringCompare) {
    // The wide kernels take any set, whatever the feature answer (they use no string compare);
    // the feature question is asked all the same. Builds without them never ask for the level.
    const int32_t level = K::kWide ? ozm::ownLevel() : ozm::kLevel128;
    // A single member is the single-unit search of the level, without the set kernel's hop.
    if (setLen == 1) {
        const Unit ch = ozm::loadUnit(pSet);
        return Forward ? ozm::findC(level, pSrc, len, ch) : ozm::findRevC(level, pSrc, len, ch);
    }
    if (level >= ozm::kLevelAvx2) return K::wide(level, pSrc, len, pSet, setLen);
    return useStringCompare ? K::stringCompare(pSrc, len, pSet, setLen) : K::baseline(pSrc, len, pSet, setLen);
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

template <bool Forward, typename Unit, typename K>
OZM_ALWAYS_INLINE ozmStatus findAny(const Unit* pSrc, int32_t len, const Unit* pSet, int32_t setLen, int32_t* pIndex,
                                    int32_t stringCompareMaxSet) {
    if (pSrc == nullptr || pSet == nullptr || pIndex == nullptr) return ozmErrNullPtr;
    if (len < 0 || setLen < 0) return ozmErrLength;
    const bool useStringCompare = setLen <= stringCompareMaxSet && ownHasSse42() && K::kStringCompare;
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
    *pIndex = searchLong<Forward, Unit, K>(pSrc, len, pSet, setLen, useStringCompare);
    return ozmOk;
}

#if OZM_X86
#define OZM_SET_SSE42(f) true, ozm::f##_sse42
#else
#define OZM_SET_SSE42(f) false, nullptr
#endif
#if OZM_WIDE
#define OZM_SET_WIDE(f) true, ozm::f##_avx2, ozm::f##_avx512
#else
#define OZM_SET_WIDE(f) false, nullptr, nullptr
#endif
#define OZM_SET_KERNELS(Unit, f) Kernels<Unit, ozm::f##_base, OZM_SET_SSE42(f), OZM_SET_WIDE(f)>

using Find8u = OZM_SET_KERNELS(uint8_t, findCAny_8u);
using FindRev8u = OZM_SET_KERNELS(uint8_t, findRevCAny_8u);
using Find16u = OZM_SET_KERNELS(uint16_t, findCAny_16u);
using FindRev16u = OZM_SET_KERNELS(uint16_t, findRevCAny_16u);
#undef OZM_SET_KERNELS
#undef OZM_SET_WIDE
#undef OZM_SET_SSE42

}  // namespace

// The exports start on a 64-byte boundary, like the compares': the byte ones' short paths then
// keep the fewest fetch lines wherever the code around them moves, and the 16-bit ones' entry
// code keeps its place.
OZM_ALIGNED_IMPL(ozmsFindCAny_8u);
OZM_ALIGNED_IMPL(ozmsFindRevCAny_8u);
OZM_ALIGNED_IMPL(ozmsFindCAny_16u);
OZM_ALIGNED_IMPL(ozmsFindRevCAny_16u);

OZM_DEFINE(ozmStatus, ozmsFindCAny_8u)(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen,
                                       int32_t* pIndex) {
    return findAny<true, uint8_t, Find8u>(pSrc, len, pSet, setLen, pIndex, ozm::kFindAnyMaxSse42Set8u);
}

OZM_DEFINE(ozmStatus, ozmsFindCAny_16u)(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen,
                                        int32_t* pIndex) {
    return findAny<true, uint16_t, Find16u>(pSrc, len, pSet, setLen, pIndex, ozm::kFindAnyMaxSse42Set16u);
}

OZM_DEFINE(ozmStatus, ozmsFindRevCAny_8u)(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen,
                                          int32_t* pIndex) {
    return findAny<false, uint8_t, FindRev8u>(pSrc, len, pSet, setLen, pIndex, ozm::kFindAnyMaxSse42Set8u);
}

OZM_DEFINE(ozmStatus, ozmsFindRevCAny_16u)(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen,
                                           int32_t* pIndex) {
    return findAny<false, uint16_t, FindRev16u>(pSrc, len, pSet, setLen, pIndex, ozm::kFindAnyMaxSse42Set16u);
}
