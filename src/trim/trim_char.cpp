// ozmsTrimC_*, ozmsTrimC_*_I: remove leading and trailing copies of one unit. The scans compare
// whole 32-bit words against the unit replicated across the word once the source is long enough;
// the kept run is copied (or, in place, moved down) by the memory kernels of the level the call
// chose for its scans. Where the core library grants a wider level, its kernels scan whole
// vectors instead.
#include <stdint.h>
#include <string.h>

#include "entry_decls.h"
#include "frame/entry.h"
#include "frame/memory.h"
#include "frame/core.h"
#include "frame/units.h"
#include "trim/copy_kept.h"
#include "trim/trim_char.h"

namespace {

using ozm::loadUnit;

template <typename Unit>
constexpr int32_t kUnitsPerWord = 4 / sizeof(Unit);

// Shorter runs are scanned unit by unit: the word loop would hardly start.
constexpr int32_t kWordScanMin = 16;

template <typename Unit>
uint32_t replicated(Unit trim) {
    return sizeof(Unit) == 1 ? 0x01010101u * trim : 0x00010001u * trim;
}

template <typename Unit>
uint32_t wordAt(const Unit* p) {
    uint32_t word;
    memcpy(&word, p, sizeof word);
    return word;
}

template <typename Unit>
bool wordAligned(const Unit* p) {
    return (reinterpret_cast<uintptr_t>(p) & 3) == 0;
}

// The first index of p[0 .. n-1] whose unit is not `trim`, or n.
template <typename Unit>
int32_t firstKept(const Unit* p, int32_t n, Unit trim) {
    constexpr int32_t U = kUnitsPerWord<Unit>;
    int32_t i = 0;
    if (n >= kWordScanMin) {
        // Single units up to the word boundary (an odd 16-bit pointer never reaches one).
        for (int32_t k = 0; k < U - 1 && !wordAligned(p + i); ++k, ++i)
            if (loadUnit(p + i) != trim) return i;
        const uint32_t word = replicated(trim);
        while (i + U <= n && wordAt(p + i) == word) i += U;
    }
    for (; i < n; ++i)
        if (loadUnit(p + i) != trim) return i;
    return n;
}

// The last index of p[lo .. n-1] whose unit is not `trim`, or lo - 1.
template <typename Unit>
int32_t lastKept(const Unit* p, int32_t lo, int32_t n, Unit trim) {
    constexpr int32_t U = kUnitsPerWord<Unit>;
    int32_t end = n;  // p[end ..] are known to be trim
    if (n - lo >= kWordScanMin) {
        for (int32_t k = 0; k < U - 1 && !wordAligned(p + end); ++k, --end)
            if (loadUnit(p + (end - 1)) != trim) return end - 1;
        const uint32_t word = replicated(trim);
        while (end - U >= lo && wordAt(p + end - U) == word) end -= U;
    }
    for (int32_t j = end - 1; j >= lo; --j)
        if (loadUnit(p + j) != trim) return j;
    return lo - 1;
}

// The scans of one call: the word scans above, or the wide kernels where the core library grants
// their level (asked once per call that has units to scan, and used again for the copy or the
// move of the kept run).
template <typename Unit>
struct CScans {
    int32_t level;
    int32_t (*first)(const Unit*, int32_t, Unit);
    int32_t (*last)(const Unit*, int32_t, int32_t, Unit);
};

template <typename Unit>
CScans<Unit> chooseScans() {
    const int32_t level = ozm::ownLevel();
#if OZM_WIDE
    if constexpr (sizeof(Unit) == 1) {
        if (level >= ozm::kLevelAvx512) return {level, ozm::firstKeptC_8u_avx512, ozm::lastKeptC_8u_avx512};
        if (level >= ozm::kLevelAvx2) return {level, ozm::firstKeptC_8u_avx2, ozm::lastKeptC_8u_avx2};
    } else {
        if (level >= ozm::kLevelAvx512) return {level, ozm::firstKeptC_16u_avx512, ozm::lastKeptC_16u_avx512};
        if (level >= ozm::kLevelAvx2) return {level, ozm::firstKeptC_16u_avx2, ozm::lastKeptC_16u_avx2};
    }
#endif
    return {level, firstKept<Unit>, lastKept<Unit>};
}

template <typename Unit>
ozmStatus trimInPlace(Unit* pSrcDst, int32_t* pLen, Unit trim) {
    if (pSrcDst == nullptr || pLen == nullptr) return ozmErrNullPtr;
    const int32_t n = *pLen;
    if (n < 0) return ozmErrLength;
    if (n == 0) return ozmOk;  // *pLen is already 0
    const CScans<Unit> scan = chooseScans<Unit>();
    const int32_t first = scan.first(pSrcDst, n, trim);
    if (first == n) {
        *pLen = 0;
        return ozmOk;
    }
    const int32_t count = scan.last(pSrcDst, first, n, trim) - first + 1;
    *pLen = count;
    // The run lies after its destination: the move reads each unit before it is overwritten.
    if (first > 0) ozm::trim::moveKept(scan.level, pSrcDst + first, pSrcDst, count);
    return ozmOk;
}

template <typename Unit>
ozmStatus trimCopy(const Unit* pSrc, int32_t srcLen, Unit trim, Unit* pDst, int32_t* pDstLen) {
    if (pSrc == nullptr || pDst == nullptr || pDstLen == nullptr) return ozmErrNullPtr;
    if (srcLen < 0) return ozmErrLength;
    if (pDst == pSrc) {
        *pDstLen = srcLen;
        return trimInPlace(pDst, pDstLen, trim);
    }
    if (srcLen == 0) {
        *pDstLen = 0;
        return ozmOk;
    }
    const CScans<Unit> scan = chooseScans<Unit>();
    const int32_t first = scan.first(pSrc, srcLen, trim);
    if (first == srcLen) {
        *pDstLen = 0;
        return ozmOk;
    }
    const int32_t count = scan.last(pSrc, first, srcLen, trim) - first + 1;
    *pDstLen = count;
    ozm::trim::copyKept(scan.level, pSrc + first, pDst, count);
    return ozmOk;
}

}  // namespace

OZM_DEFINE(ozmStatus, ozmsTrimC_8u)(const uint8_t* pSrc, int32_t srcLen, uint8_t trim, uint8_t* pDst,
                                    int32_t* pDstLen) {
    return trimCopy(pSrc, srcLen, trim, pDst, pDstLen);
}

OZM_DEFINE(ozmStatus, ozmsTrimC_16u)(const uint16_t* pSrc, int32_t srcLen, uint16_t trim, uint16_t* pDst,
                                     int32_t* pDstLen) {
    return trimCopy(pSrc, srcLen, trim, pDst, pDstLen);
}

OZM_DEFINE(ozmStatus, ozmsTrimC_8u_I)(uint8_t* pSrcDst, int32_t* pLen, uint8_t trim) {
    return trimInPlace(pSrcDst, pLen, trim);
}

OZM_DEFINE(ozmStatus, ozmsTrimC_16u_I)(uint16_t* pSrcDst, int32_t* pLen, uint16_t trim) {
    return trimInPlace(pSrcDst, pLen, trim);
}
