// The per-code-point Unicode 5.1 data behind unicodeCategory and unicodeLowercase, generated into
// unicode_data_table.cpp by tools/gen/gen_unicode51.js.
//
// Two levels of byte indexes over 0..0x10FFFF: unicodePageIndex[cp >> 8] selects one of the
// distinct 256-code-point pages, whose byte for cp & 0xFF selects a record. The ranges of equal
// data (ideographs, Hangul syllables, surrogates, private use, unassigned planes) share pages, so
// the whole code space takes under 30 KB, and every lookup is three dependent loads.
#pragma once

#include <stdint.h>

namespace ozm {

enum : int32_t { UnicodePageShift = 8, UnicodePageSize = 1 << UnicodePageShift, UnicodeMaxCodePoint = 0x10FFFF };

struct UnicodeRecord {
    int32_t category;     // the category code (a CatXx value)
    int32_t lowerDelta;   // lowercase mapping minus the code point; 0 when it maps to itself
};

extern const UnicodeRecord unicodeRecords[];
extern const uint8_t unicodePageIndex[(UnicodeMaxCodePoint + 1) >> UnicodePageShift];
extern const uint8_t unicodePages[];

inline const UnicodeRecord& unicodeRecord(uint32_t cp) {
    return unicodeRecords[unicodePages[unicodePageIndex[cp >> UnicodePageShift] * UnicodePageSize +
                                       (cp & (UnicodePageSize - 1))]];
}

}  // namespace ozm
