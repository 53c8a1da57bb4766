// Bracket expressions: a NodeClass header and its item nodes, or the single simple member alone.
// Members are read as UTF-8 where they form a valid sequence; values up to 255 become NodeChar
// items, larger ones NodeCodePoint items. A range is built in place: the member before a '-'
// becomes an open NodeRange whose high end the next single value fills.
//
// Items of a negated POSIX name ([:^alpha:]) carry word 3 = -1 and, in word 4, a number shared by
// the items of that one name, so that the matcher inverts the name's items together and the item
// set means "outside the named set" whatever the name expands to.
#include <string.h>

#include "regexp/compile/compiler.h"

namespace ozm {

namespace {

struct ClassState {
    int32_t header;
    bool singleFromUtf8;  // the first item is a NodeChar read from a multi-byte sequence
};

bool openRangeIsLast(const CompileContext& ctx) { return ctx.openRange >= 0 && ctx.openRange == ctx.nodeIndex - 1; }

// An open range before an item that cannot end it turns back into its low end and a '-'.
void closeOpenRangeAsMembers(CompileContext& ctx) {
    if (!openRangeIsLast(ctx)) return;
    RegExpNode& range = ctx.node(ctx.openRange);
    int32_t low = range.w1;
    range.op = low <= 255 ? NodeChar : NodeCodePoint;
    range.w1 = low;
    range.w2 = 0;
    range.w3 = 0;
    ctx.openRange = -1;
    RegExpNode& dash = ctx.append(NodeChar);
    dash.w1 = '-';
    dash.w2 = 0;
    dash.w3 = 0;
}

// Adds one value: the high end of an open range, or a new item. `errAt` is where a range end
// below its start is reported.
int32_t addValue(CompileContext& ctx, int32_t value, const uint8_t* errAt) {
    if (openRangeIsLast(ctx)) {
        RegExpNode& range = ctx.node(ctx.openRange);
        if (value < range.w1) return ctx.fail(ozmErrRegExpClass, errAt);
        range.w2 = value;
        ctx.openRange = -1;
        return 0;
    }
    RegExpNode& n = ctx.append(value <= 255 ? NodeChar : NodeCodePoint);
    n.w1 = value;
    n.w2 = 0;
    n.w3 = 0;
    return 0;
}

void appendItem(CompileContext& ctx, int32_t op, int32_t w1, int32_t w2, int32_t flag) {
    RegExpNode& n = ctx.append(op);
    n.w1 = w1;
    n.w2 = w2;
    n.w3 = flag;
    if (flag != 0) n.w4 = ctx.posixSerial;
}

struct PosixName {
    const char* name;
    size_t len;
};
const PosixName kPosixNames[] = {{"alnum", 5}, {"alpha", 5}, {"ascii", 5}, {"blank", 5}, {"cntrl", 5},
                                 {"digit", 5}, {"graph", 5}, {"lower", 5}, {"print", 5}, {"punct", 5},
                                 {"space", 5}, {"upper", 5}, {"word", 4},  {"xdigit", 6}};

void appendPosixItems(CompileContext& ctx, int32_t which, int32_t flag) {
    auto range = [&](int32_t lo, int32_t hi) { appendItem(ctx, NodeRange, lo, hi, flag); };
    auto single = [&](int32_t v) { appendItem(ctx, NodeChar, v, 0, flag); };
    switch (which) {
    case 0: range('a', 'z'); range('A', 'Z'); range('0', '9'); break;
    case 1: range('a', 'z'); range('A', 'Z'); break;
    case 2: range(0x00, 0x7F); break;
    case 3: single(0x20); single(0x09); break;
    case 4: range(0x00, 0x1F); break;
    case 5: range('0', '9'); break;
    case 6: range(0x21, 0xFF); break;
    case 7: range('a', 'z'); break;
    case 8: range(0x20, 0xFF); break;
    case 9: range(0x20, 0x2F); range(0x3A, 0x40); range(0x5B, 0x60); range(0x7B, 0xFF); break;
    case 10: range(0x09, 0x0D); single(0x20); break;
    case 11: range('A', 'Z'); break;
    case 12:
        // \W is exactly the complement of \w, so the negated name needs no inversion.
        appendItem(ctx, NodeCharType, flag != 0 ? 'W' : 'w', 0, 0);
        break;
    default: range('a', 'f'); range('A', 'F'); range('0', '9'); break;
    }
}

// At '[' followed by ':', '.' or '='.
int32_t posixItem(CompileContext& ctx) {
    const uint8_t* item = ctx.pos;
    uint8_t delim = item[1];
    int32_t flag = item[2] == '^' ? -1 : 0;
    const uint8_t* name = item + 2 + (flag != 0 ? 1 : 0);
    int32_t known = -1;
    if (name[0] == delim && name[1] == ']') {
        known = -2;  // empty name
    } else {
        for (int32_t i = 0; i < 14; ++i) {
            size_t len = kPosixNames[i].len;
            if (strncmp(reinterpret_cast<const char*>(name), kPosixNames[i].name, len) == 0 && name[len] == delim && name[len + 1] == ']') {
                known = i;
                break;
            }
        }
    }
    if (known != -1) {
        closeOpenRangeAsMembers(ctx);
        if (known == -2) return ctx.fail(ozmErrRegExpClass, item);
        if (flag != 0) ++ctx.posixSerial;
        appendPosixItems(ctx, known, flag);
        ctx.pos = name + kPosixNames[known].len + 2;
        return 0;
    }
    const uint8_t* next = item + 2;
    while (*next != 0 && *next != delim) ++next;
    if (item[2] != ']' && *next == delim && (next[1] == ']' || next[1] == 0)) return ctx.fail(ozmErrRegExpClass, item);
    int32_t status = addValue(ctx, '[', item);
    if (status < 0) return status;
    status = addValue(ctx, delim, item + 1);
    if (status < 0) return status;
    ctx.pos = item + 2;
    return 0;
}

int32_t classEscape(CompileContext& ctx) {
    const uint8_t* bs = ctx.pos;
    uint8_t c = bs[1];
    int32_t value;
    switch (c) {
    case 'a': value = 0x07; break;
    case 'b': value = 0x08; break;
    case 'e': value = 0x1B; break;
    case 'f': value = 0x0C; break;
    case 'n': value = 0x0A; break;
    case 'r': value = 0x0D; break;
    case 't': value = 0x09; break;
    case 'v': value = 0x0B; break;
    case ']': value = 0x5D; break;
    default: value = -1; break;
    }
    if (value >= 0) {
        ctx.pos = bs + 2;
        return addValue(ctx, value, bs + 1);
    }
    switch (c) {
    case 'c': {
        int32_t x = bs[2];
        if (x == 0) return ctx.fail(ozmErrRegExpClass, bs + 2);
        value = x >= 0x20 && x <= 0x3F ? x + 0x40 : x >= 0x60 && x <= 0x7A ? x - 0x60 : x - 0x40;
        ctx.pos = bs + 3;
        return addValue(ctx, value, bs + 1);
    }
    case 'x': {
        uint32_t v;
        if (bs[2] == '{') {
            const uint8_t* p = readHexDigits(bs + 3, 8, &v);
            if (*p != '}') return ctx.fail(ozmErrRegExpEscape, p);
            ctx.pos = p + 1;
            if (openRangeIsLast(ctx)) return addValue(ctx, static_cast<int32_t>(v), p);
            RegExpNode& n = ctx.append(NodeCodePoint);
            n.w1 = static_cast<int32_t>(v);
            n.w2 = 0;
            n.w3 = 0;
            return 0;
        }
        const uint8_t* p = readHexDigits(bs + 2, 2, &v);
        ctx.pos = p;
        return addValue(ctx, static_cast<int32_t>(v), p - 1);
    }
    case 'd': case 'D': case 's': case 'S': case 'w': case 'W':
        closeOpenRangeAsMembers(ctx);
        appendItem(ctx, NodeCharType, c, 0, 0);
        ctx.pos = bs + 2;
        return 0;
    case 'p': case 'P': {
        // A property cannot end a range: the open range before it stands for its two members.
        closeOpenRangeAsMembers(ctx);
        ctx.pos = bs + 1;
        if (compileProperty(ctx, c == 'P' ? -1 : 0) < 0) return ctx.fail(ozmErrRegExpEscape, ctx.pos);
        return 0;
    }
    case 'Q': {
        const uint8_t* p = bs + 2;
        const uint8_t* text = p;
        for (; *p != 0 && !(p[0] == '\\' && p[1] == 'E'); ++p) {
            int32_t status = addValue(ctx, *p, p);
            if (status < 0) return status;
        }
        if (p == text) closeOpenRangeAsMembers(ctx);
        ctx.pos = *p != 0 ? p + 2 : p;
        return 0;
    }
    case 'E':
        ctx.pos = bs + 2;
        return 0;
    case 0:
        return ctx.fail(ozmErrRegExpClass, bs + 1);
    default:
        break;
    }
    if (c >= '0' && c <= '7') {
        const uint8_t* p = bs + 1;
        int32_t v = 0;
        for (int i = 0; i < 3 && *p >= '0' && *p <= '7'; ++i, ++p) v = v * 8 + (*p - '0');
        ctx.pos = p;
        if (openRangeIsLast(ctx)) return addValue(ctx, v, p - 1);
        RegExpNode& n = ctx.append(NodeChar);  // even above 255: such an item matches no byte
        n.w1 = v;
        n.w2 = 0;
        n.w3 = 0;
        return 0;
    }
    if (c == '8' || c == '9') {
        ctx.pos = bs + 1;  // the digit is read again as an ordinary member
        return addValue(ctx, 0, bs);
    }
    ctx.pos = bs + 2;
    return addValue(ctx, c, bs);
}

}  // namespace

int32_t compileClass(CompileContext& ctx) {
    const uint8_t* open = ctx.pos;
    ClassState cls{ctx.nodeIndex, false};
    RegExpNode& header = ctx.append(NodeClass);
    const uint8_t* p = open + 1;
    bool negated = *p == '^';
    header.w1 = negated ? -1 : 0;
    if (negated) ++p;
    if (*p == ']' || *p == '-') {
        appendItem(ctx, NodeChar, *p, 0, 0);
        ++p;
    }
    ctx.pos = p;
    ctx.openRange = -1;
    const uint8_t* first = open + 1;
    while (true) {
        if (ctx.overflow) return ctx.fail(ozmErrRegExpGroup, ctx.pos);
        const uint8_t* at = ctx.pos;
        uint8_t c = *at;
        int32_t status = 0;
        if (c == '[' && (at[1] == ':' || at[1] == '.' || at[1] == '=')) {
            status = posixItem(ctx);
        } else if ((c == ':' || c == '.' || c == '=') && at == first) {
            const uint8_t* q = at + 1;
            while (*q != 0 && *q != ']' && *q != c) ++q;
            if (*q == c) return ctx.fail(ozmErrRegExpClass, at);
            status = addValue(ctx, c, at);
            ctx.pos = at + 1;
        } else if (c == '-') {
            if (openRangeIsLast(ctx)) {
                status = addValue(ctx, '-', at);
            } else if (at[1] == ']' ||
                       (ctx.node(ctx.nodeIndex - 1).op != NodeChar && ctx.node(ctx.nodeIndex - 1).op != NodeCodePoint) ||
                       ctx.node(ctx.nodeIndex - 1).w3 != 0) {
                // (an item of a negated POSIX name is no range end)
                appendItem(ctx, NodeChar, '-', 0, 0);
            } else {
                RegExpNode& last = ctx.node(ctx.nodeIndex - 1);
                last.op = NodeRange;
                last.w2 = 0;
                last.w3 = 0;
                ctx.openRange = ctx.nodeIndex - 1;
            }
            ctx.pos = at + 1;
        } else if (c == '\\') {
            status = classEscape(ctx);
        } else if (c == 0) {
            return ctx.fail(ozmErrRegExpClass, at);
        } else if (c == ']') {
            break;
        } else {
            int32_t value;
            int32_t step = decodeUtf8(at, 8, &value);
            bool fromSequence = step >= 2;
            if (step <= 0) {
                value = c;
                step = 1;
            }
            bool firstItem = ctx.nodeIndex == cls.header + 1 && !openRangeIsLast(ctx);
            status = addValue(ctx, value, at);
            if (firstItem && fromSequence) cls.singleFromUtf8 = true;
            ctx.pos = at + step;
        }
        if (status < 0) return status;
    }
    const uint8_t* close = ctx.pos;
    closeOpenRangeAsMembers(ctx);
    int32_t items = ctx.nodeIndex - cls.header - 1;
    if (items == 0) return ctx.fail(ozmErrRegExpGroup, close);
    RegExpNode& head = ctx.node(cls.header);
    if (items == 1 && !negated) {
        const RegExpNode& item = ctx.node(cls.header + 1);
        bool simple = (item.op == NodeChar && !cls.singleFromUtf8) || item.op == NodeCharType || item.op == NodeExtendedSeq;
        if (simple && item.w3 == 0) {
            // A lone simple member is no class; '[\^]' is the literal '^'.
            head = item;
            ctx.nodeIndex = cls.header + 1;
            ctx.pos = close + 1;
            return 0;
        }
    }
    head.w2 = items;
    ctx.pos = close + 1;
    return 0;
}

}  // namespace ozm
