// Groups: the opening of every group kind (and of comments, option settings and conditionals) at
// '(', the closing at ')' (body count, removal of needless non-capturing groups, look-behind
// length, conditional checks, the NodeGroupEnd), and the rules for a quantifier after a group.
//
// While a group is open its opening node holds its nesting level in word 1 and its id in word 2;
// closing replaces them by the signed id and the body count. Ids of nested groups are larger than
// the enclosing group's id, which is never below its level, so an open level is never mistaken for
// a closed group's id.
#include "regexp/compile/compiler.h"

namespace ozm {

namespace {

bool isWidthItem(int32_t op) {
    return op == NodeChar || op == NodeCharType || op == NodeCodePoint || op == NodeCategory ||
           op == NodeCodeRange || op == NodeScript || op == NodeExtendedSeq;
}

// Characters in a literal string: each valid UTF-8 sequence counts once, any other byte once.
int32_t stringCharacters(const uint8_t* text, int32_t len) {
    int32_t chars = 0;
    for (int32_t i = 0; i < len; ++chars) {
        int32_t value;
        int32_t step = decodeUtf8(text + i, len - i, &value);
        i += step > 0 ? step : 1;
    }
    return chars;
}

// Width of a body in items for the removal test and the end flag: -1 as soon as a node is neither
// an item, a string, a class nor a greedy repeat.
int32_t bodyWidth(CompileContext& ctx, int32_t first, int32_t end) {
    int32_t width = 0;
    for (int32_t i = first; i < end; ++i) {
        const RegExpNode& n = ctx.node(i);
        if (isWidthItem(n.op)) {
            width += 1;
        } else if (n.op == NodeString) {
            width += n.w2;
        } else if (n.op == NodeClass) {
            width += 1;
            i += n.w2;
        } else if (n.op != NodeRepeat) {
            return -1;
        }
    }
    return width;
}

// The index just past the group that opens at `open` (its NodeGroupEnd included), for closed groups.
int32_t pastGroup(CompileContext& ctx, int32_t open) { return open + ctx.node(open).w2 + 2; }

// Fixed length in characters of the body open+1 .. open+count, or -1 when alternatives differ.
int32_t fixedLength(CompileContext& ctx, int32_t open, int32_t count) {
    int32_t length = 0, lastWidth = 0, firstAlt = -1;
    bool anyAlt = false;
    int32_t end = open + 1 + count;
    for (int32_t i = open + 1; i < end; ++i) {
        const RegExpNode& n = ctx.node(i);
        switch (n.op) {
        case NodeChar: case NodeCharType: case NodeCodePoint: case NodeCategory:
        case NodeCodeRange: case NodeScript: case NodeExtendedSeq:
            length += 1;
            lastWidth = 1;
            break;
        case NodeString: {
            // The pool is not built yet: word 4 is the string's offset in the pattern.
            length += stringCharacters(ctx.start + n.w4, n.w2);
            break;
        }
        case NodeClass:
            length += 1;
            lastWidth = 1;
            i += n.w2;
            break;
        case NodeRepeat: case NodeRepeatLazy:
            if (n.w1 > 0) length += (n.w1 - 1) * lastWidth;
            break;
        case NodeAlt:
            if (!anyAlt) {
                firstAlt = length;
                anyAlt = true;
            } else if (length != firstAlt) {
                return -1;
            }
            length = 0;
            lastWidth = 0;
            break;
        case NodeLookbehind: case NodeNegLookbehind: case NodeLookahead: case NodeNegLookahead:
            i = pastGroup(ctx, i) - 1;
            break;
        case NodeCapture: case NodeGroup: case NodeAtomic: {
            int32_t inner = fixedLength(ctx, i, n.w2);
            if (inner < 0) return inner;
            length += inner;
            lastWidth = inner;
            i = pastGroup(ctx, i) - 1;
            break;
        }
        default:
            break;
        }
    }
    if (anyAlt && length != firstAlt) return -1;
    return length;
}

int32_t optionLetters(CompileContext& ctx, const uint8_t* open) {
    const uint8_t* p = open + 2;
    int32_t mask = 0;
    int32_t options = ctx.options;
    for (; *p != ')' && *p != ':'; ++p) {
        switch (*p) {
        case 'i': mask ^= RegExpIgnoreCase; break;
        case 'm': mask ^= RegExpMultiLine; break;
        case 's': mask ^= RegExpDotAll; break;
        case 'x': mask ^= RegExpExtended; break;
        case '-': mask = -1; continue;
        default: return ctx.fail(ozmErrRegExpGroup, p);  // the terminating zero included
        }
        options = mask < 0 ? (options & mask) : (options | mask);
    }
    ctx.options = options;
    if (*p == ':') {
        RegExpNode& n = ctx.node(ctx.nodeIndex);
        n.op = NodeOptionGroup;
        n.w1 = ctx.depth;
        n.w3 = options;
        ++ctx.nodeIndex;
    } else {
        --ctx.depth;
        --ctx.nextGroupId;
        size_t headLen = static_cast<size_t>(p - open) + 1;
        bool onlyX = (headLen == 4 && open[2] == 'x') || (headLen == 5 && open[2] == '-' && open[3] == 'x');
        if (!onlyX) ctx.append(NodeSetOptions).w1 = options;
    }
    ctx.pos = p + 1;
    return 0;
}

int32_t conditionHead(CompileContext& ctx, const uint8_t* open) {
    RegExpNode& cond = ctx.node(ctx.nodeIndex);
    cond.op = NodeCondition;
    cond.w1 = ctx.depth;
    const uint8_t* p = open + 3;
    if (*p == '?') {
        // A look-around condition: the next step opens it as an ordinary nested group.
        ++ctx.nodeIndex;
        ctx.pos = p - 1;
        return 0;
    }
    if (*p >= '0' && *p <= '9') {
        int32_t number = 0, digits = 0;
        for (; digits < 3 && *p >= '0' && *p <= '9'; ++digits, ++p) number = number * 10 + (*p - '0');
        if (*p != ')') return ctx.fail(ozmErrRegExpGroup, p);
        if (number == 0) return ctx.fail(ozmErrRegExpBackref, p + 1 - digits);
        RegExpNode& ref = ctx.node(ctx.nodeIndex + 1);
        ref.op = NodeBackref;
        ref.w1 = number;
        ref.w2 = 0;
        ctx.nodeIndex += 2;
        ctx.pos = p + 1;
        return 0;
    }
    if (*p == ')') return ctx.fail(ozmErrRegExpBackref, p + 1);
    return ctx.fail(ozmErrRegExpGroup, p);
}

}  // namespace

int32_t compileGroupOpen(CompileContext& ctx) {
    const uint8_t* open = ctx.pos;
    if (ctx.depth >= RegExpMaxDepth) return ctx.fail(ozmErrRegExpGroup, open);
    ctx.optionStack[ctx.depth] = ctx.options;
    ++ctx.depth;
    ctx.node(ctx.nodeIndex).w2 = ctx.nextGroupId;
    if (++ctx.nextGroupId > RegExpGroupSlots) return ctx.fail(ozmErrRegExpGroup, open);
    if (open[1] != '?') {
        RegExpNode& n = ctx.node(ctx.nodeIndex);
        n.op = NodeCapture;
        n.w1 = ctx.depth;
        n.w3 = ctx.nextCapture++;
        ++ctx.nodeIndex;
        ctx.pos = open + 1;
        return 0;
    }
    int32_t kind = 0;
    const uint8_t* after = open + 3;
    switch (open[2]) {
    case ':': kind = NodeGroup; break;
    case '>': kind = NodeAtomic; break;
    case '=': kind = NodeLookahead; break;
    case '!': kind = NodeNegLookahead; break;
    case '<':
        if (open[3] == '=') kind = NodeLookbehind;
        else if (open[3] == '!') kind = NodeNegLookbehind;
        else return ctx.fail(ozmErrRegExpGroup, open + 3);
        after = open + 4;
        break;
    case '#': {
        const uint8_t* p = open + 3;
        while (*p != 0 && *p != ')') ++p;
        --ctx.depth;
        --ctx.nextGroupId;
        ctx.pos = *p != 0 ? p + 1 : p;
        return 0;
    }
    case ')':
        --ctx.depth;
        --ctx.nextGroupId;
        ctx.pos = open + 3;
        return 0;
    case 'i': case 'm': case 's': case 'x': case '-':
        return optionLetters(ctx, open);
    case '(':
        return conditionHead(ctx, open);
    default:
        return ctx.fail(ozmErrRegExpGroup, open + 2);
    }
    RegExpNode& n = ctx.node(ctx.nodeIndex);
    n.op = kind;
    n.w1 = ctx.depth;
    ++ctx.nodeIndex;
    ctx.pos = after;
    return 0;
}

int32_t compileGroupClose(CompileContext& ctx) {
    const uint8_t* close = ctx.pos;
    // The pre-pass balanced the parentheses; a pass that reads the pattern otherwise stops here.
    if (ctx.depth == 0) return ctx.fail(ozmErrRegExpGroup, close);
    int32_t level = ctx.depth;
    --ctx.depth;
    int32_t open = ctx.nodeIndex - 1;
    while (open >= 0 && !(isGroupOpening(ctx.node(open).op) && ctx.node(open).w1 == level)) --open;
    if (open < 0) return ctx.fail(ozmErrRegExpGroup, close);
    RegExpNode& opening = ctx.node(open);
    int32_t bodyCount = ctx.nodeIndex - open - 1;
    int32_t width = bodyWidth(ctx, open + 1, ctx.nodeIndex);
    ctx.pos = close + 1;

    if (opening.op == NodeGroup &&
        ((bodyCount == 1 && width == 1) || (width >= 2 && !quantifierStartsAt(ctx.pos)))) {
        for (int32_t i = open; i < ctx.nodeIndex - 1; ++i) ctx.node(i) = ctx.node(i + 1);
        --ctx.nodeIndex;
        --ctx.nextGroupId;
        return 0;
    }

    ctx.options = ctx.optionStack[ctx.depth];
    int32_t endIndex = ctx.nodeIndex;
    RegExpNode& end = ctx.node(endIndex);
    end.w2 = ctx.options;
    end.w3 = (opening.op == NodeCapture || opening.op == NodeGroup) && bodyCount > 0 &&
                     ctx.node(endIndex - 1).op == NodeRepeat && width == 1
                 ? 1
                 : 0;
    int32_t id = opening.w2;
    bool negative = opening.op == NodeAtomic || isLookaround(opening.op);
    int32_t signedId = negative ? -id : id;
    opening.w2 = bodyCount;

    if (opening.op == NodeCondition) {
        const RegExpNode& first = ctx.node(open + 1);
        int32_t branch;
        if (bodyCount >= 1 && first.op == NodeBackref) {
            branch = open + 2;
        } else if (bodyCount >= 1 && isLookaround(first.op)) {
            branch = pastGroup(ctx, open + 1);
        } else {
            return ctx.fail(ozmErrRegExpGroup, close);
        }
        if (branch < endIndex && isRepeatNode(ctx.node(branch).op)) return ctx.fail(ozmErrRegExpGroup, close);
    }
    if (opening.op == NodeLookbehind || opening.op == NodeNegLookbehind) {
        for (int32_t i = open + 1; i < endIndex; ++i) {
            const RegExpNode& n = ctx.node(i);
            if (n.op == NodeBackref || (isRepeatNode(n.op) && n.w1 != n.w2)) return ctx.fail(ozmErrRegExpGroup, close);
            if (n.op == NodeClass) i += n.w2;
        }
        int32_t length = fixedLength(ctx, open, bodyCount);
        if (length < 0) return ctx.fail(ozmErrRegExpGroup, close);
        opening.w3 = length;
    }
    opening.w1 = signedId;
    end.op = NodeGroupEnd;
    end.w1 = signedId;
    // Every group in the body is closed: skipping each one keeps closing linear in the pattern.
    int32_t alternatives = 0;
    for (int32_t i = open + 1; i < endIndex; ++i) {
        RegExpNode& n = ctx.node(i);
        if (n.op == NodeClass) {
            i += n.w2;
        } else if (isGroupOpening(n.op)) {
            i = pastGroup(ctx, i) - 1;
        } else if (n.op == NodeAlt && n.w1 == level) {
            n.w1 = signedId;
            ++alternatives;
        }
    }
    if (opening.op == NodeCondition && alternatives > 1) return ctx.fail(ozmErrRegExpGroup, close);
    ctx.nodeIndex = endIndex + 1;
    ctx.lastClosedOpen = open;
    return 0;
}

void compileRepeatedGroup(CompileContext& ctx) {
    int32_t repIndex = ctx.nodeIndex - 1;
    RegExpNode& end = ctx.node(repIndex - 1);
    if (end.w3 == 1) end.w3 = -1;
    // The group just closed; ids are unique, so it is the only opening that can carry this id.
    int32_t open = ctx.lastClosedOpen;
    if (open >= 0 && pastGroup(ctx, open) == repIndex && isLookaround(ctx.node(open).op) &&
        ctx.node(open).w1 == end.w1) {
        // Repeating an assertion does not change it: once, or (with minimum 0) not at all.
        ctx.nodeIndex = ctx.node(repIndex).w1 >= 1 ? repIndex : open;
        ctx.lastClosedOpen = -1;
    }
}

}  // namespace ozm
