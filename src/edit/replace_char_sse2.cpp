// SSE2 single-unit replacement: each 16-byte block is compared with the broadcast old unit and
// blended with the broadcast new unit. The destination is aligned before the bulk; the units
// between the first unaligned block and the destination's boundary are processed twice, which
// gives the same result, in place too (a replaced unit is not replaced differently again).
#include <emmintrin.h>
#include <string.h>

#include "edit/replace_char.h"

namespace ozm {

namespace {

using Vec = __m128i;

constexpr int32_t kBytesVectorMin = 79;  // shorter byte strings skip the alignment step
constexpr int32_t kUnitsVectorMin = 8;

inline bool aligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }
inline int32_t bytesToBoundary16(const void* p) { return 16 - static_cast<int32_t>(reinterpret_cast<uintptr_t>(p) & 15); }

inline Vec loadU(const void* p) { return _mm_loadu_si128(static_cast<const Vec*>(p)); }
inline Vec loadA(const void* p) { return _mm_load_si128(static_cast<const Vec*>(p)); }

inline Vec blend(Vec units, Vec hits, Vec newVals) {
    return _mm_or_si128(_mm_and_si128(hits, newVals), _mm_andnot_si128(hits, units));
}

struct ByteBlend {
    Vec oldVals, newVals;
    Vec operator()(Vec units) const { return blend(units, _mm_cmpeq_epi8(units, oldVals), newVals); }
};

struct UnitBlend {
    Vec oldVals, newVals;
    Vec operator()(Vec units) const { return blend(units, _mm_cmpeq_epi16(units, oldVals), newVals); }
};

template <bool AlignedLoads>
inline void replace64(const uint8_t* pSrc, uint8_t* pDst, const ByteBlend& f) {
    Vec v[4];
    for (int i = 0; i < 4; ++i) v[i] = AlignedLoads ? loadA(pSrc + 16 * i) : loadU(pSrc + 16 * i);
    for (int i = 0; i < 4; ++i) _mm_store_si128(reinterpret_cast<Vec*>(pDst + 16 * i), f(v[i]));
}

}  // namespace

void replaceC_8u_sse2(const uint8_t* pSrc, uint8_t* pDst, int32_t len, uint8_t oldVal, uint8_t newVal) {
    const ByteBlend f{_mm_set1_epi8(static_cast<char>(oldVal)), _mm_set1_epi8(static_cast<char>(newVal))};
    if (len >= kBytesVectorMin) {
        if (!aligned16(pDst)) {
            _mm_storeu_si128(reinterpret_cast<Vec*>(pDst), f(loadU(pSrc)));
            const int32_t skip = bytesToBoundary16(pDst);
            pSrc += skip;
            pDst += skip;
            len -= skip;
        }
        if (aligned16(pSrc)) {
            for (; len >= 64; len -= 64, pSrc += 64, pDst += 64) replace64<true>(pSrc, pDst, f);
        } else {
            for (; len >= 64; len -= 64, pSrc += 64, pDst += 64) replace64<false>(pSrc, pDst, f);
        }
    }
    for (int32_t step = 32; step >= 16; step -= 16) {
        if (len < step) continue;
        for (int32_t i = 0; i < step; i += 16)
            _mm_storeu_si128(reinterpret_cast<Vec*>(pDst + i), f(loadU(pSrc + i)));
        pSrc += step;
        pDst += step;
        len -= step;
    }
    if (len >= 8) {
        _mm_storel_epi64(reinterpret_cast<Vec*>(pDst), f(_mm_loadl_epi64(reinterpret_cast<const Vec*>(pSrc))));
        pSrc += 8;
        pDst += 8;
        len -= 8;
    }
    replaceC_8u_scalar(pSrc, pDst, len, oldVal, newVal);
}

void replaceC_16u_sse2(const uint16_t* pSrc, uint16_t* pDst, int32_t len, uint16_t oldVal, uint16_t newVal) {
    const uintptr_t dstAddress = reinterpret_cast<uintptr_t>(pDst);
    const uintptr_t srcAddress = reinterpret_cast<uintptr_t>(pSrc);
    // Aligned stores need an even destination an even number of bytes from the source.
    if (len < kUnitsVectorMin || (dstAddress & 1) || ((srcAddress ^ dstAddress) & 1)) {
        replaceC_16u_scalar(pSrc, pDst, len, oldVal, newVal);
        return;
    }
    const UnitBlend f{_mm_set1_epi16(static_cast<short>(oldVal)), _mm_set1_epi16(static_cast<short>(newVal))};
    _mm_storeu_si128(reinterpret_cast<Vec*>(pDst), f(loadU(pSrc)));
    const int32_t skip = bytesToBoundary16(pDst) / 2;
    pSrc += skip;
    pDst += skip;
    len -= skip;
    if (aligned16(pSrc)) {
        for (; len >= 8; len -= 8, pSrc += 8, pDst += 8)
            _mm_store_si128(reinterpret_cast<Vec*>(pDst), f(loadA(pSrc)));
    } else {
        for (; len >= 8; len -= 8, pSrc += 8, pDst += 8)
            _mm_store_si128(reinterpret_cast<Vec*>(pDst), f(loadU(pSrc)));
    }
    replaceC_16u_scalar(pSrc, pDst, len, oldVal, newVal);
}

}  // namespace ozm
