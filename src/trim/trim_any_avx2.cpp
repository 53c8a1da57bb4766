// AVX2 set-trim scans: the set search's matchers (search/set_scan_avx2.h), looking for the
// first or last unit that is not a member (16-bit sets; the byte trims keep the 128-bit kernels).
#include "search/set_scan_avx2.h"
#include "trim/trim_any.h"

namespace ozm {

int32_t firstKept_16u_avx2(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen) {
    const int32_t at =
        avx2::withUnitSet(pSet, setLen, [&](const auto& m) { return avx2::scanUnits<true, true>(pSrc, len, m); });
    return at < 0 ? len : at;
}
int32_t lastKept_16u_avx2(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen) {
    return avx2::withUnitSet(pSet, setLen, [&](const auto& m) { return avx2::scanUnits<false, true>(pSrc, len, m); });
}

}  // namespace ozm
