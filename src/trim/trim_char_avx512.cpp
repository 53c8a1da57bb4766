// AVX-512 single-unit trim scans: the unit broadcast and compared with whole blocks, the first
// (last) unit that differs found by a bit scan (search/set_scan_avx512.h).
#include "search/set_scan_avx512.h"
#include "trim/trim_char.h"

namespace ozm {

int32_t firstKeptC_8u_avx512(const uint8_t* p, int32_t n, uint8_t trim) {
    const int32_t at = avx512::scanUnits<true, true>(p, n, avx512::ByteBroadcast<1>(&trim, 1));
    return at < 0 ? n : at;
}
int32_t lastKeptC_8u_avx512(const uint8_t* p, int32_t lo, int32_t n, uint8_t trim) {
    return lo + avx512::scanUnits<false, true>(p + lo, n - lo, avx512::ByteBroadcast<1>(&trim, 1));
}
int32_t firstKeptC_16u_avx512(const uint16_t* p, int32_t n, uint16_t trim) {
    const int32_t at = avx512::scanUnits<true, true>(p, n, avx512::UnitBroadcast<1>(&trim, 1));
    return at < 0 ? n : at;
}
int32_t lastKeptC_16u_avx512(const uint16_t* p, int32_t lo, int32_t n, uint16_t trim) {
    return lo + avx512::scanUnits<false, true>(p + lo, n - lo, avx512::UnitBroadcast<1>(&trim, 1));
}

}  // namespace ozm
