// AVX-512 set-trim scans: the set search's matchers (search/set_scan_avx512.h), built once per
// call, looking for the first and the last unit that is not a member.
#include "search/set_scan_avx512.h"
#include "trim/trim_any.h"

namespace ozm {

namespace {

// The ends a trim scans are usually short: the matcher is chosen as for a short string, so that
// small sets are compared member by member rather than through tables.
constexpr int32_t kTypicalScan = 256;

template <typename Unit, typename Matcher>
int32_t keptRange(const Unit* pSrc, int32_t len, const Matcher& m, bool start, bool end, int32_t* pFirst,
                  int32_t* pLast) {
    int32_t first = 0;
    if (start) {
        const int32_t at = avx512::scanUnits<true, true>(pSrc, len, m);
        first = at < 0 ? len : at;
    }
    *pFirst = first;
    *pLast = first < len && end ? first + avx512::scanUnits<false, true>(pSrc + first, len - first, m) : len - 1;
    return 0;
}

}  // namespace

void keptRange_8u_avx512(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen, bool start, bool end,
                       int32_t* pFirst, int32_t* pLast) {
    // Measured as for the forward search: short strings with small sets run faster on the AVX2
    // kernel, whose instructions this level grants too.
    if (len <= 128 && setLen <= 8) return keptRange_8u_avx2(pSrc, len, pSet, setLen, start, end, pFirst, pLast);
    avx512::withByteSet(pSet, setLen, kTypicalScan,
                      [&](const auto& m) { return keptRange(pSrc, len, m, start, end, pFirst, pLast); });
}
void keptRange_16u_avx512(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen, bool start, bool end,
                        int32_t* pFirst, int32_t* pLast) {
    avx512::withUnitSet(pSet, setLen, [&](const auto& m) { return keptRange(pSrc, len, m, start, end, pFirst, pLast); });
}

}  // namespace ozm
