// AVX2 single-unit trim scans: the unit broadcast and compared with whole blocks, the first
// (last) unit that differs found by a bit scan (search/set_scan_avx2.h).
#include "search/set_scan_avx2.h"
#include "trim/trim_char.h"

namespace ozm {

int32_t firstKeptC_8u_avx2(const uint8_t* p, int32_t n, uint8_t trim) {
    const int32_t at = avx2::scanUnits<true, true>(p, n, avx2::ByteBroadcast<1>(&trim, 1));
    return at < 0 ? n : at;
}
int32_t lastKeptC_8u_avx2(const uint8_t* p, int32_t lo, int32_t n, uint8_t trim) {
    return lo + avx2::scanUnits<false, true>(p + lo, n - lo, avx2::ByteBroadcast<1>(&trim, 1));
}
int32_t firstKeptC_16u_avx2(const uint16_t* p, int32_t n, uint16_t trim) {
    const int32_t at = avx2::scanUnits<true, true>(p, n, avx2::UnitBroadcast<1>(&trim, 1));
    return at < 0 ? n : at;
}
int32_t lastKeptC_16u_avx2(const uint16_t* p, int32_t lo, int32_t n, uint16_t trim) {
    return lo + avx2::scanUnits<false, true>(p + lo, n - lo, avx2::UnitBroadcast<1>(&trim, 1));
}

}  // namespace ozm
