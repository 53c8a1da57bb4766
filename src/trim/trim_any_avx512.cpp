// AVX-512 set-trim scans: the set search's matchers (search/set_scan_avx512.h), built once per
// call, looking for the first and the last unit that is not a member; and the whole trim of a
// string of up to 64 units with a small set, read with masked loads and compared with each
// member in turn, a few instructions where the block scans and a separate copy would cost their
// set-up several times over.
#include "search/set_scan_avx512.h"
#include "trim/trim_any.h"

namespace ozm {

namespace avx512 {
#include "trim/kept_range-inl.h"

// The members among the units of x, one bit per unit: each member broadcast and compared, in
// two independent chains.
template <typename Unit>
OZM_SCAN_INLINE uint64_t membersOf(__m512i x, const Unit* pSet, int32_t setLen) {
    auto hits = [&](int32_t k) -> uint64_t {
        if constexpr (sizeof(Unit) == 1) return _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8(static_cast<char>(pSet[k])));
        else return _mm512_cmpeq_epi16_mask(x, _mm512_set1_epi16(static_cast<short>(loadUnit(pSet + k))));
    };
    uint64_t a = 0, b = 0;
    int32_t k = 0;
    for (; k + 2 <= setLen; k += 2) {
        a |= hits(k);
        b |= hits(k + 1);
    }
    if (k < setLen) a |= hits(k);
    return a | b;
}

// The whole trim of a string of up to 64 units (one block of bytes, two of 16-bit units), whose
// members fill one 64-bit mask: the kept run found from it and moved to pDst by masked loads and
// stores of its length. len is 1 to 64.
template <typename Unit>
OZM_SCAN_INLINE int32_t trimShort(const Unit* pSrc, int32_t len, const Unit* pSet, int32_t setLen, bool start,
                                  bool end, Unit* pDst) {
    constexpr int32_t W = kLanes<Unit>;
    uint64_t members = membersOf(loadPart(pSrc, len < W ? len : W), pSet, setLen);
    if (W < 64 && len > W) members |= membersOf(loadPart(pSrc + W, len - W), pSet, setLen) << W;
    const uint64_t kept = ~members & lowBits(len);
    if (kept == 0) return 0;
    const int32_t first = start ? lowest(kept) : 0;
    const int32_t count = (end ? highest(kept) + 1 : len) - first;
    for (int32_t k = 0; k < count; k += W) {
        const int32_t n = count - k < W ? count - k : W;
        if constexpr (sizeof(Unit) == 1) {
            _mm512_mask_storeu_epi8(pDst + k, lowBits(n), loadPart(pSrc + first + k, n));
        } else {
            _mm512_mask_storeu_epi16(pDst + k, static_cast<__mmask32>(lowBits(n)), loadPart(pSrc + first + k, n));
        }
    }
    return count;
}

}  // namespace avx512

int32_t trimBlock_8u_avx512(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen, bool start,
                            bool end, uint8_t* pDst) {
    return avx512::trimShort(pSrc, len, pSet, setLen, start, end, pDst);
}
int32_t trimBlock_16u_avx512(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen, bool start,
                             bool end, uint16_t* pDst) {
    return avx512::trimShort(pSrc, len, pSet, setLen, start, end, pDst);
}

void keptRange_8u_avx512(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen, bool start, bool end,
                         int32_t* pFirst, int32_t* pLast) {
    // Measured as for the forward search: short strings with small sets run faster on the AVX2
    // kernel, whose instructions this level grants too.
    if (len <= 128 && setLen <= 8) return keptRange_8u_avx2(pSrc, len, pSet, setLen, start, end, pFirst, pLast);
    avx512::withByteSet(pSet, setLen, avx512::kTypicalScan,
                        [&](const auto& m) { return avx512::keptRangeWith(pSrc, len, m, start, end, pFirst, pLast); });
}
void keptRange_16u_avx512(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen, bool start,
                          bool end, int32_t* pFirst, int32_t* pLast) {
    avx512::withUnitSet(pSet, setLen,
                        [&](const auto& m) { return avx512::keptRangeWith(pSrc, len, m, start, end, pFirst, pLast); });
}

}  // namespace ozm
