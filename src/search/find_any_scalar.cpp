// Scalar character-set search: the naive reference, and the baseline kernels of the portable
// build (the same table thresholds as the SSE2 ones, with unit-by-unit comparisons).
#include <string.h>

#include "search/find_any.h"
#include "frame/units.h"

namespace ozm {

namespace {

// Tests the members in order and stops at the first equal one, so duplicates in the set cost time
// but never change the answer. An empty set matches nothing.
template <typename Unit>
bool isMember(Unit unit, const Unit* pSet, int32_t setLen) {
    for (int32_t k = 0; k < setLen; ++k)
        if (loadUnit(pSet + k) == unit) return true;
    return false;
}

// The outer loop walks the string, not the set, so the result is the lowest matching position
// whatever the order of the members: "cab" searched with the set "ba" gives 1, not 2.
template <typename Unit>
int32_t naiveForward(const Unit* pSrc, int32_t len, const Unit* pSet, int32_t setLen) {
    for (int32_t i = 0; i < len; ++i)
        if (isMember(loadUnit(pSrc + i), pSet, setLen)) return i;
    return -1;
}

template <typename Unit>
int32_t naiveBackward(const Unit* pSrc, int32_t len, const Unit* pSet, int32_t setLen) {
    // An empty string starts at i = -1, so the body never runs and the result is -1. The index
    // must stay signed for i >= 0 to end the loop.
    for (int32_t i = len - 1; i >= 0; --i)
        if (isMember(loadUnit(pSrc + i), pSet, setLen)) return i;
    return -1;
}

}  // namespace

int32_t findCAny_8u_scalar(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen) {
    return naiveForward(pSrc, len, pSet, setLen);
}
int32_t findRevCAny_8u_scalar(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen) {
    return naiveBackward(pSrc, len, pSet, setLen);
}
int32_t findCAny_16u_scalar(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen) {
    return naiveForward(pSrc, len, pSet, setLen);
}
int32_t findRevCAny_16u_scalar(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen) {
    return naiveBackward(pSrc, len, pSet, setLen);
}

#if !OZM_X86

namespace {

// A flag per unit value, cleared and marked per call; Flags is 256 or 65,536 entries.
template <typename Unit, size_t Flags>
int32_t tableScan(const Unit* pSrc, int32_t len, const Unit* pSet, int32_t setLen, bool forward) {
    // Units index this array without a bounds check, so Flags must exceed the greatest value of
    // Unit.
    uint8_t flags[Flags];
    // The local array starts with indeterminate contents; a leftover nonzero byte would report a
    // false member.
    memset(flags, 0, sizeof flags);
    for (int32_t k = 0; k < setLen; ++k) flags[loadUnit(pSet + k)] = 1;
    if (forward) {
        for (int32_t i = 0; i < len; ++i)
            if (flags[loadUnit(pSrc + i)]) return i;
    } else {
        for (int32_t i = len - 1; i >= 0; --i)
            if (flags[loadUnit(pSrc + i)]) return i;
    }
    return -1;
}

}  // namespace

int32_t findCAny_8u_base(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen) {
    // Both paths return the same index, so the limits affect only cost: at 16 units and 10 members
    // the naive loops make up to 160 comparisons, the table at most 16 lookups after its set-up.
    if (len >= 16 && setLen >= 10) return tableScan<uint8_t, 256>(pSrc, len, pSet, setLen, true);
    return naiveForward(pSrc, len, pSet, setLen);
}
int32_t findRevCAny_8u_base(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen) {
    if (len >= 16 && setLen >= 10) return tableScan<uint8_t, 256>(pSrc, len, pSet, setLen, false);
    return naiveBackward(pSrc, len, pSet, setLen);
}
int32_t findCAny_16u_base(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen) {
    // With len 4096, 58 members take the table and 57 the naive loops; below 4096 units the table
    // is never used.
    if (findAny16uUsesTable(len, setLen)) return tableScan<uint16_t, 65536>(pSrc, len, pSet, setLen, true);
    return naiveForward(pSrc, len, pSet, setLen);
}
int32_t findRevCAny_16u_base(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen) {
    if (findAny16uUsesTable(len, setLen)) return tableScan<uint16_t, 65536>(pSrc, len, pSet, setLen, false);
    return naiveBackward(pSrc, len, pSet, setLen);
}

#endif

}  // namespace ozm
