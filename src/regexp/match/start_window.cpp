// The start window: for each of the first few offsets of a match, the bytes it can hold, with
// bounds on the work of an attempt. Everything here over-approximates: a set holds every byte
// that some match can have there (and maybe more), lengths hold every length a match can have,
// and the work bounds are generous multiples of what the interpreter counts.
//
// Work is bounded by ways and cost. The ways of a part are the sequences of choices the
// backtracking can make in it (an alternative, a repetition count), so an attempt's search tree
// has at most as many leaves as the pattern has ways. The cost of a part bounds the steps along
// one way: a level for every item, the copies a repetition takes and gives back, the levels its
// quick check counts, and the levels a group takes per iteration. An attempt then holds at most
// cost levels at once and takes at most ways x cost steps.
#include "regexp/match/start_window.h"

#include <string.h>

#include "regexp/match/char_types.h"

namespace ozm {
namespace {

enum { Width = StartWindow::MaxWidth };

// What a part of the pattern can match.
struct Shape {
    uint32_t lens;      // bit l: a length l < Width
    bool longer;        // a length >= Width
    int32_t minLen;
    uint64_t at[Width][4];  // bytes that can stand at offset k (of matches longer than k)
    double ways;
    double cost;
};

enum : int32_t { NoLength = 1 << 24 };
constexpr double kMaxWays = 1e15;

void emptyShape(Shape& s) {
    memset(&s, 0, sizeof s);
    s.lens = 1;
    s.ways = 1;
}

inline void addSet(uint64_t* to, const uint64_t* from) {
    for (int i = 0; i < 4; ++i) to[i] |= from[i];
}

// a then b.
void concat(Shape& a, const Shape& b) {
    const uint32_t full = (1u << Width) - 1;
    uint32_t lens = 0;
    bool longer = false;
    // Offsets from the end of each short length of a: b's sets shifted there, and the lengths.
    for (uint32_t rest = a.lens; rest != 0; rest &= rest - 1) {
        const int32_t l = __builtin_ctz(rest);
        for (int32_t k = l; k < Width; ++k) addSet(a.at[k], b.at[k - l]);
        const uint64_t shifted = static_cast<uint64_t>(b.lens) << l;
        lens |= static_cast<uint32_t>(shifted) & full;
        longer = longer || (shifted & ~static_cast<uint64_t>(full)) != 0;
    }
    const bool aAny = a.lens != 0 || a.longer;
    const bool bAny = b.lens != 0 || b.longer;
    a.longer = longer || ((a.longer || b.longer) && aAny && bAny);
    a.lens = lens;
    a.minLen = a.minLen + b.minLen < NoLength ? a.minLen + b.minLen : NoLength;
    a.ways = a.ways * b.ways;
    a.cost = a.cost + b.cost;
}

// a or b.
void unite(Shape& a, const Shape& b) {
    for (int32_t k = 0; k < Width; ++k) addSet(a.at[k], b.at[k]);
    a.lens |= b.lens;
    a.longer = a.longer || b.longer;
    a.minLen = b.minLen < a.minLen ? b.minLen : a.minLen;
    a.ways += b.ways;
    a.cost = b.cost > a.cost ? b.cost : a.cost;
}

// `body` repeated min..max times (max bounded). An empty iteration ends a repetition early, but
// its length is that of a longer run padded with empty iterations, so the counts min..max cover it.
void repeatShape(Shape& body, int32_t min, int32_t max, double ways, double cost) {
    Shape power;
    emptyShape(power);
    Shape r;
    bool any = false;
    for (int32_t k = 0; k <= max; ++k) {
        if (k > 0) concat(power, body);
        if (k < min) continue;
        if (!any) r = power;
        else unite(r, power);
        any = true;
    }
    r.ways = ways;
    r.cost = cost;
    body = r;
}

struct Walk {
    const RegExpNode* program;
    int32_t nodeCount;
    const RegExpBlock* block;
    int32_t options;
    int depth;
};

// An option word a node restores: it must keep the sets as they are (no ignore case, the same
// meaning of '.').
inline bool sameOptions(const Walk& w, int32_t options) {
    return (options & RegExpIgnoreCase) == 0 && ((options ^ w.options) & RegExpDotAll) == 0;
}

// A single-byte item: the bytes it matches, or false when it may match a longer character.
bool itemBytes(const Walk& w, const RegExpNode& node, uint64_t* set) {
    memset(set, 0, 4 * sizeof(uint64_t));
    auto add = [&](int32_t b) { set[b >> 6] |= uint64_t{1} << (b & 63); };
    switch (node.op) {
    case NodeChar:
        if (node.w1 < 0 || node.w1 > 255) return false;
        add(node.w1);
        return true;
    case NodeAnyByte:
        for (int32_t b = 0; b < 256; ++b) add(b);
        return true;
    case NodeCharType:
        // Types that match characters of two or more bytes are not followed.
        if (wideTypeMatches(node.w1)) return false;
        for (int32_t b = 0; b < 256; ++b)
            if (byteTypeMatches(node.w1, static_cast<uint32_t>(b), w.options)) add(b);
        return true;
    case NodeClass: {
        // Only classes of ASCII members: on a byte of 0x80 or above (a longer character, or an
        // invalid byte) none of them matches, so the class takes one ASCII byte or nothing.
        if (node.w1 == -1 || node.w2 < 1) return false;
        for (int32_t i = 1; i <= node.w2; ++i) {
            const RegExpNode& item = (&node)[i];
            switch (item.op) {
            case NodeChar:
                if (item.w3 == -1 || item.w1 < 0 || item.w1 >= 0x80) return false;
                add(item.w1);
                break;
            case NodeRange:
                if (item.w3 == -1 || item.w1 < 0 || item.w2 >= 0x80) return false;
                for (int32_t b = item.w1; b <= item.w2; ++b) add(b);
                break;
            case NodeCharType:
                if (item.w3 == -1) return false;
                for (int32_t b = 0; b < 256; ++b) {
                    bool in = byteTypeMatches(item.w1, static_cast<uint32_t>(b), w.options);
                    if (in && b >= 0x80) return false;
                    if (in) add(b);
                }
                break;
            default: return false;
            }
        }
        return true;
    }
    default: return false;
    }
}

bool alternatives(Walk& w, int32_t open, int32_t end, Shape& out);

// The nodes from i up to stop (one alternative).
bool sequence(Walk& w, int32_t i, int32_t stop, Shape& out) {
    emptyShape(out);
    while (i < stop) {
        const RegExpNode& node = w.program[i];
        int32_t after = node.op == NodeClass ? i + 1 + node.w2 : i + 1;
        const bool group = node.op == NodeCapture || node.op == NodeGroup;
        if (group) after = i + node.w2 + 2;  // past the NodeGroupEnd
        if (node.w2 < 0 && (group || node.op == NodeClass)) return false;
        if (after > stop) return false;
        const RegExpNode* rep = after < stop && isRepeatNode(w.program[after].op) ? &w.program[after] : nullptr;
        if (rep != nullptr && (rep->w1 < 0 || rep->w1 > rep->w2 || rep->w2 > 64)) return false;  // unbounded too
        Shape part;
        if (node.op == NodeAssert) {
            emptyShape(part);
            part.cost = 2;
        } else if (node.op == NodeString) {
            if (rep != nullptr || node.w2 < 1) return false;
            emptyShape(part);
            const uint8_t* bytes = nodeStringBytes(w.block, node);
            for (int32_t k = 0; k < node.w2 && k < Width; ++k) part.at[k][bytes[k] >> 6] |= uint64_t{1} << (bytes[k] & 63);
            part.lens = node.w2 < Width ? 1u << node.w2 : 0;
            part.longer = node.w2 >= Width;
            part.minLen = node.w2;
            part.cost = 2;
        } else if (group) {
            const int32_t end = i + node.w2 + 1;
            if (w.program[end].op != NodeGroupEnd || !sameOptions(w, w.program[end].w2)) return false;
            if (++w.depth > 16) return false;
            bool ok = alternatives(w, i, end, part);
            --w.depth;
            if (!ok) return false;
            const int32_t min = rep != nullptr ? rep->w1 : 1;
            const int32_t max = rep != nullptr ? rep->w2 : 1;
            double ways = 0, power = 1;
            for (int32_t k = 0; k <= max && ways <= kMaxWays; ++k, power *= part.ways) ways += power;
            if (ways > kMaxWays) return false;
            repeatShape(part, min, max, ways, max * (part.cost + 4) + 4);
        } else {
            uint64_t set[4];
            if (!itemBytes(w, node, set)) return false;
            Shape one;
            emptyShape(one);
            addSet(one.at[0], set);
            one.lens = 2;
            one.minLen = 1;
            part = one;
            if (rep != nullptr) repeatShape(part, rep->w1, rep->w2, rep->w2 - rep->w1 + 1, 4.0 * rep->w2 + 4);
            else part.cost = 2;
        }
        concat(out, part);
        if (out.ways > kMaxWays) return false;
        i = rep != nullptr ? after + 1 : after;
    }
    return true;
}

// The alternatives of the group opening at `open` (its NodeGroupEnd at `end`), or of the whole
// program for open = -1.
bool alternatives(Walk& w, int32_t open, int32_t end, Shape& out) {
    const int32_t id = open < 0 ? 0 : w.program[open].w1;
    int32_t start = open + 1;
    bool first = true;
    for (;;) {
        int32_t altEnd = end;
        for (int32_t i = start; i < end; ++i) {
            const RegExpNode& node = w.program[i];
            if (node.op == NodeAlt && node.w1 == id) {
                altEnd = i;
                break;
            }
            if (isGroupOpening(node.op)) i += node.w2 + 1;
            else if (node.op == NodeClass) i += node.w2;
        }
        Shape alt;
        if (!sequence(w, start, altEnd, alt)) return false;
        alt.cost += 2;  // the level that runs the alternative
        if (first) out = alt;
        else unite(out, alt);
        first = false;
        if (out.ways > kMaxWays) return false;
        if (altEnd >= end) return true;
        if (!sameOptions(w, w.program[altEnd].w2)) return false;
        start = altEnd + 1;
    }
}

}  // namespace

void startWindow(const RegExpNode* program, int32_t nodeCount, const RegExpBlock* block, int32_t options,
                 int32_t matchLimit, uint64_t stepBound, StartWindow* w) {
    w->width = 0;
    w->minLen = 0;
    if (nodeCount < 1 || nodeCount > 512 || (options & RegExpIgnoreCase) != 0 || matchLimit < 1) return;
    for (int32_t i = 0; i < nodeCount; ++i)
        if (program[i].op == NodeSetOptions || program[i].op == NodeOptionGroup) return;
    Walk walk{program, nodeCount, block, options, 0};
    Shape whole;
    if (!alternatives(walk, -1, nodeCount, whole) || whole.minLen < 1) return;
    // Doubled for margin: the levels an attempt holds, and its steps.
    const double levels = 2 * whole.cost + 8;
    if (levels >= matchLimit || whole.ways * levels > static_cast<double>(stepBound) / 2) return;
    const int32_t width = whole.minLen < Width ? whole.minLen : Width;
    memset(w->mask, 0, sizeof w->mask);
    for (int32_t k = 0; k < width; ++k)
        for (int32_t word = 0; word < 4; ++word)
            for (uint64_t bits = whole.at[k][word]; bits != 0; bits &= bits - 1)
                w->mask[64 * word + __builtin_ctzll(bits)] |= static_cast<uint8_t>(1u << k);
    w->width = width;
    w->minLen = whole.minLen;
}

}  // namespace ozm
