// The editing exports of one unit width, for typed tests over _8u and _16u.
#pragma once

#include <stdint.h>

#include <vector>

#include "ozmbq.h"

struct EditApi8 {
    using Unit = uint8_t;
    static constexpr auto concat = ozmsConcat_8u;
    static constexpr auto concatList = ozmsConcat_8u_D2L;
    static constexpr auto concatListDelim = ozmsConcatC_8u_D2L;
    static constexpr auto insert = ozmsInsert_8u;
    static constexpr auto insertInPlace = ozmsInsert_8u_I;
    static constexpr auto remove = ozmsRemove_8u;
    static constexpr auto removeInPlace = ozmsRemove_8u_I;
    static constexpr auto replace = ozmsReplaceC_8u;
    static constexpr auto split = ozmsSplitC_8u_D2L;
};

struct EditApi16 {
    using Unit = uint16_t;
    static constexpr auto concat = ozmsConcat_16u;
    static constexpr auto concatList = ozmsConcat_16u_D2L;
    static constexpr auto concatListDelim = ozmsConcatC_16u_D2L;
    static constexpr auto insert = ozmsInsert_16u;
    static constexpr auto insertInPlace = ozmsInsert_16u_I;
    static constexpr auto remove = ozmsRemove_16u;
    static constexpr auto removeInPlace = ozmsRemove_16u_I;
    static constexpr auto replace = ozmsReplaceC_16u;
    static constexpr auto split = ozmsSplitC_16u_D2L;
};

// Units of a short ASCII literal, for readable cases.
template <typename Unit>
std::vector<Unit> unitsOf(const char* text) {
    std::vector<Unit> units;
    for (; *text; ++text) units.push_back(static_cast<Unit>(static_cast<uint8_t>(*text)));
    return units;
}

// A valid pointer for a string that may be empty (an empty vector's data() may be null, which
// the functions rightly reject).
template <typename Unit>
const Unit* ptr(const std::vector<Unit>& units) {
    static const Unit none = 0;
    return units.empty() ? &none : units.data();
}
