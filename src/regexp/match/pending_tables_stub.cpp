// Temporary stand-ins for the Unicode tables that are not on this branch yet (ASCII only). Removed
// when the generated tables are merged.
#include "regexp/compile/unicode_names.h"
#include "regexp/match/unicode_data.h"

namespace ozm {

int32_t unicodeCategory(int32_t cp) {
    if (cp < 0 || cp > 0x7F) return CatCn;
    if (cp < 0x20 || cp == 0x7F) return CatCc;
    if (cp >= 'A' && cp <= 'Z') return CatLu;
    if (cp >= 'a' && cp <= 'z') return CatLl;
    if (cp >= '0' && cp <= '9') return CatNd;
    if (cp == ' ') return CatZs;
    return CatPo;
}

int32_t unicodeLowercase(int32_t cp) { return cp >= 'A' && cp <= 'Z' ? cp + 0x20 : cp; }

const RegExpScript regexpScripts[RegExpScriptCount] = {};
const RegExpBlockRange regexpBlocks[RegExpBlockCount] = {};

}  // namespace ozm
