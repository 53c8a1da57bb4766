// \p and \P: a general category (one letter, or braced one or two letters), Any, a block (In...)
// or a script, as one NodeCategory, NodeCodeRange or NodeScript node.
#include <string.h>

#include "regexp/compile/compiler.h"
#include "regexp/compile/unicode_names.h"

namespace ozm {

namespace {

int32_t groupMask(uint8_t letter) {
    switch (letter) {
    case 'C': return CatC;
    case 'L': return CatL;
    case 'M': return CatM;
    case 'N': return CatN;
    case 'P': return CatP;
    case 'S': return CatS;
    case 'Z': return CatZ;
    default: return 0;
    }
}

struct TwoLetter {
    char name[4];  // the bytes compared: two letters, or "Co}" so that "Common" is not taken for Co
    int32_t mask;
};
// In the order they are tried within each group.
const TwoLetter kCategories[] = {
    {"Cc", CatCc}, {"Cf", CatCf}, {"Co}", CatCo}, {"Cn", CatCn}, {"Cs", CatCs},
    {"Ll", CatLl}, {"Lu", CatLu}, {"Lt", CatLt}, {"Lm", CatLm}, {"Lo", CatLo}, {"L&", CatLAmp},
    {"Mn", CatMn}, {"Mc", CatMc}, {"Me", CatMe},
    {"Nd", CatNd}, {"Nl", CatNl}, {"No", CatNo},
    {"Pc", CatPc}, {"Pd", CatPd}, {"Pe", CatPe}, {"Pf", CatPf}, {"Pi", CatPi}, {"Po", CatPo}, {"Ps", CatPs},
    {"Sc", CatSc}, {"Sk", CatSk}, {"So", CatSo}, {"Sm", CatSm},
    {"Zl", CatZl}, {"Zp", CatZp}, {"Zs", CatZs},
};

void appendCategory(CompileContext& ctx, int32_t mask, int32_t negated) {
    RegExpNode& n = ctx.append(NodeCategory);
    n.w1 = mask;
    n.w2 = negated;
}

void appendCodeRange(CompileContext& ctx, uint32_t low, uint32_t high, int32_t negated) {
    RegExpNode& n = ctx.append(NodeCodeRange);
    n.w1 = static_cast<int32_t>(low);
    n.w2 = static_cast<int32_t>(high);
    n.w3 = negated;
}

// The name up to the next '}', or null when there is none.
const uint8_t* braceAfter(const uint8_t* name) {
    const uint8_t* p = name;
    while (*p != 0 && *p != '}') ++p;
    return *p == '}' ? p : nullptr;
}

}  // namespace

int32_t compileProperty(CompileContext& ctx, int32_t negated) {
    const uint8_t* p = ctx.pos + 1;  // after the 'p' or 'P'
    if (groupMask(*p) != 0) {
        appendCategory(ctx, groupMask(*p), negated);
        ctx.pos = p + 1;
        return 0;
    }
    if (*p != '{') {
        ctx.pos = p;
        return -1;
    }
    ++p;
    if (*p == '^') {
        if (negated != 0) {
            ctx.pos = p;  // no double negation
            return -1;
        }
        negated = -1;
        ++p;
    }
    const uint8_t* name = p;
    const uint8_t* recognisedEnd = nullptr;
    if (name[0] == 'A' && name[1] == 'n' && name[2] == 'y') {
        appendCodeRange(ctx, 0, 0x10FFFF, negated);
        recognisedEnd = name + 3;
    } else if (groupMask(name[0]) != 0) {
        for (const TwoLetter& cat : kCategories) {
            // Byte by byte, so that nothing past the pattern's terminator is read.
            size_t k = 0;
            while (cat.name[k] != 0 && name[k] == static_cast<uint8_t>(cat.name[k])) ++k;
            if (cat.name[k] == 0) {
                appendCategory(ctx, cat.mask, negated);
                recognisedEnd = name + 2;
                break;
            }
        }
        if (recognisedEnd == nullptr && name[1] == '}') {
            appendCategory(ctx, groupMask(name[0]), negated);
            recognisedEnd = name + 1;
        }
    } else if (name[0] == 'I') {
        const uint8_t* close = braceAfter(name);
        if (close != nullptr) {
            size_t len = static_cast<size_t>(close - name);
            // A name written in full selects its block; a shorter one the first block it begins.
            const RegExpBlockRange* chosen = nullptr;
            for (const RegExpBlockRange& b : regexpBlocks)
                if (strlen(b.name) == len && memcmp(b.name, name, len) == 0) {
                    chosen = &b;
                    break;
                }
            if (chosen == nullptr)
                for (const RegExpBlockRange& b : regexpBlocks)
                    if (strlen(b.name) >= len && memcmp(b.name, name, len) == 0) {
                        chosen = &b;
                        break;
                    }
            if (chosen != nullptr) {
                appendCodeRange(ctx, chosen->first, chosen->last, negated);
                recognisedEnd = close;
            }
        }
    }
    if (recognisedEnd == nullptr) {
        // A script: the whole name, matched exactly.
        const uint8_t* close = braceAfter(name);
        if (close == nullptr) {
            ctx.pos = name;
            return -1;
        }
        size_t len = static_cast<size_t>(close - name);
        int32_t found = -1;
        for (int32_t i = 0; i < RegExpScriptCount; ++i)
            if (strlen(regexpScripts[i].name) == len && memcmp(regexpScripts[i].name, name, len) == 0) {
                found = i;
                break;
            }
        if (found < 0) {
            ctx.pos = name;
            return -1;
        }
        RegExpNode& n = ctx.append(NodeScript);
        n.w1 = 1;
        n.w2 = negated;
        n.w3 = regexpScripts[found].rangeCount;
        n.w4 = found;
        recognisedEnd = close;
    }
    if (*recognisedEnd != '}') {
        ctx.pos = recognisedEnd;
        return -1;
    }
    ctx.pos = recognisedEnd + 1;
    return 0;
}

}  // namespace ozm
