// ozmsTrimCAny_*, ozmsTrimStartCAny_*, ozmsTrimEndCAny_*: remove leading and/or trailing units
// that belong to a set. Every call asks the core library, after the argument checks, whether
// the SSE4.2 kernels may be used, and a call that scans asks for the kernel level once, for its
// scans and the copy of the kept run alike; every kernel finds the same kept run.
#include "trim/trim_any.h"

#include "entry_decls.h"
#include "frame/core.h"
#include "frame/entry.h"
#include "frame/memory.h"
#include "trim/copy_kept.h"

namespace {

using ozm::KeptRange;

// The kept range by a kernel's two scans: the backward scan starts after the unit at `first`,
// which is kept.
template <typename Unit, int32_t (*First)(const Unit*, int32_t, const Unit*, int32_t),
          int32_t (*Last)(const Unit*, int32_t, const Unit*, int32_t)>
void keptBy(const Unit* pSrc, int32_t len, const Unit* pSet, int32_t setLen, bool start, bool end, int32_t* pFirst,
            int32_t* pLast) {
    const int32_t first = start ? First(pSrc, len, pSet, setLen) : 0;
    *pFirst = first;
    *pLast = first < len && end ? first + Last(pSrc + first, len - first, pSet, setLen) : len - 1;
}

// The kernels per unit width.
template <typename Unit>
struct Kernels;

template <>
struct Kernels<uint8_t> {
#if OZM_X86
    static constexpr KeptRange<uint8_t> stringCompare = keptBy<uint8_t, ozm::firstKept_8u_sse42, ozm::lastKept_8u_sse42>;
#else
    static constexpr KeptRange<uint8_t> stringCompare = nullptr;
#endif
    static constexpr KeptRange<uint8_t> baseline = keptBy<uint8_t, ozm::firstKept_8u_base, ozm::lastKept_8u_base>;
#if OZM_WIDE
    static constexpr KeptRange<uint8_t> avx2 = ozm::keptRange_8u_avx2;
    static constexpr KeptRange<uint8_t> avx512 = ozm::keptRange_8u_avx512;
    static constexpr auto block = ozm::trimBlock_8u_avx512;
#endif
};

template <>
struct Kernels<uint16_t> {
#if OZM_X86
    static constexpr KeptRange<uint16_t> stringCompare =
        keptBy<uint16_t, ozm::firstKept_16u_sse42, ozm::lastKept_16u_sse42>;
#else
    static constexpr KeptRange<uint16_t> stringCompare = nullptr;
#endif
    static constexpr KeptRange<uint16_t> baseline = keptBy<uint16_t, ozm::firstKept_16u_base, ozm::lastKept_16u_base>;
#if OZM_WIDE
    static constexpr KeptRange<uint16_t> avx2 = ozm::keptRange_16u_avx2;
    static constexpr KeptRange<uint16_t> avx512 = ozm::keptRange_16u_avx512;
    static constexpr auto block = ozm::trimBlock_16u_avx512;
#endif
};

// The wide kernels use no string compare, so they run whatever the feature answer.
template <typename Unit>
inline KeptRange<Unit> kernel(int32_t level, bool stringCompare) {
#if OZM_WIDE
    if (level >= ozm::kLevelAvx512) return Kernels<Unit>::avx512;
    if (level >= ozm::kLevelAvx2) return Kernels<Unit>::avx2;
#endif
    (void)level;
    return stringCompare ? Kernels<Unit>::stringCompare : Kernels<Unit>::baseline;
}

inline void copyUnits(const uint8_t* src, uint8_t* dst, int32_t count) { ownCopy_8u(src, dst, count); }
inline void copyUnits(const uint16_t* src, uint16_t* dst, int32_t count) { ownCopy_16u(src, dst, count); }

enum class Ends { Start, End, Both };

template <typename Unit>
ozmStatus trimAny(const Unit* pSrc, int32_t srcLen, const Unit* pTrim, int32_t trimLen, Unit* pDst,
                  int32_t* pDstLen, Ends ends) {
    if (pSrc == nullptr || pDst == nullptr || pTrim == nullptr || pDstLen == nullptr) return ozmErrNullPtr;
    if (srcLen < 0 || trimLen < 0) return ozmErrLength;
    const bool stringCompare = ownHasSse42() && OZM_X86;
    if (srcLen == 0) {
        *pDstLen = 0;
        return ozmOk;
    }
    if (trimLen == 0) {
        // Nothing to scan: the whole source is kept, copied by the primitive (which asks for the
        // level itself, only when it copies more than 64 bytes).
        *pDstLen = srcLen;
        copyUnits(pSrc, pDst, srcLen);
        return ozmOk;
    }
    // The level is asked once, and only by calls that scan.
    const int32_t level = ozm::ownLevel();
#if OZM_WIDE
    if (level >= ozm::kLevelAvx512 && srcLen <= ozm::kTrimBlockUnits && trimLen <= ozm::kTrimBlockMaxMembers) {
        *pDstLen = Kernels<Unit>::block(pSrc, srcLen, pTrim, trimLen, ends != Ends::End, ends != Ends::Start, pDst);
        return ozmOk;
    }
#endif
    int32_t first = 0, last = srcLen - 1;
    kernel<Unit>(level, stringCompare)(pSrc, srcLen, pTrim, trimLen, ends != Ends::End, ends != Ends::Start, &first,
                                       &last);
    if (first == srcLen || last < first) {
        *pDstLen = 0;
        return ozmOk;
    }
    *pDstLen = last - first + 1;
    ozm::trim::copyKept(level, pSrc + first, pDst, last - first + 1);
    return ozmOk;
}

}  // namespace

OZM_DEFINE(ozmStatus, ozmsTrimCAny_8u)(const uint8_t* pSrc, int32_t srcLen, const uint8_t* pTrim, int32_t trimLen,
                                       uint8_t* pDst, int32_t* pDstLen) {
    return trimAny(pSrc, srcLen, pTrim, trimLen, pDst, pDstLen, Ends::Both);
}

OZM_DEFINE(ozmStatus, ozmsTrimCAny_16u)(const uint16_t* pSrc, int32_t srcLen, const uint16_t* pTrim,
                                        int32_t trimLen, uint16_t* pDst, int32_t* pDstLen) {
    return trimAny(pSrc, srcLen, pTrim, trimLen, pDst, pDstLen, Ends::Both);
}

OZM_DEFINE(ozmStatus, ozmsTrimStartCAny_8u)(const uint8_t* pSrc, int32_t srcLen, const uint8_t* pTrim,
                                            int32_t trimLen, uint8_t* pDst, int32_t* pDstLen) {
    return trimAny(pSrc, srcLen, pTrim, trimLen, pDst, pDstLen, Ends::Start);
}

OZM_DEFINE(ozmStatus, ozmsTrimStartCAny_16u)(const uint16_t* pSrc, int32_t srcLen, const uint16_t* pTrim,
                                             int32_t trimLen, uint16_t* pDst, int32_t* pDstLen) {
    return trimAny(pSrc, srcLen, pTrim, trimLen, pDst, pDstLen, Ends::Start);
}

OZM_DEFINE(ozmStatus, ozmsTrimEndCAny_8u)(const uint8_t* pSrc, int32_t srcLen, const uint8_t* pTrim,
                                          int32_t trimLen, uint8_t* pDst, int32_t* pDstLen) {
    return trimAny(pSrc, srcLen, pTrim, trimLen, pDst, pDstLen, Ends::End);
}

OZM_DEFINE(ozmStatus, ozmsTrimEndCAny_16u)(const uint16_t* pSrc, int32_t srcLen, const uint16_t* pTrim,
                                           int32_t trimLen, uint16_t* pDst, int32_t* pDstLen) {
    return trimAny(pSrc, srcLen, pTrim, trimLen, pDst, pDstLen, Ends::End);
}
