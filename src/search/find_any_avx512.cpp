// AVX-512 character-set search: byte sets by broadcast compares or nibble-table lookups
// (vpshufb, any set size), 16-bit sets by broadcast compares, 64 bytes per block with masked
// loads for the partial ones (set_scan_avx512.h).
// Long 16-bit strings with large sets still take the baseline kernel's flag table.
#include "search/find_any.h"
#include "search/set_scan_avx512.h"

namespace ozm {

int32_t findCAny_8u_avx512(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen) {
    // Measured: a forward search of a short string with a small set runs in about half the time
    // with the AVX2 kernel (whose instructions this level grants too).
    if (len <= 128 && setLen <= 8) return findCAny_8u_avx2(pSrc, len, pSet, setLen);
    return avx512::withByteSet(pSet, setLen, len,
                               [&](const auto& m) { return avx512::scanUnits<true, false>(pSrc, len, m); });
}
int32_t findRevCAny_8u_avx512(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen) {
    return avx512::withByteSet(pSet, setLen, len,
                               [&](const auto& m) { return avx512::scanUnits<false, false>(pSrc, len, m); });
}
int32_t findCAny_16u_avx512(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen) {
    if (findAny16uWideUsesTable(len, setLen)) return findCAny_16u_base(pSrc, len, pSet, setLen);
    return avx512::withUnitSet(pSet, setLen,
                               [&](const auto& m) { return avx512::scanUnits<true, false>(pSrc, len, m); });
}
int32_t findRevCAny_16u_avx512(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen) {
    if (findAny16uWideUsesTable(len, setLen)) return findRevCAny_16u_base(pSrc, len, pSet, setLen);
    return avx512::withUnitSet(pSet, setLen,
                               [&](const auto& m) { return avx512::scanUnits<false, false>(pSrc, len, m); });
}

}  // namespace ozm
