// The filter and fallback rules every vector substring kernel shares: which two units of the
// needle the filter compares, when failed verifications hand the rest of a search to the two-way
// algorithm, and the compare of short needles. Kernels of every width include it, each compiled for its own instruction set,
// so everything here has internal linkage: no out-of-line copy built for one set can stand in for
// another's.
#pragma once

#include <stdint.h>
#include <string.h>

namespace ozm {

namespace {

template <typename Unit>
inline Unit unitAt(const Unit* p) {
    Unit u;
    memcpy(&u, p, sizeof u);
    return u;
}

template <typename T>
inline T word(const uint8_t* p) {
    T w;
    memcpy(&w, p, sizeof w);
    return w;
}

// a[0 .. len-1] == b[0 .. len-1] for 2 <= len < 16, inline, by two loads from each that may
// overlap: short needles fail their verification without a call.
inline bool sameWords(const uint8_t* a, const uint8_t* b, int32_t len) {
    if (len >= 8)
        return ((word<uint64_t>(a) ^ word<uint64_t>(b)) | (word<uint64_t>(a + len - 8) ^ word<uint64_t>(b + len - 8))) == 0;
    if (len >= 4)
        return ((word<uint32_t>(a) ^ word<uint32_t>(b)) | (word<uint32_t>(a + len - 4) ^ word<uint32_t>(b + len - 4))) == 0;
    return ((word<uint16_t>(a) ^ word<uint16_t>(b)) | (word<uint16_t>(a + len - 2) ^ word<uint16_t>(b + len - 2))) == 0;
}

// How common each byte is in text, coarsely (higher is more common): the filter prefers the
// needle's rarer units. Results never depend on it, only the number of candidates verified.
struct ByteRanks {
    uint8_t rank[256];
};

constexpr ByteRanks makeByteRanks() {
    ByteRanks t{};
    const char common[] =
        " etaoinsrhldcumfpgwyb,.vk\nTSAMCIN-PBDRH0L1E2WFG\"O'()x_/=:;J5U3K4V9786YjqzQX*Z<>&[]{}+#!?@$%\t\\|^~`";
    for (int i = 0; common[i] != 0; ++i) t.rank[static_cast<uint8_t>(common[i])] = static_cast<uint8_t>(200 - i);
    // Continuation bytes and the lead bytes of Latin, Cyrillic and CJK text in UTF-8.
    for (int b = 0x80; b < 0xC0; ++b) t.rank[b] = 90;
    const uint8_t leads[] = {0xC3, 0xD0, 0xD1, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9};
    for (uint8_t b : leads) t.rank[b] = 80;
    return t;
}

constexpr ByteRanks kByteRanks = makeByteRanks();
// The commonness of the space and the ten most common letters.
constexpr int32_t kVeryCommon = 190;

template <typename Unit>
inline int32_t commonness(Unit u) {
    return u < 256 ? kByteRanks.rank[u] : 50;
}

// The offset of the rarest unit of pNeedle[from .. to-1] that differs from skip (any unit when not
// hasSkip); the first of equally rare ones, or with Later the last; -1 when there is none.
template <bool Later, typename Unit>
int32_t rarestIn(const Unit* pNeedle, int32_t from, int32_t to, bool hasSkip, Unit skip) {
    // Commonness in the high word, the offset (or its complement) in the low one: the least key
    // is the unit sought.
    uint64_t best = ~uint64_t(0);
    for (int32_t k = from; k < to; ++k) {
        const Unit u = unitAt(pNeedle + k);
        const uint64_t key = hasSkip && u == skip
                                 ? ~uint64_t(0)
                                 : (uint64_t(commonness(u)) << 32) | (Later ? ~uint32_t(k) : uint32_t(k));
        best = key < best ? key : best;
    }
    if (best == ~uint64_t(0)) return -1;
    return static_cast<int32_t>(Later ? ~uint32_t(best) : uint32_t(best));
}

struct ProbeOffsets {
    int32_t o1, o2;
};

// The two units of the needle that the filter compares: its last and its first, as long as they
// differ and neither is among the most common units of text. In their place come units from the
// needle's last eight, and units that differ from the other probe from its first and last eight,
// that are not among the most common, or the rarest there (a longer look would cost more per
// call than it saves).
template <typename Unit>
__attribute__((noinline)) ProbeOffsets rareProbeOffsets(const Unit* pNeedle, int32_t needleLen);

// The common case stays inline and cheap; the search among the needle's units is out of line.
template <typename Unit>
inline ProbeOffsets probeOffsets(const Unit* pNeedle, int32_t needleLen) {
    const Unit first = unitAt(pNeedle + 0), last = unitAt(pNeedle + needleLen - 1);
    if (first != last && commonness(first) < kVeryCommon && commonness(last) < kVeryCommon) return {0, needleLen - 1};
    return rareProbeOffsets(pNeedle, needleLen);
}

template <typename Unit>
ProbeOffsets rareProbeOffsets(const Unit* pNeedle, int32_t needleLen) {
    const int32_t headEnd = needleLen < 8 ? needleLen : 8;
    const int32_t tailStart = needleLen - 8 > headEnd ? needleLen - 8 : headEnd;
    auto rare = [&](int32_t k) { return commonness(unitAt(pNeedle + k)) < kVeryCommon; };
    // The second probe: the last unit, or the nearest before it that is not among the most
    // common; when all eight are, the rarest of them. Any unit outside that short list filters
    // well enough, and taking the first one found keeps most choices to a unit or two.
    int32_t o2 = needleLen - 1;
    if (!rare(o2)) {
        const int32_t from = needleLen - 8 > 0 ? needleLen - 8 : 0;
        int32_t k = needleLen - 2;
        while (k >= from && !rare(k)) --k;
        o2 = k >= from ? k : rarestIn<true>(pNeedle, from, needleLen, false, Unit(0));
    }
    const Unit u2 = unitAt(pNeedle + o2);
    const Unit first = unitAt(pNeedle + 0);
    if (first != u2 && commonness(first) < kVeryCommon) return {0, o2};
    // The first probe likewise: the first unit of the needle's first and then last eight that is
    // not among the most common and differs from the second probe; else the first that differs.
    int32_t differs = -1;
    for (int32_t k = 1; k < headEnd; ++k) {
        if (unitAt(pNeedle + k) == u2) continue;
        if (rare(k)) return {k, o2};
        if (differs < 0) differs = k;
    }
    for (int32_t k = tailStart; k < needleLen; ++k) {
        if (unitAt(pNeedle + k) == u2) continue;
        if (rare(k)) return {k, o2};
        if (differs < 0) differs = k;
    }
    if (first != u2) return {0, o2};
    if (differs >= 0) return {differs, o2};
    return {o2 == 0 ? 1 : 0, o2};  // every unit looked at equals the other probe
}

// Whether failed verifications, charged the units each compared, have outgrown the units
// advanced: past this point the two-way search is the cheaper way through the rest.
inline bool overBudget(int64_t spent, int32_t advanced, int32_t needleLen) {
    return spent > 4 * int64_t(advanced) + 16 * int64_t(needleLen) + 256;
}

// The rest of a forward search, candidates c .. n-1, by the two-way search.
template <typename Unit>
int32_t forwardFrom(const Unit* pSrc, int32_t len, int32_t c, const Unit* pNeedle, int32_t needleLen,
                    int32_t (*twoWay)(const Unit*, int32_t, const Unit*, int32_t)) {
    const int32_t r = twoWay(pSrc + c, len - c, pNeedle, needleLen);
    return r < 0 ? -1 : c + r;
}

// The rest of a backward search, candidates 0 .. e-1.
template <typename Unit>
int32_t backwardTo(const Unit* pSrc, int32_t e, const Unit* pNeedle, int32_t needleLen,
                   int32_t (*twoWay)(const Unit*, int32_t, const Unit*, int32_t)) {
    return e == 0 ? -1 : twoWay(pSrc, e - 1 + needleLen, pNeedle, needleLen);
}

}  // namespace

}  // namespace ozm
