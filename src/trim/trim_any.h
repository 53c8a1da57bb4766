// Set-trim scan kernels. firstKept* returns the first index of pSrc[0 .. len-1] whose unit is
// not a member of pSet[0 .. setLen-1], or len; lastKept* the last such index, or -1. len and
// setLen are at least 1. No kernel reads outside the string or the set.
#pragma once

#include <stdint.h>
#include "frame/units.h"

namespace ozm {

// Unit-by-unit loops over the set: the reference for the other kernels.
int32_t firstKept_8u_scalar(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen);
int32_t lastKept_8u_scalar(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen);
int32_t firstKept_16u_scalar(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen);
int32_t lastKept_16u_scalar(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen);

// Baseline kernels (SSE2 on x86, the scalar ones in the portable build): one source unit at a
// time, compared with several set members at once.
int32_t firstKept_8u_base(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen);
int32_t lastKept_8u_base(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen);
int32_t firstKept_16u_base(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen);
int32_t lastKept_16u_base(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen);

// The unit-at-a-time scans of the baseline kernels, over a membership test contains(unit).
template <typename Unit, typename Contains>
int32_t firstKeptWith(const Unit* pSrc, int32_t len, Contains contains) {
    int32_t i = 0;
    while (i < len && contains(loadUnit(pSrc + i))) ++i;
    return i;
}

template <typename Unit, typename Contains>
int32_t lastKeptWith(const Unit* pSrc, int32_t len, Contains contains) {
    int32_t j = len - 1;
    while (j >= 0 && contains(loadUnit(pSrc + j))) --j;
    return j;
}

#if OZM_X86
// SSE4.2 string-compare kernels (equal-any, negated); only behind the core library's answer.
int32_t firstKept_8u_sse42(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen);
int32_t lastKept_8u_sse42(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen);
int32_t firstKept_16u_sse42(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen);
int32_t lastKept_16u_sse42(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen);
#endif

// The kept run of one set trim: *pFirst is the first unit kept (len when none), found when
// `start`, else 0; *pLast the last one (below *pFirst when none), found when `end` and a unit is
// kept, else len - 1. The wide kernels build their set tables once for both scans.
template <typename Unit>
using KeptRange = void (*)(const Unit* pSrc, int32_t len, const Unit* pSet, int32_t setLen, bool start, bool end,
                           int32_t* pFirst, int32_t* pLast);

#if OZM_WIDE
// AVX2 and AVX-512 kernels; only behind the core library's level answer.
void keptRange_8u_avx2(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen, bool start, bool end,
                       int32_t* pFirst, int32_t* pLast);
void keptRange_16u_avx2(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen, bool start, bool end,
                        int32_t* pFirst, int32_t* pLast);
void keptRange_8u_avx512(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen, bool start, bool end,
                         int32_t* pFirst, int32_t* pLast);
void keptRange_16u_avx512(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen, bool start,
                          bool end, int32_t* pFirst, int32_t* pLast);

// The whole trim at the AVX-512 level of a string of 1 to kTrimBlockUnits units (one 64-byte
// block of bytes, two of 16-bit units) with a set of 1 to kTrimBlockMaxMembers units: the kept
// run, found as by keptRange, is written to pDst[0 ..] and its length returned (nothing written
// for 0). Nothing outside the string, the set or the run's units of pDst is touched.
constexpr int32_t kTrimBlockUnits = 64;
constexpr int32_t kTrimBlockMaxMembers = 16;
int32_t trimBlock_8u_avx512(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen, bool start,
                            bool end, uint8_t* pDst);
int32_t trimBlock_16u_avx512(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen, bool start,
                             bool end, uint16_t* pDst);
#endif

}  // namespace ozm
