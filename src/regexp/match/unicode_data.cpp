// The matcher's Unicode 5.1 character data: general category and simple lowercase mapping per code
// point, read from the two-level page tables of unicode_data_table.cpp.
//
// The tables hold for every code point 0..0x10FFFF what UnicodeData.txt 5.1.0 gives: the ten
// First/Last ranges (ideographs, Hangul syllables, surrogates, private use) with their category
// and no case mapping, then each code point listed on a line of its own, and Cn with no mapping
// for everything else. Values outside 0..0x10FFFF are unassigned.
#include "regexp/match/unicode_data.h"

#include "regexp/match/unicode_data_table.h"

namespace ozm {

int32_t unicodeCategory(int32_t cp) {
    const uint32_t point = static_cast<uint32_t>(cp);  // negative values wrap above the code space
    if (point > UnicodeMaxCodePoint) return CatCn;
    return unicodeRecord(point).category;
}

int32_t unicodeLowercase(int32_t cp) {
    const uint32_t point = static_cast<uint32_t>(cp);
    if (point > UnicodeMaxCodePoint) return cp;
    return cp + unicodeRecord(point).lowerDelta;
}

}  // namespace ozm
