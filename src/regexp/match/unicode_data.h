// Unicode 5.1 character data for the matcher: general category and simple lowercase mapping per
// code point (tables generated into unicode_data_table.cpp by tools/gen/gen_unicode51.js).
#pragma once

#include <stdint.h>

#include "regexp/program.h"

namespace ozm {

// The category code (a major class bit and one minor bit, as the Cat* constants); CatCn for every
// code point that is not assigned, negative values and values above 0x10FFFF included.
int32_t unicodeCategory(int32_t cp);
// The simple lowercase mapping; the code point itself when it has none (or is not assigned).
int32_t unicodeLowercase(int32_t cp);

inline bool unicodeIsMark(int32_t cp) { return (unicodeCategory(cp) & ~0x7F) == CatM; }

// A category belongs to a mask when their major classes are equal and either the mask names the
// whole class (no minor bit) or the two share a minor bit.
inline bool categoryBelongs(int32_t category, int32_t mask) {
    if ((category & ~0x7F) != (mask & ~0x7F)) return false;
    return (mask & 0x7F) == 0 || (category & mask & 0x7F) != 0;
}

}  // namespace ozm
