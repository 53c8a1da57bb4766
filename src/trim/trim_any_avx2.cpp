// AVX2 set-trim scans: the set search's matchers (search/set_scan_avx2.h), built once per
// call, looking for the first and the last unit that is not a member.
#include "search/set_scan_avx2.h"
#include "trim/trim_any.h"

namespace ozm {

namespace avx2 {
#include "trim/kept_range-inl.h"
}  // namespace avx2

void keptRange_8u_avx2(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen, bool start, bool end,
                       int32_t* pFirst, int32_t* pLast) {
    avx2::withByteSet(pSet, setLen, avx2::kTypicalScan,
                      [&](const auto& m) { return avx2::keptRangeWith(pSrc, len, m, start, end, pFirst, pLast); });
}
void keptRange_16u_avx2(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen, bool start, bool end,
                        int32_t* pFirst, int32_t* pLast) {
    avx2::withUnitSet(pSet, setLen,
                      [&](const auto& m) { return avx2::keptRangeWith(pSrc, len, m, start, end, pFirst, pLast); });
}

}  // namespace ozm
