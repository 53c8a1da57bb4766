// The kept run of a set trim by one wide level's matcher, written once: included inside the
// namespace of each level's trim file, after search/set_scan_<level>.h. No include guard.

// The ends a trim scans are usually short: the matcher is chosen as for a short string, so that
// small sets are compared member by member rather than through tables.
constexpr int32_t kTypicalScan = 256;

template <typename Unit, typename Matcher>
int32_t keptRangeWith(const Unit* pSrc, int32_t len, const Matcher& m, bool start, bool end, int32_t* pFirst,
                      int32_t* pLast) {
    int32_t first = 0;
    if (start) {
        const int32_t at = scanUnits<true, true>(pSrc, len, m);
        first = at < 0 ? len : at;
    }
    *pFirst = first;
    *pLast = first < len && end ? first + scanUnits<false, true>(pSrc + first, len - first, m) : len - 1;
    return 0;
}
