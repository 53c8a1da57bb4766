// AVX2 set-trim scans: the set search's matchers (search/set_scan_avx2.h), built once per
// call, looking for the first and the last unit that is not a member.
#include "search/set_scan_avx2.h"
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
        const int32_t at = avx2::scanUnits<true, true>(pSrc, len, m);
        first = at < 0 ? len : at;
    }
    *pFirst = first;
    *pLast = first < len && end ? first + avx2::scanUnits<false, true>(pSrc + first, len - first, m) : len - 1;
    return 0;
}

}  // namespace

void keptRange_8u_avx2(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen, bool start, bool end,
                       int32_t* pFirst, int32_t* pLast) {
    avx2::withByteSet(pSet, setLen, kTypicalScan,
                      [&](const auto& m) { return keptRange(pSrc, len, m, start, end, pFirst, pLast); });
}
void keptRange_16u_avx2(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen, bool start, bool end,
                        int32_t* pFirst, int32_t* pLast) {
    avx2::withUnitSet(pSet, setLen, [&](const auto& m) { return keptRange(pSrc, len, m, start, end, pFirst, pLast); });
}

}  // namespace ozm
