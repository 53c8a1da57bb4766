// First bytes of a match: a walk over the program that follows every way a match can begin
// through literals, character types, simple classes, assertions, option settings and groups, and
// gives up (every byte possible) at anything else: look-around, conditionals, back-references,
// code points, properties, \X, \C and negated classes. The sets are supersets: a byte left out is
// one with which no match can start.
#include "regexp/match/first_bytes.h"

#include <string.h>

#include "regexp/match/char_types.h"

namespace ozm {
namespace {

enum { Consumes = 0, Nullable = 1, Unknown = -1 };

struct Walk {
    const RegExpNode* program;
    int32_t nodeCount;
    const RegExpBlock* block;
    bool* possible;
    int depth;
    int32_t visited;  // nodes walked, a bound on the levels a failing attempt enters first
};

// A pattern byte c: the subject bytes that match it.
void addByte(Walk& w, int32_t c, int32_t options) {
    if (c < 0 || c > 255) return;
    w.possible[c] = true;
    if ((options & RegExpIgnoreCase) != 0 && isAsciiLetter(static_cast<uint32_t>(c ^ 0x20))) w.possible[c ^ 0x20] = true;
}

void addLeadBytes(Walk& w) {
    for (int b = 0xC0; b < 256; ++b) w.possible[b] = true;
}

// A character type outside a class: the byte predicate on a one-byte character, the wide column
// on the lead byte of a longer one.
void addType(Walk& w, int32_t letter, int32_t options) {
    bool wide = wideTypeMatches(letter);
    for (int b = 0; b < 256; ++b)
        if (byteTypeMatches(letter, static_cast<uint32_t>(b), options) || (wide && b >= 0xC0)) w.possible[b] = true;
}

int addClass(Walk& w, const RegExpNode& cls, int32_t options) {
    if (cls.w1 != 0) return Unknown;
    bool folding = (options & RegExpIgnoreCase) != 0;
    for (int32_t i = 1; i <= cls.w2; ++i) {
        const RegExpNode& item = (&cls)[i];
        if ((item.op == NodeChar || item.op == NodeRange || item.op == NodeCharType) && item.w3 == -1) return Unknown;
        switch (item.op) {
        case NodeChar:
            addByte(w, item.w1, options);
            // A longer character is compared by its value (with ignore case, by its lowercase).
            if (item.w1 >= 0x80 || folding) addLeadBytes(w);
            break;
        case NodeRange:
            for (int32_t b = item.w1 < 0 ? 0 : item.w1; b <= item.w2 && b < 256; ++b) addByte(w, b, options);
            if (item.w2 >= 0x80 || folding) addLeadBytes(w);
            break;
        case NodeCharType:
            for (int b = 0; b < 256; ++b)
                if (byteTypeMatches(item.w1, static_cast<uint32_t>(b), options)) w.possible[b] = true;
            break;
        default: return Unknown;
        }
    }
    return Consumes;
}

int32_t alternativeEnd(const Walk& w, int32_t from, int32_t end, int32_t id) {
    for (int32_t i = from; i < end; ++i) {
        const RegExpNode& node = w.program[i];
        if (node.op == NodeAlt && node.w1 == id) return i;
        if (isGroupOpening(node.op)) i += node.w2 + 1;
        else if (node.op == NodeClass) i += node.w2;
    }
    return end;
}

int sequence(Walk& w, int32_t i, int32_t stop, int32_t options);

// The alternatives of the group opening at `open`, its NodeGroupEnd at `end`.
int groupFirst(Walk& w, int32_t open, int32_t end, int32_t options) {
    const int32_t id = w.program[open].w1;
    int32_t start = open + 1;
    bool nullable = false;
    for (;;) {
        int32_t altEnd = alternativeEnd(w, start, end, id);
        int r = sequence(w, start, altEnd, options);
        if (r == Unknown) return Unknown;
        if (r == Nullable) nullable = true;
        if (altEnd >= end) break;
        start = altEnd + 1;
        options = w.program[altEnd].w2;
    }
    return nullable ? Nullable : Consumes;
}

// The nodes from i up to stop (the end of one alternative).
int sequence(Walk& w, int32_t i, int32_t stop, int32_t options) {
    if (++w.depth > 200) return Unknown;
    int result = Nullable;
    while (i < stop && result == Nullable) {
        const RegExpNode& node = w.program[i];
        ++w.visited;
        int32_t after = node.op == NodeClass ? i + 1 + node.w2 : i + 1;
        if (isGroupOpening(node.op)) after = i + node.w2 + 2;  // past the NodeGroupEnd
        if (after > w.nodeCount) {
            result = Unknown;
            break;
        }
        const RegExpNode* rep = after < stop && isRepeatNode(w.program[after].op) ? &w.program[after] : nullptr;
        const int32_t next = rep != nullptr ? after + 1 : after;
        const bool optional = rep != nullptr && rep->w1 == 0;
        int r = Consumes;
        switch (node.op) {
        case NodeAssert: r = Nullable; break;
        case NodeSetOptions:
            options = node.w1;
            r = Nullable;
            break;
        case NodeChar: addByte(w, node.w1, options); break;
        case NodeString: addByte(w, nodeStringBytes(w.block, node)[0], options); break;
        case NodeCharType: addType(w, node.w1, options); break;
        case NodeClass: r = addClass(w, node, options); break;
        case NodeCapture:
        case NodeGroup:
        case NodeOptionGroup:
        case NodeAtomic:
            r = groupFirst(w, i, i + node.w2 + 1, node.op == NodeOptionGroup ? node.w3 : options);
            if (r != Unknown) options = w.program[i + node.w2 + 1].w2;
            break;
        default: r = Unknown; break;
        }
        if (r == Unknown) result = Unknown;
        else if (r == Consumes && !optional) result = Consumes;
        i = next;
    }
    --w.depth;
    return result;
}

}  // namespace

bool matchFirstBytes(const RegExpNode* program, int32_t nodeCount, const RegExpBlock* block, int32_t options,
                     bool possible[256], int32_t* pLevels) {
    memset(possible, 0, 256 * sizeof(bool));
    Walk w{program, nodeCount, block, possible, 0, 0};
    int32_t start = 0;
    for (;;) {
        int32_t altEnd = alternativeEnd(w, start, nodeCount, 0);
        if (sequence(w, start, altEnd, options) != Consumes) return false;
        // Each node walked adds at most a group entry's and a group exit's level.
        if (altEnd >= nodeCount) {
            *pLevels = 2 * w.visited + 2;
            return true;
        }
        start = altEnd + 1;
        options = program[altEnd].w2;
    }
}

}  // namespace ozm
