// The backtracking interpreter: RunNodes, the single items, their greedy and lazy repetitions,
// classes and assertions. Groups and look-around are in groups.cpp.
//
// One RunNodes call is one level of the nesting budget. Nodes without a choice continue in the
// same C frame (each consumed node still counts as a level, taken from the budget here and given
// back when the call returns), so C recursion happens only where a later failure must come back to
// try something else: a repetition's continuation, and the group handlers.
#include "regexp/compile/unicode_names.h"
#include "regexp/match/char_types.h"
#include "regexp/match/match_context.h"
#include "regexp/match/unicode_data.h"

namespace ozm {
namespace {

// A subject byte against a pattern byte (which may be a value above 255 that matches nothing):
// with ignore case an ASCII letter also matches its other case.
inline bool byteEquals(uint32_t subjectByte, int32_t patternByte, int32_t options) {
    if (static_cast<int32_t>(subjectByte) == patternByte) return true;
    return (options & RegExpIgnoreCase) != 0 && isAsciiLetter(subjectByte) &&
           static_cast<int32_t>(subjectByte ^ 0x20u) == patternByte;
}

inline bool codePointEquals(int32_t value, int32_t wanted, int32_t options) {
    if (value == wanted) return true;
    return (options & RegExpIgnoreCase) != 0 && unicodeLowercase(value) == unicodeLowercase(wanted);
}

bool scriptContains(const RegExpNode& node, int32_t cp) {
    if (node.w4 < 0 || node.w4 >= RegExpScriptCount) return false;
    const RegExpScript& script = regexpScripts[node.w4];
    int32_t count = node.w3 < script.rangeCount ? node.w3 : script.rangeCount;
    uint32_t value = static_cast<uint32_t>(cp);
    int32_t lo = 0, hi = count;  // first pair whose high end is not below the value
    while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        if (script.ranges[2 * mid + 1] < value) lo = mid + 1; else hi = mid;
    }
    return lo < count && script.ranges[2 * lo] <= value;
}

// The property test of NodeCategory, NodeCodeRange and NodeScript on a code point.
bool propertyMatches(const RegExpNode& node, int32_t cp) {
    switch (node.op) {
    case NodeCategory: return categoryBelongs(unicodeCategory(cp), node.w1) != (node.w2 != 0);
    case NodeCodeRange: return (cp >= node.w1 && cp <= node.w2) != (node.w3 != 0);
    case NodeScript: return scriptContains(node, cp) != (node.w2 != 0);
    default: return false;
    }
}

// \X at p: a character that is neither a mark nor unassigned, then every mark after it. The
// length, or 0 when no sequence starts here.
int32_t extendedSeqLength(const uint8_t* p, int32_t avail) {
    int32_t value;
    int32_t len = decodeUtf8(p, avail, &value);
    if (len <= 0) return 0;
    int32_t category = unicodeCategory(value);
    if ((category & ~0x7F) == CatM || category == CatCn) return 0;
    while (len < avail) {
        int32_t next = subjectChar(p + len, avail - len, &value);
        if (!unicodeIsMark(value)) break;
        len += next;
    }
    return len;
}

// One class item against the character (value, length) at p; the items of a negated POSIX name
// are tested raw here and inverted together by the caller.
bool classItemMatches(const RegExpNode& item, const uint8_t* p, int32_t value, int32_t len, int32_t avail,
                      int32_t options, int32_t* pLen) {
    switch (item.op) {
    case NodeChar:
        return len == 1 ? byteEquals(p[0], item.w1, options) : codePointEquals(value, item.w1, options);
    case NodeCharType: return byteTypeMatches(item.w1, p[0], options);
    case NodeRange:
        if (item.w1 < 256 && item.w2 < 256 && len == 1) {
            uint32_t b = p[0];
            if (static_cast<int32_t>(b) >= item.w1 && static_cast<int32_t>(b) <= item.w2) return true;
            if ((options & RegExpIgnoreCase) == 0 || !isAsciiLetter(b)) return false;
            b ^= 0x20u;
            return static_cast<int32_t>(b) >= item.w1 && static_cast<int32_t>(b) <= item.w2;
        }
        if ((options & RegExpIgnoreCase) != 0) {
            int32_t v = unicodeLowercase(value);
            return v >= unicodeLowercase(item.w1) && v <= unicodeLowercase(item.w2);
        }
        return value >= item.w1 && value <= item.w2;
    case NodeCodePoint: return codePointEquals(value, item.w1, options);
    case NodeCategory:
    case NodeCodeRange:
    case NodeScript: return propertyMatches(item, value);
    case NodeExtendedSeq: {
        int32_t seq = extendedSeqLength(p, avail);
        if (seq == 0) return false;
        *pLen = seq;
        return true;
    }
    default: return false;
    }
}

// Items that carry the POSIX inversion word (word 3); word 4 numbers the negated name they
// belong to, so that consecutive items with the same number are inverted as one set.
inline bool isInvertedPosixItem(const RegExpNode& item) {
    return (item.op == NodeChar || item.op == NodeRange || item.op == NodeCharType || item.op == NodeCodePoint) &&
           item.w3 == -1;
}

// The class at `cls` against the character at p: its length, or 0 when the class does not match.
int32_t classLength(const RegExpNode* cls, const uint8_t* p, int32_t avail, int32_t options) {
    int32_t value;
    int32_t len = subjectChar(p, avail, &value);
    const RegExpNode* items = cls + 1;
    int32_t count = cls->w2;
    bool matched = false;
    for (int32_t i = 0; i < count && !matched;) {
        if (isInvertedPosixItem(items[i])) {
            int32_t name = items[i].w4;
            bool inName = false;
            for (; i < count && isInvertedPosixItem(items[i]) && items[i].w4 == name; ++i)
                if (!inName) inName = classItemMatches(items[i], p, value, len, avail, options, &len);
            matched = !inName;
        } else {
            matched = classItemMatches(items[i], p, value, len, avail, options, &len);
            ++i;
        }
    }
    return matched != (cls->w1 == -1) ? len : 0;
}

// The answers of a class made of characters, ranges of bytes and character types for the 128
// ASCII characters, as classLength gives them, set from the items at once; false (bits not
// complete) for a class with any other item.
bool simpleClassBits(const RegExpNode* cls, int32_t options, uint32_t* bits) {
    const bool fold = (options & RegExpIgnoreCase) != 0;
    auto set = [bits](uint32_t b) { bits[b >> 5] |= 1u << (b & 31); };
    for (int32_t i = 1; i <= cls->w2; ++i) {
        const RegExpNode& item = cls[i];
        if (isInvertedPosixItem(item)) return false;
        switch (item.op) {
        case NodeChar:
            // A value of 0x80 or above is no ASCII character in either case.
            if (item.w1 >= 0 && item.w1 < 0x80) {
                set(static_cast<uint32_t>(item.w1));
                if (fold && isAsciiLetter(static_cast<uint32_t>(item.w1))) set(static_cast<uint32_t>(item.w1) ^ 0x20u);
            }
            break;
        case NodeRange:
            if (item.w1 >= 256 || item.w2 >= 256) return false;
            for (uint32_t b = 0; b < 0x80; ++b) {
                const int32_t v = static_cast<int32_t>(b);
                const int32_t other = static_cast<int32_t>(b ^ 0x20u);
                if ((v >= item.w1 && v <= item.w2) || (fold && isAsciiLetter(b) && other >= item.w1 && other <= item.w2))
                    set(b);
            }
            break;
        case NodeCharType: {
            const uint32_t* type = asciiTypeBits(item.w1, options);
            if (type != nullptr)
                for (int32_t w = 0; w < 4; ++w) bits[w] |= type[w];
            break;
        }
        default: return false;
        }
    }
    if (cls->w1 == -1)
        for (int32_t w = 0; w < 4; ++w) bits[w] = ~bits[w];
    return true;
}

// The answers of the class at `cls` for the 128 ASCII characters under `options`, from the
// search's cache (worked out on first use), or null for a class that cannot be cached.
const uint32_t* asciiClassBits(const RegExpNode* cls, int32_t options, MatchContext* ctx) {
    ClassCache* cache = ctx->classCache;
    const int32_t slot = static_cast<int32_t>(cls - ctx->program) & (ClassCache::Slots - 1);
    if (cache->cls[slot] != cls) {
        // \X items look past the character, so such a class is never cached.
        for (int32_t i = 1; i <= cls->w2; ++i)
            if (cls[i].op == NodeExtendedSeq) return nullptr;
        cache->cls[slot] = cls;
        cache->built[slot][0] = cache->built[slot][1] = 0;
    }
    const int32_t variant = (options & RegExpIgnoreCase) != 0 ? 1 : 0;
    uint32_t* bits = cache->bits[slot][variant];
    if (cache->built[slot][variant] == 0) {
        for (int32_t w = 0; w < 4; ++w) bits[w] = 0;
        if (!simpleClassBits(cls, options, bits)) {
            for (int32_t w = 0; w < 4; ++w) bits[w] = 0;
            for (uint8_t b = 0; b < 0x80; ++b)
                if (classLength(cls, &b, 1, options) != 0) bits[b >> 5] |= 1u << (b & 31);
        }
        cache->built[slot][variant] = 1;
    }
    return bits;
}

inline bool asciiBit(const uint32_t* bits, uint32_t byte) { return ((bits[byte >> 5] >> (byte & 31)) & 1u) != 0; }

// A single character item (not NodeChar, NodeString, NodeAnyByte or NodeBackref) at p: the bytes
// it takes, or 0 when it does not match. avail >= 1.
OZM_NOINLINE int32_t itemLength(const RegExpNode* node, const uint8_t* p, int32_t avail, int32_t options,
                                MatchContext* ctx) {
    int32_t value;
    switch (node->op) {
    case NodeCharType: {
        int32_t len = subjectChar(p, avail, &value);
        bool ok = len == 1 ? byteTypeMatches(node->w1, p[0], options) : wideTypeMatches(node->w1);
        return ok ? len : 0;
    }
    case NodeCodePoint: {
        int32_t len = subjectChar(p, avail, &value);
        return codePointEquals(value, node->w1, options) ? len : 0;
    }
    case NodeCategory:
    case NodeCodeRange:
    case NodeScript: {
        int32_t len = subjectChar(p, avail, &value);
        return propertyMatches(*node, value) ? len : 0;
    }
    case NodeExtendedSeq: return extendedSeqLength(p, avail);
    case NodeClass:
        if (p[0] < 0x80) {
            const uint32_t* bits = asciiClassBits(node, options, ctx);
            if (bits != nullptr) return asciiBit(bits, p[0]) ? 1 : 0;
        }
        return classLength(node, p, avail, options);
    default: return 0;
    }
}

OZM_NOINLINE bool assertionHolds(int32_t kind, const uint8_t* pos, int32_t remaining, const MatchContext* ctx) {
    const uint8_t* start = ctx->subjectStart;
    switch (kind) {
    case '^':
        if (pos == start) return true;
        return (ctx->options & RegExpMultiLine) != 0 && pos[-1] == 0x0A && remaining > 0;
    case '$':
        if (remaining == 0) return true;
        if ((ctx->options & RegExpMultiLine) != 0) return pos[0] == 0x0A;
        return remaining == 1 && pos[0] == 0x0A;
    case 'A':
    case 'G': return pos == start;
    case 'Z': return remaining == 0 || (remaining == 1 && pos[0] == 0x0A);
    case 'z': return remaining == 0;
    case 'b':
    case 'B': {
        bool before = pos != start && isWordByte(pos[-1]);
        bool at = pos < ctx->subjectEnd && isWordByte(pos[0]);
        return (before != at) == (kind == 'b');
    }
    case 0x80: return pos == start || pos[-1] == 0x0A;
    default: return false;
    }
}

// The continuation after a repetition at pos + taken; record 0 grows by `taken` for the call.
inline int32_t tryContinuation(const uint8_t* pos, int32_t remaining, int32_t taken, int32_t next, MatchContext* ctx) {
    ctx->nodeIndex = next;
    ctx->records[0].length += taken;
    int32_t r = RunNodes(pos + taken, remaining - taken, ctx);
    if (r != 0) ctx->records[0].length -= taken;
    return r;
}

// The lazy quick check: the byte the continuation must start with, or -1 when it may start with
// anything.
int32_t quickCheckByte(const MatchContext* ctx, int32_t next) {
    if ((ctx->options & RegExpIgnoreCase) != 0 || next >= ctx->endIndex) return -1;
    const RegExpNode& node = ctx->program[next];
    if (node.op != NodeChar) return -1;
    if (next + 1 < ctx->nodeCount) {
        const RegExpNode& after = ctx->program[next + 1];
        if (isRepeatNode(after.op) && after.w1 == 0) return -1;
    }
    return node.w1;
}

// For a greedy repetition: the byte its continuation must start with, or -1, with the levels an
// attempt at another byte enters before it fails (*pLevels). Besides a literal right after the
// repeat node, this sees through the end of a group that is not repeated (a capturing, plain or
// option group, whose end always leaves it) to a literal after it, as in (\w+) x.
int32_t greedyCheckByte(const MatchContext* ctx, int32_t next, int32_t* pLevels) {
    *pLevels = 1;
    int32_t quick = quickCheckByte(ctx, next);
    if (quick >= 0 || (ctx->options & RegExpIgnoreCase) != 0 || next >= ctx->endIndex) return quick;
    const RegExpNode& end = ctx->program[next];
    if (end.op != NodeGroupEnd || end.w1 < 1 || next + 1 >= ctx->nodeCount) return -1;
    if (isRepeatNode(ctx->program[next + 1].op) || (end.w2 & RegExpIgnoreCase) != 0) return -1;
    const GroupActivation* act = activeGroup(ctx, end.w1);
    if (act == nullptr || act->endIndex != next || act->nextIndex != next + 1) return -1;
    const int32_t opens = ctx->program[act->openIndex].op;
    if (opens != NodeCapture && opens != NodeGroup && opens != NodeOptionGroup) return -1;
    // The continuation after the group is what the quick check of a repeat there would see.
    const RegExpNode& after = ctx->program[next + 1];
    if (after.op != NodeChar || next + 1 >= ctx->endIndex) return -1;
    if (next + 2 < ctx->nodeCount && isRepeatNode(ctx->program[next + 2].op) && ctx->program[next + 2].w1 == 0) return -1;
    *pLevels = 2;
    return after.w1;
}

// The continuation of a greedy repetition after `taken` bytes, when it must start with the byte
// `quick`: an attempt where another byte follows would fail within its first `levels` levels,
// so it is only counted as the steps it would have taken. It is made all the same when the budget
// could refuse one of those levels, so the outcome is always the attempt's own.
inline int32_t tryGreedyContinuation(const uint8_t* pos, int32_t remaining, int32_t taken, int32_t next, int32_t quick,
                                     int32_t levels, MatchContext* ctx) {
    if (quick >= 0 && ctx->budget >= levels && !(taken < remaining && pos[taken] == quick)) {
        takeSteps(ctx, static_cast<uint64_t>(levels));
        return 1;
    }
    return tryContinuation(pos, remaining, taken, next, ctx);
}

// Does the capture (offset, len) occur at p? Bytes compare with the case rule.
inline bool copyMatches(const MatchContext* ctx, const RegExpRecord& capture, const uint8_t* p) {
    const uint8_t* src = ctx->subjectStart + capture.offset;
    for (int32_t i = 0; i < capture.length; ++i)
        if (!byteEquals(p[i], src[i], ctx->options)) return false;
    return true;
}

const RegExpRecord* backrefCapture(const RegExpNode* node, const MatchContext* ctx) {
    if (node->w1 <= 0 || node->w1 >= ctx->recordCount) return nullptr;
    const RegExpRecord* capture = &ctx->records[node->w1];
    return capture->length < 0 ? nullptr : capture;
}

// One open repetition of a single item. Every nested repetition keeps one of these in its C
// frame for as long as its continuation runs, so it holds only what the loop that gives copies
// back (greedy) or takes more (lazy) needs; the item's own state is worked out again from the
// node when a lazy loop takes a copy.
struct RepeatLevel {
    const uint8_t* pos;  // where the repetition starts
    int32_t remaining;
    int32_t taken;       // bytes the copies take now
    int32_t left;        // copies that may still be given back (greedy) or taken (lazy)
    int32_t next;        // the node after the repeat node
    int16_t quick;       // the byte the continuation must start with, or -1
    int16_t levels;      // greedy: the levels an attempt at another byte stands for
    int32_t unit;        // greedy: bytes per copy, 0 for characters; lazy: the item's node index
    LevelUndo undo;
};

enum : int32_t { RunGreedy = 2, RunLazy = 3 };


// A quick-check byte as RepeatLevel keeps it: a pattern value above 255 matches no byte, and
// stays one that matches none.
inline int16_t keptCheck(int32_t quick) { return static_cast<int16_t>(quick > 255 ? 256 : quick); }

// NodeChar and NodeAnyByte repeated: one byte per copy.
int32_t startBytes(const RegExpNode* node, const RegExpNode* rep, RepeatLevel* L, MatchContext* ctx) {
    const uint8_t* pos = L->pos;
    int32_t remaining = L->remaining;
    int32_t min = rep->w1;
    int32_t limit = rep->w2 < remaining ? rep->w2 : remaining;
    if (min > limit) return 1;
    bool any = node->op == NodeAnyByte;
    int32_t ch = node->w1;
    int32_t options = ctx->options;
    int32_t count = 0;
    if (rep->op == NodeRepeat) {
        while (count < limit && (any || byteEquals(pos[count], ch, options))) ++count;
        if (count < min || !takeSteps(ctx, static_cast<uint64_t>(count))) return 1;
        int32_t levels;
        L->quick = keptCheck(greedyCheckByte(ctx, L->next, &levels));
        L->levels = static_cast<int16_t>(levels);
        if (node == ctx->program) ctx->leadEnd = pos + count;
        L->taken = count;
        L->left = count - min;
        L->unit = 1;
        return RunGreedy;
    }
    while (count < min && (any || byteEquals(pos[count], ch, options))) ++count;
    if (count < min || !takeSteps(ctx, static_cast<uint64_t>(count))) return 1;
    L->quick = keptCheck(quickCheckByte(ctx, L->next));
    L->taken = count;
    L->left = limit - count;
    return RunLazy;
}

// NodeBackref repeated: copies of the capture.
int32_t startBackref(const RegExpNode* node, const RegExpNode* rep, RepeatLevel* L, MatchContext* ctx) {
    const uint8_t* pos = L->pos;
    int32_t remaining = L->remaining;
    int32_t min = rep->w1;
    const RegExpRecord* capture = backrefCapture(node, ctx);
    if (capture == nullptr) return min > 0 ? 1 : tryContinuation(pos, remaining, 0, L->next, ctx);
    int32_t len = capture->length;
    // Copies of an empty capture all end where they start: one attempt stands for all of them.
    if (len == 0) return tryContinuation(pos, remaining, 0, L->next, ctx);
    int32_t fit = remaining / len;
    int32_t limit = rep->w2 < fit ? rep->w2 : fit;
    if (min > limit) return 1;
    int32_t count = 0;
    if (rep->op == NodeRepeat) {
        while (count < limit && copyMatches(ctx, *capture, pos + count * len)) ++count;
        if (count < min || !takeSteps(ctx, static_cast<uint64_t>(count))) return 1;
        int32_t levels;
        L->quick = keptCheck(greedyCheckByte(ctx, L->next, &levels));
        L->levels = static_cast<int16_t>(levels);
        L->taken = count * len;
        L->left = count - min;
        L->unit = len;
        return RunGreedy;
    }
    while (count < min && copyMatches(ctx, *capture, pos + count * len)) ++count;
    if (count < min || !takeSteps(ctx, static_cast<uint64_t>(count))) return 1;
    L->quick = keptCheck(quickCheckByte(ctx, L->next));
    L->taken = count * len;
    L->left = limit - count;
    return RunLazy;
}

// Character items repeated (character types, code points, properties, \X, classes): copies of
// varying length. Giving a character back finds its start from the bytes before it, or, for
// \X sequences, by decoding again from the start of the repetition.
struct CharItem {
    const RegExpNode* node;
    const uint8_t* pos;
    int32_t avail;
    int32_t options;
    const uint32_t* ascii;
    bool asciiType;
    MatchContext* ctx;

    // Characters are decoded as far as the caller's subject goes, so a shortened search never
    // reads a sequence differently; one that does not fit in the search does not match. ASCII
    // characters of a class or a character type are answered here, without the item call.
    CharItem(const RegExpNode* n, const uint8_t* p, MatchContext* c)
        : node(n), pos(p), avail(static_cast<int32_t>(c->subjectEnd - p)), options(c->options),
          ascii(n->op == NodeClass      ? asciiClassBits(n, c->options, c)
                : n->op == NodeCharType ? asciiTypeBits(n->w1, c->options)
                                        : nullptr),
          asciiType(n->op == NodeCharType),
          ctx(c) {}

    int32_t at(int32_t offset) const {
        const uint32_t b = pos[offset];
        if (b < 0x80) {
            if (ascii != nullptr) return asciiBit(ascii, b) ? 1 : 0;
            if (asciiType) return byteTypeMatches(node->w1, b, options) ? 1 : 0;
        }
        return itemLength(node, pos + offset, avail - offset, options, ctx);
    }
};

int32_t startChars(const RegExpNode* node, const RegExpNode* rep, RepeatLevel* L, MatchContext* ctx) {
    const uint8_t* pos = L->pos;
    const int32_t remaining = L->remaining;
    const int32_t next = L->next;
    const int32_t min = rep->w1;
    const int32_t max = rep->w2;
    const CharItem item(node, pos, ctx);
    int32_t taken = 0;
    int32_t count = 0;
    while (count < min) {
        int32_t len = taken < remaining ? item.at(taken) : 0;
        if (len == 0 || len > remaining - taken) return 1;
        taken += len;
        ++count;
    }
    if (!takeSteps(ctx, static_cast<uint64_t>(count))) return 1;
    if (rep->op == NodeRepeatLazy) {
        L->quick = keptCheck(node->op == NodeCharType ? quickCheckByte(ctx, next) : -1);
        L->taken = taken;
        L->left = max - count;
        return RunLazy;
    }
    bool stopped = false;  // at an ASCII character the item does not match
    if (item.ascii != nullptr) {
        // A run of ASCII characters, one byte each, answered from the table.
        while (count < max && taken < remaining) {
            const uint32_t b = pos[taken];
            if (b >= 0x80) break;
            if (!asciiBit(item.ascii, b)) {
                stopped = true;
                break;
            }
            ++taken;
            ++count;
        }
    }
    while (!stopped && count < max && taken < remaining) {
        int32_t len = item.at(taken);
        if (len == 0 || len > remaining - taken) break;
        taken += len;
        ++count;
    }
    if (!takeSteps(ctx, static_cast<uint64_t>(count - min))) return 1;
    bool rescan = node->op == NodeExtendedSeq;
    if (node->op == NodeClass)
        for (int32_t i = 1; i <= node->w2; ++i) rescan = rescan || node[i].op == NodeExtendedSeq;
    int32_t levels;
    const int32_t quick = greedyCheckByte(ctx, next, &levels);
    if (node == ctx->program) ctx->leadEnd = pos + taken;
    if (!rescan) {
        L->quick = keptCheck(quick);
        L->levels = static_cast<int16_t>(levels);
        L->taken = taken;
        L->left = count - min;
        L->unit = 0;
        return RunGreedy;
    }
    // \X sequences: rare enough to give back here, in this larger frame.
    for (;;) {
        if (tryGreedyContinuation(pos, remaining, taken, next, quick, levels, ctx) == 0) return 0;
        if (count == min || !takeSteps(ctx, 1)) return 1;
        int32_t at = 0;
        for (int32_t i = 0; i + 1 < count; ++i) at += item.at(at);
        taken = at;
        --count;
    }
}

// Sets up the repetition of the item at ctx->nodeIndex: the outcome (0 or 1) when it is settled
// already, else RunGreedy or RunLazy with *L ready for that loop.
OZM_NOINLINE int32_t startRepeat(RepeatLevel* L, MatchContext* ctx) {
    const int32_t index = ctx->nodeIndex;
    const RegExpNode* node = ctx->program + index;
    const int32_t repIndex = node->op == NodeClass ? index + 1 + node->w2 : index + 1;
    const RegExpNode* rep = ctx->program + repIndex;
    L->next = repIndex + 1;
    L->unit = index;
    switch (node->op) {
    case NodeChar:
    case NodeAnyByte: return startBytes(node, rep, L, ctx);
    case NodeBackref: return startBackref(node, rep, L, ctx);
    default: return startChars(node, rep, L, ctx);
    }
}

// A lazy repetition takes one more copy: false when it cannot (the bound, the item, the step
// bound), each kind in its own order of checks.
OZM_NOINLINE bool lazyTakeOne(RepeatLevel* L, MatchContext* ctx) {
    const RegExpNode* node = ctx->program + L->unit;
    const int32_t options = ctx->options;
    switch (node->op) {
    case NodeChar:
    case NodeAnyByte:
        if (L->left <= 0 || !(node->op == NodeAnyByte || byteEquals(L->pos[L->taken], node->w1, options)) ||
            !takeSteps(ctx, 1))
            return false;
        --L->left;
        ++L->taken;
        return true;
    case NodeBackref: {
        const RegExpRecord* capture = backrefCapture(node, ctx);  // restored by every failed level
        if (capture == nullptr || L->left <= 0 || !copyMatches(ctx, *capture, L->pos + L->taken) || !takeSteps(ctx, 1))
            return false;
        --L->left;
        L->taken += capture->length;
        return true;
    }
    default: {
        if (L->left <= 0 || L->taken >= L->remaining || !takeSteps(ctx, 1)) return false;
        const CharItem item(node, L->pos, ctx);
        int32_t len = item.at(L->taken);
        if (len == 0 || len > L->remaining - L->taken) return false;
        L->taken += len;
        --L->left;
        return true;
    }
    }
}

// On 32-bit targets out of line, so that the 64-bit step count and the UTF-8 decoding take no
// registers, and so no stack, in the repetition handler's frame; ASCII is answered in line.
#if UINTPTR_MAX > 0xFFFFFFFFu
inline bool takeStepsOut(MatchContext* ctx, int32_t count) { return takeSteps(ctx, static_cast<uint64_t>(count)); }
#else
OZM_NOINLINE bool takeStepsOut(MatchContext* ctx, int32_t count) { return takeSteps(ctx, static_cast<uint64_t>(count)); }
#endif
OZM_NOINLINE int32_t charBeforeSlow(const uint8_t* floor, const uint8_t* end) { return charBefore(floor, end); }
inline int32_t charBeforeOut(const uint8_t* floor, const uint8_t* end) {
    return end[-1] < 0x80 ? 1 : charBeforeSlow(floor, end);
}

// The repetition handlers, greedy and lazy, entered with ctx->nodeIndex at the repeated item and
// the caller's undo to settle (see LevelUndo). Their frames are the levels of every chain of
// repetitions, so the loops here keep their state in the RepeatLevel and leave the item's work
// to the calls above.
// Fills the handler's level record and sets the repetition up (startRepeat).
OZM_ALWAYS_INLINE int32_t beginRepeat(RepeatLevel* L, const uint8_t* pos, int32_t remaining, MatchContext* ctx) {
    L->undo = takeUndo(ctx);
    L->pos = pos;
    L->remaining = remaining;
    OZM_KEEP_IN_FRAME(L);
    return startRepeat(L, ctx);
}

OZM_NOINLINE int32_t repeatGreedy(const uint8_t* pos, int32_t remaining, MatchContext* ctx) {
    RepeatLevel L;
    int32_t r = beginRepeat(&L, pos, remaining, ctx);
    if (r == RunGreedy) {
        for (;;) {
            if (L.quick >= 0 && ctx->budget >= L.levels && !(L.taken < L.remaining && L.pos[L.taken] == L.quick)) {
                // As tryGreedyContinuation: an attempt that would fail at once is only counted.
                r = 1;
                takeStepsOut(ctx, L.levels);
            } else {
                r = tryContinuation(L.pos, L.remaining, L.taken, L.next, ctx);
            }
            if (r == 0 || L.left == 0 || !takeStepsOut(ctx, 1)) break;
            L.taken -= L.unit != 0 ? L.unit : charBeforeOut(L.pos, L.pos + L.taken);
            --L.left;
        }
    }
    return settleUndo(ctx, L.undo, r == 0 ? 0 : 1);
}

OZM_NOINLINE int32_t repeatLazy(const uint8_t* pos, int32_t remaining, MatchContext* ctx) {
    RepeatLevel L;
    int32_t r = beginRepeat(&L, pos, remaining, ctx);
    if (r == RunLazy) {
        for (;;) {
            if (L.quick < 0 || (L.taken < L.remaining && L.pos[L.taken] == L.quick)) {
                r = tryContinuation(L.pos, L.remaining, L.taken, L.next, ctx);
                if (r == 0) break;
            }
            if (!lazyTakeOne(&L, ctx)) {
                r = 1;
                break;
            }
        }
    }
    return settleUndo(ctx, L.undo, r);
}

}  // namespace

// Ends the current RunNodes call in `handler`, which takes over its undo (LevelUndo).
#define OZM_HAND_OFF(handler)                \
    do {                                      \
        ctx->handLevels = levels;             \
        ctx->handConsumed = consumed;         \
        ctx->handOptions = entryOptions;      \
        return handler(pos, remaining, ctx);  \
    } while (0)

#define OZM_HAND_OFF_REPEAT()                                                \
    do {                                                                      \
        if (rep->op == NodeRepeat) OZM_HAND_OFF(repeatGreedy);                \
        OZM_HAND_OFF(repeatLazy);                                             \
    } while (0)

int32_t RunNodes(const uint8_t* pos, int32_t remaining, MatchContext* ctx) {
    const int32_t entryOptions = ctx->options;
    int32_t levels = 0;
    int32_t consumed = 0;
    int32_t result = 1;
    for (;;) {
        // Entering a level: every consumed node of a path is one.
        if (ctx->budget <= 0) {
            abandonSearch(ctx);
            goto done;
        }
        if (!takeSteps(ctx, 1)) goto done;
        --ctx->budget;
        ++levels;
        for (;;) {
            int32_t index = ctx->nodeIndex;
            if (index == ctx->endIndex) {
                result = sequenceEndResult(pos, ctx);
                goto done;
            }
            if (remaining < 0 || static_cast<uint32_t>(index) >= static_cast<uint32_t>(ctx->nodeCount)) goto done;
            const RegExpNode* node = &ctx->program[index];
            // The node that may repeat this one: after a class, it follows the class's items.
            int32_t repIndex = node->op == NodeClass ? index + 1 + node->w2 : index + 1;
            const RegExpNode* rep = nullptr;
            if (repIndex < ctx->nodeCount && isRepeatNode(ctx->program[repIndex].op)) rep = &ctx->program[repIndex];
            int32_t taken;
            switch (node->op) {
            case NodeChar:
            case NodeAnyByte:
                if (rep != nullptr) {
                    if (remaining == 0 && rep->w1 > 0) goto done;
                    OZM_HAND_OFF_REPEAT();
                }
                if (remaining == 0 || (node->op == NodeChar && !byteEquals(pos[0], node->w1, ctx->options)))
                    goto done;
                taken = 1;
                break;
            case NodeString: {
                int32_t len = node->w2;
                if (remaining == 0 || remaining < len) goto done;
                const uint8_t* bytes = nodeStringBytes(ctx->block, *node);
                for (int32_t i = 0; i < len; ++i)
                    if (!byteEquals(pos[i], bytes[i], ctx->options)) goto done;
                taken = len;
                break;
            }
            case NodeBackref: {
                // No early failure at the end of the subject here: copies of an empty capture
                // match there too.
                if (rep != nullptr) OZM_HAND_OFF_REPEAT();
                const RegExpRecord* capture = backrefCapture(node, ctx);
                if (capture == nullptr || capture->length > remaining || !copyMatches(ctx, *capture, pos)) goto done;
                taken = capture->length;
                break;
            }
            case NodeClass:
            case NodeCharType:
            case NodeCodePoint:
            case NodeCategory:
            case NodeCodeRange:
            case NodeScript:
            case NodeExtendedSeq:
                if (rep != nullptr) {
                    if (remaining == 0 && rep->w1 > 0) goto done;
                    OZM_HAND_OFF_REPEAT();
                }
                if (remaining == 0) goto done;
                taken = itemLength(node, pos, static_cast<int32_t>(ctx->subjectEnd - pos), ctx->options, ctx);
                if (taken == 0 || taken > remaining) goto done;
                break;
            case NodeAssert:
                // A repeated assertion is tested once, or not at all when it may occur zero times.
                if ((rep == nullptr || rep->w1 > 0) && !assertionHolds(node->w1, pos, remaining, ctx)) goto done;
                ctx->nodeIndex = rep != nullptr ? repIndex + 1 : index + 1;
                continue;
            case NodeSetOptions:
                ctx->options = node->w1;
                ctx->nodeIndex = index + 1;
                continue;
            case NodeAlt:
                if (node->w1 < 1) {
                    result = sequenceEndResult(pos, ctx);
                    goto done;
                }
                if (node->w1 >= RegExpGroupSlots || activeGroup(ctx, node->w1) == nullptr) goto done;
                ctx->nodeIndex = activeGroup(ctx, node->w1)->endIndex;
                ctx->groupId = node->w1;
                OZM_HAND_OFF(runGroupEnd);
            case NodeGroupEnd:
                if (node->w1 < 1 || node->w1 >= RegExpGroupSlots) goto done;
                ctx->groupId = node->w1;
                OZM_HAND_OFF(runGroupEnd);
            case NodeCapture:
            case NodeGroup:
            case NodeOptionGroup:
            case NodeCondition:
                OZM_HAND_OFF(runGroupEntry);
            case NodeAtomic:
                if (index + node->w2 + 2 < ctx->nodeCount && node->w2 >= 0 &&
                    isRepeatNode(ctx->program[index + node->w2 + 2].op))
                    OZM_HAND_OFF(runAtomicRepeat);
                [[fallthrough]];
            case NodeLookahead:
            case NodeNegLookahead:
            case NodeLookbehind:
            case NodeNegLookbehind:
                result = node->op == NodeAtomic ? runAtomic(pos, remaining, ctx) : runLookaround(pos, remaining, ctx);
                if (result != ContinueHere) goto done;
                // The group has no choice left: what follows it is the next level of this frame,
                // after the bytes an atomic body took (already in record 0) and the levels the
                // handler took.
                result = 1;
                taken = ctx->advance;
                levels += ctx->extraLevels;
                ctx->records[0].length -= taken;
                goto advance;
            default:  // NodeRange and repeat nodes out of place, unknown opcodes
                goto done;
            }
            // A consumed item without a choice: the rest of the sequence is the next level.
            ctx->nodeIndex = repIndex;
        advance:
            pos += taken;
            remaining -= taken;
            consumed += taken;
            ctx->records[0].length += taken;
            break;
        }
    }
done:
    ctx->budget += levels;
    if (result != 0) {
        ctx->records[0].length -= consumed;
        ctx->options = entryOptions;
    }
    return result;
}

#undef OZM_HAND_OFF_REPEAT
#undef OZM_HAND_OFF

}  // namespace ozm
