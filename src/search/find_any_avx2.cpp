// AVX2 character-set search: byte sets by broadcast compares or nibble-table lookups (vpshufb,
// any set size), 16-bit sets by broadcast compares, 32 bytes per block (set_scan_avx2.h).
// Long 16-bit strings with large sets still take the baseline kernel's flag table.
#include "search/find_any.h"
#include "search/set_scan_avx2.h"

namespace ozm {

int32_t findCAny_8u_avx2(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen) {
    return avx2::withByteSet(pSet, setLen, len,
                             [&](const auto& m) { return avx2::scanUnits<true, false>(pSrc, len, m); });
}
int32_t findRevCAny_8u_avx2(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen) {
    return avx2::withByteSet(pSet, setLen, len,
                             [&](const auto& m) { return avx2::scanUnits<false, false>(pSrc, len, m); });
}
int32_t findCAny_16u_avx2(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen) {
    if (findAny16uWideUsesTable(len, setLen)) return findCAny_16u_base(pSrc, len, pSet, setLen);
    return avx2::withUnitSet(pSet, setLen, [&](const auto& m) { return avx2::scanUnits<true, false>(pSrc, len, m); });
}
int32_t findRevCAny_16u_avx2(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen) {
    if (findAny16uWideUsesTable(len, setLen)) return findRevCAny_16u_base(pSrc, len, pSet, setLen);
    return avx2::withUnitSet(pSet, setLen, [&](const auto& m) { return avx2::scanUnits<false, false>(pSrc, len, m); });
}

}  // namespace ozm
