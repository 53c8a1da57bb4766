// AVX-512 set-trim scans: the set search's matchers (search/set_scan_avx512.h), built once per
// call, looking for the first and the last unit that is not a member.
#include "search/set_scan_avx512.h"
#include "trim/trim_any.h"

namespace ozm {

namespace avx512 {
#include "trim/kept_range-inl.h"
}  // namespace avx512

void keptRange_8u_avx512(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen, bool start, bool end,
                         int32_t* pFirst, int32_t* pLast) {
    // Measured as for the forward search: short strings with small sets run faster on the AVX2
    // kernel, whose instructions this level grants too.
    if (len <= 128 && setLen <= 8) return keptRange_8u_avx2(pSrc, len, pSet, setLen, start, end, pFirst, pLast);
    avx512::withByteSet(pSet, setLen, avx512::kTypicalScan,
                        [&](const auto& m) { return avx512::keptRangeWith(pSrc, len, m, start, end, pFirst, pLast); });
}
void keptRange_16u_avx512(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen, bool start, bool end,
                          int32_t* pFirst, int32_t* pLast) {
    avx512::withUnitSet(pSet, setLen,
                        [&](const auto& m) { return avx512::keptRangeWith(pSrc, len, m, start, end, pFirst, pLast); });
}

}  // namespace ozm
