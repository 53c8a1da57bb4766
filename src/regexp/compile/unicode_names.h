// The Unicode 5.1 script and block tables that \p{..} and \P{..} names select (generated into
// unicode_names_table.cpp by tools/gen/gen_unicode51.js). A NodeScript's word 4 is the index of
// its script in regexpScripts and word 3 that script's range count.
#pragma once

#include <stdint.h>

namespace ozm {

enum : int32_t { RegExpScriptCount = 77, RegExpBlockCount = 171 };

struct RegExpScript {
    const char* name;        // as written in a pattern: "Latin", "Old_Italic"
    int32_t rangeCount;      // pairs in ranges
    const uint32_t* ranges;  // rangeCount pairs (low, high), inclusive, ascending
};

struct RegExpBlockRange {
    const char* name;  // "InBasicLatin": "In" and the block name without spaces, '-' and '_'
    uint32_t first;
    uint32_t last;
};

// In the order of Scripts.txt's name list as the pattern syntax documents it (Common, Latin, ...).
extern const RegExpScript regexpScripts[RegExpScriptCount];
// In ascending code-point order, as Blocks.txt lists them.
extern const RegExpBlockRange regexpBlocks[RegExpBlockCount];

}  // namespace ozm
