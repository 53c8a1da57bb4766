// The pattern compiler: options string, validation pre-pass, the generating pass (literal runs,
// escapes, the dot and character types, anchors, alternation, quantifiers) and the finishing
// steps (tail literal, literal pool, search kind). Groups, classes and property names have their
// own files; all of them write nodes straight into the caller's block.
#include <string.h>

#include "regexp/compile/compiler.h"

namespace ozm {

namespace {

bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool isOctal(uint8_t c) { return c >= '0' && c <= '7'; }
bool isExtendedSpace(uint8_t c) { return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20; }

// Reads a run of decimal digits and leaves p just past the last one, even once the value has
// stopped growing at RegExpUnbounded. With no digit the result is 0 and p stays put, which is how
// '{,5}' gets a minimum of 0.
int32_t saturatingDigits(const uint8_t*& p) {
    int32_t value = 0;
    while (isDigit(*p)) {
        if (value < RegExpUnbounded) {
            // Computed in 64 bits, so that the step past the cap is seen before it is narrowed to
            // 32.
            int64_t next = int64_t(value) * 10 + (*p - '0');
            value = next > RegExpUnbounded ? RegExpUnbounded : static_cast<int32_t>(next);
        }
        ++p;
    }
    return value;
}

// Keeps an unbounded maximum unbounded when repeats are merged: RegExpUnbounded + 1 gives
// RegExpUnbounded again.
int32_t saturatingAdd(int32_t a, int32_t b) {
    int64_t sum = int64_t(a) + b;
    return sum > RegExpUnbounded ? RegExpUnbounded : static_cast<int32_t>(sum);
}

// --- options string -------------------------------------------------------------------------------
int32_t parseOptions(const uint8_t* options, int32_t* pWord) {
    // A null or empty options string gives 0, and repeating a letter changes nothing. An unknown
    // letter returns before *pWord is written.
    int32_t word = 0;
    for (const uint8_t* p = options; p != nullptr && *p != 0; ++p) {
        switch (*p) {
        case 'g': word |= RegExpFindAll; break;
        case 'i': word |= RegExpIgnoreCase; break;
        case 'm': word |= RegExpMultiLine; break;
        case 's': word |= RegExpDotAll; break;
        case 'x': word |= RegExpExtended; break;
        default: return ozmErrRegExpOption;
        }
    }
    *pWord = word;
    return 0;
}

// --- validation pre-pass: balanced groups, nesting and capture limits, the record count ---------
int32_t prePass(const uint8_t* start, bool extended, int32_t* pRecordCount, int32_t* pErrOffset) {
    // saved[d]: the x setting in force outside the level opened at depth d.
    static_assert(RegExpMaxDepth < RegExpGroupSlots, "one saved setting per level");
    bool saved[RegExpGroupSlots];
    int32_t depth = 0;
    // Starts at 1 for the record of the whole match, so a pattern with two capturing groups
    // reports 3.
    int32_t captures = 1;
    const uint8_t* p = start;
    auto fail = [&](const uint8_t* at) {
        *pErrOffset = static_cast<int32_t>(at - start);
        return ozmErrRegExpGroup;
    };
    // The setting is saved before the limit is tested, so the index can reach RegExpMaxDepth
    // itself; the assertion above keeps that write inside the array. On failure the comma
    // expression records the position and yields false.
    auto open = [&](const uint8_t* at) -> bool {
        saved[depth] = extended;
        ++depth;
        return depth <= RegExpMaxDepth || (fail(at), false);
    };
    while (*p != 0) {
        uint8_t c = *p;
        if (c == '(') {
            if (!open(p)) return ozmErrRegExpGroup;
            if (p[1] != '?') {
                // The count includes record 0, so up to RegExpGroupSlots capturing groups pass.
                if (++captures > RegExpGroupSlots + 1) return fail(p);
                ++p;
                continue;
            }
            uint8_t head = p[2];
            // Only the x setting matters to this pass, since it decides whether '#' starts a
            // comment that may hide parentheses. After a '-', letters switch off: '(?i-x)' leaves
            // extended false.
            if (head == 'i' || head == 's' || head == 'm' || head == 'x' || head == '-') {
                bool negate = false;
                const uint8_t* q = p + 2;
                for (; *q != 0 && *q != ')' && *q != ':'; ++q) {
                    if (*q == '-') negate = true;
                    if (*q == 'x') extended = !negate;
                }
                if (*q == 0) return fail(q);
                if (*q == ')') {
                    // The new x setting is deliberately kept here: it lasts until the enclosing
                    // group's ')' restores what that group saved.
                    --depth;  // an option setting does not nest
                    p = q + 1;
                } else {
                    p = q;  // the ':' is skipped as an ordinary byte with the group open
                }
            } else if (head == '#') {
                // The comment ends at the first ')', whatever stands before it, so '(?#a(b)' is
                // complete.
                const uint8_t* q = p + 3;
                while (*q != 0 && *q != ')') ++q;
                if (*q == 0) return fail(q);
                --depth;
                extended = saved[depth];
                p = q + 1;
            } else if (head == '(') {
                // '(?(' opens two levels, because the condition has a ')' of its own: in
                // '(?(1)a|b)' the first ')' closes the condition and the second the whole group.
                // Neither counts as a capture.
                if (!open(p + 2)) return ozmErrRegExpGroup;
                p += 3;
            } else {
                // Only '(?' is skipped. Whether the kind that follows exists is decided later by
                // compileGroupOpen.
                p += 2;
            }
            continue;
        }
        if (c == ')') {
            // A ')' with nothing open takes depth to -1 and is reported at its own position. This
            // test must precede the read of saved[depth].
            if (--depth < 0) return fail(p);
            extended = saved[depth];
            ++p;
            continue;
        }
        // Parentheses in an extended-mode comment do not count. The newline that ends it is left
        // for the next turn, as an ordinary byte.
        if (c == '#' && extended) {
            while (*p != 0 && *p != 0x0A) ++p;
            continue;
        }
        if (c == '\\') {
            // Quoted text is skipped whole, so '\Q(\E' opens nothing. Outside a class a missing
            // '\E' is no error: the quote runs to the end of the pattern.
            if (p[1] == 'Q') {
                p += 2;
                while (*p != 0 && !(p[0] == '\\' && p[1] == 'E')) ++p;
                if (*p != 0) p += 2;
            } else if (p[1] == 'c') {
                // The byte after '\c' is its operand, so in '\c(' the parenthesis is not a group.
                // The zero test keeps p from passing the terminator.
                p += 2;
                if (*p != 0) ++p;
            } else {
                ++p;
                if (*p != 0) ++p;
            }
            continue;
        }
        // Parentheses inside brackets are plain members. A ']' directly after '[' or '[^' is a
        // member too and does not close the class, so '[])]' is skipped as a whole.
        if (c == '[') {
            ++p;
            if (*p == '^') ++p;
            if (*p == ']') ++p;
            while (*p != 0 && *p != ']') {
                if (p[0] == '[' && (p[1] == '.' || p[1] == ':' || p[1] == '=')) {
                    uint8_t delim = p[1];
                    // Skips to the delimiter followed by ']', so that the inner ']' of
                    // '[[:alpha:]]' does not end the class.
                    p += 2;
                    while (*p != 0 && !(p[0] == delim && p[1] == ']')) ++p;
                    if (*p != 0) p += 2;
                } else if (p[0] == '\\' && p[1] == 'Q') {
                    p += 2;
                    while (*p != 0 && !(p[0] == '\\' && p[1] == 'E')) ++p;
                    // Unlike a quote outside brackets, one left open inside a class is an error
                    // here, with the class code instead of the group code.
                    if (*p == 0) {
                        *pErrOffset = static_cast<int32_t>(p - start);
                        return ozmErrRegExpClass;
                    }
                    p += 2;
                } else if (p[0] == '\\') {
                    ++p;
                    if (*p != 0) ++p;
                } else {
                    ++p;
                }
            }
            // A class that reaches the end of the pattern unclosed gets no error of its own here.
            // At depth 0 compileClass reports it; inside a group the depth test below fails first.
            if (*p == ']') ++p;
            continue;
        }
        ++p;
    }
    if (depth != 0) return fail(p);
    *pRecordCount = captures;
    return 0;
}

// --- the generating pass ----------------------------------------------------------------------------
void registerCandidate(CompileContext& ctx, int32_t index) {
    // Makes this literal the latest tail candidate, replacing the one before. Literals inside
    // groups do not qualify, and once a top-level '|' has set RegExpNoTailAlternation that mark
    // stays. Word 3 keeps the options in force at the literal.
    if (ctx.depth == 0 && ctx.tailCandidate != RegExpNoTailAlternation) {
        ctx.tailCandidate = index;
        ctx.node(index).w3 = ctx.options;
    }
}

// A literal of `len` bytes at pattern offset `offset`: NodeChar or NodeString (whose word 4 holds
// the pattern offset until the literal pool is built).
int32_t appendLiteral(CompileContext& ctx, int32_t offset, int32_t len) {
    // Taken before append moves nodeIndex, so callers get the index of the new node. Callers pass
    // a length of at least 1.
    int32_t index = ctx.nodeIndex;
    if (len == 1) {
        ctx.append(NodeChar).w1 = ctx.start[offset];
    } else {
        RegExpNode& n = ctx.append(NodeString);
        n.w2 = len;
        n.w4 = offset;
    }
    return index;
}

// The pending run is the `pending` bytes right before ctx.pos, so this has to run before pos moves
// past the byte that ended it. In 'abc(' pos is 3 and pending 3, which gives offset 0 and length
// 3.
void emitPending(CompileContext& ctx) {
    if (ctx.pending == 0) return;
    int32_t index = appendLiteral(ctx, ctx.offsetOf(ctx.pos) - ctx.pending, ctx.pending);
    ctx.pending = 0;
    registerCandidate(ctx, index);
}

// For characters whose value is computed from an escape. They do not stand in the pattern as such,
// so they cannot join a pending run, which is a slice of the pattern text.
void appendChar(CompileContext& ctx, int32_t value) {
    int32_t index = ctx.nodeIndex;
    ctx.append(NodeChar).w1 = value;
    registerCandidate(ctx, index);
}

// Bounds as written, each capped at RegExpUnbounded, which as a maximum also stands for no limit.
struct Quantifier {
    int32_t min;
    int32_t max;
    bool lazy;
    const uint8_t* end;  // after the quantifier and its '?'
};

// Reads the quantifier at p (which passes the quantifier test) without checking its bounds.
Quantifier readQuantifier(const uint8_t* p) {
    // The defaults are those of '*'; the branches change only what differs.
    Quantifier q{0, RegExpUnbounded, false, p + 1};
    if (*p == '+') {
        q.min = 1;
    } else if (*p == '?') {
        q.max = 1;
    } else if (*p == '{') {
        const uint8_t* d = p + 1;
        q.min = saturatingDigits(d);
        if (*d == '}') {
            q.max = q.min;
        } else {
            ++d;  // ','
            // '{2,}' has no digits after the comma and is unbounded, while '{2,5}' reads 5.
            q.max = *d == '}' ? RegExpUnbounded : saturatingDigits(d);
        }
        q.end = d + 1;
    }
    if (*q.end == '?') {
        q.lazy = true;
        ++q.end;
    }
    return q;
}

// Whether a quantifier may merge into the repeat node `rep` without changing what the two items
// match: a fixed count takes any quantifier, two variable counts merge only when they are of the
// same kind ('\d\d*?' is \d{1,} lazy, '.?.*?' stays two items).
bool mergesExactly(const RegExpNode& rep, const Quantifier& q) {
    // '\d{2}\d{3}' can become {5,5}, as a fixed count leaves no choice about where the first item
    // stops.
    if (rep.w1 == rep.w2) return true;
    return q.min != q.max && (rep.op == NodeRepeatLazy) == q.lazy;
}

// Whether node k is an item of a class (a class's items are the nodes right after its header).
bool isClassItem(CompileContext& ctx, int32_t k) {
    // Walks back to the nearest class header and checks whether its item count reaches k. For
    // '[b\d]\d' the header at 0 has two items, so node 2 is inside; in '[ab]c\d' node 4 lies
    // beyond 0 + 2. A node that can be no class item ends the search early.
    for (int32_t h = k - 1; h >= 0; --h) {
        int32_t op = ctx.node(h).op;
        if (op == NodeClass) return h + ctx.node(h).w2 >= k;
        if (op != NodeChar && op != NodeRange && op != NodeCharType && op != NodeCodePoint && op != NodeCategory &&
            op != NodeCodeRange && op != NodeScript && op != NodeExtendedSeq)
            return false;
    }
    return false;
}

// The dot and the character types, merged with an equal item before them into one repeat (never
// with the last item of a class: '[b\d]\d' is two items).
void compileCharType(CompileContext& ctx, int32_t letter, const uint8_t* after) {
    int32_t last = ctx.nodeIndex;
    // Looks ahead at the quantifier without consuming it; generate reaches it on its next turn and
    // hands it to compileQuantifier.
    bool quantified = quantifierStartsAt(after);
    if (last >= 1 && ctx.node(last - 1).op == NodeCharType && ctx.node(last - 1).w1 == letter &&
        !isClassItem(ctx, last - 1)) {
        RegExpNode& rep = ctx.append(NodeRepeat);
        // With a quantifier ahead the repeat counts only the first item, and compileQuantifier
        // adds the rest: '\d\d+' starts as {1,1} and becomes {2,unbounded}. Without one, '\d\d' is
        // {2,2} at once.
        rep.w1 = rep.w2 = quantified ? 1 : 2;
        return;
    }
    if (last >= 2 && ctx.node(last - 2).op == NodeCharType && ctx.node(last - 2).w1 == letter &&
        isRepeatNode(ctx.node(last - 1).op) && !isClassItem(ctx, last - 2)) {
        RegExpNode& rep = ctx.node(last - 1);
        // One more plain item raises both bounds: '\d+\d' goes from {1,unbounded} to
        // {2,unbounded}, the maximum staying at its cap.
        if (!quantified) {
            rep.w1 = saturatingAdd(rep.w1, 1);
            rep.w2 = saturatingAdd(rep.w2, 1);
            return;
        }
        // Nothing is appended in this case: compileQuantifier will find the repeat node last and
        // add its bounds to it.
        if (mergesExactly(rep, readQuantifier(after))) return;  // the quantifier merges into it
    }
    ctx.append(NodeCharType).w1 = letter;
}

// Turns the quantifier at ctx.pos into a repeat node behind its item, or adds it to a repeat that
// compileCharType prepared. generate calls this without emitting the pending run, because the run
// has to be split here.
int32_t compileQuantifier(CompileContext& ctx) {
    const uint8_t* qpos = ctx.pos;
    // The quantifier applies to the last byte of the pending run.
    bool runFound = ctx.pending > 0;
    if (runFound) {
        int32_t end = ctx.offsetOf(qpos);
        // 'abc+' becomes the string 'ab', the character 'c' and a repeat, so that only 'c' is
        // repeated.
        if (ctx.pending >= 2) appendLiteral(ctx, end - ctx.pending, ctx.pending - 1);
        ctx.append(NodeChar).w1 = ctx.start[end - 1];
        ctx.pending = 0;
    }
    Quantifier q = readQuantifier(qpos);
    if (*qpos == '{') {
        const uint8_t* d = qpos + 1;
        while (isDigit(*d)) ++d;
        // readQuantifier caps its numbers, so a huge written maximum would look the same as none.
        // The digits are counted again here, stopping as soon as RegExpMaxBound is passed, which
        // also keeps the sum small.
        if (*d == ',' && isDigit(d[1])) {
            const uint8_t* firstMax = d + 1;
            int64_t written = 0;
            for (const uint8_t* m = firstMax; isDigit(*m) && written <= RegExpMaxBound; ++m)
                written = written * 10 + (*m - '0');
            if (written > RegExpMaxBound) return ctx.fail(ozmErrRegExpQuantifier, firstMax);
        }
        // A reversed range such as '{3,2}' is reported at the first byte after the brace.
        if (q.min > RegExpMaxBound || q.max < q.min) return ctx.fail(ozmErrRegExpQuantifier, qpos + 1);
    }
    int32_t last = ctx.nodeIndex;
    if (last == 0) return ctx.fail(ozmErrRegExpQuantifier, qpos);
    ctx.pos = q.end;
    RegExpNode* prev = &ctx.node(last - 1);
    if (isRepeatNode(prev->op)) {
        // A quantifier directly after another, as in 'a**', is an error. In '\d\d*' the byte
        // before is 'd', and the repeat is the one compileCharType left for merging.
        uint8_t before = qpos[-1];
        if (before == '*' || before == '+' || before == '?' || before == '}')
            return ctx.fail(ozmErrRegExpQuantifier, qpos);
        // A fixed count has no preference of its own and takes the new quantifier's laziness:
        // '\d\d*?' ends as a lazy {1,unbounded}.
        bool lazy = prev->w1 == prev->w2 ? q.lazy : (prev->op == NodeRepeatLazy && q.lazy);
        prev->w1 = saturatingAdd(prev->w1, q.min);
        prev->w2 = saturatingAdd(prev->w2, q.max);
        prev->op = lazy ? NodeRepeatLazy : NodeRepeat;
        return 0;
    }
    // Nothing stands here to repeat, as in 'a|*' or '(*'. Assertions are not refused and get a
    // repeat node like other items.
    if (prev->op == NodeAlt || prev->op == NodeSetOptions || isGroupOpening(prev->op))
        return ctx.fail(ozmErrRegExpQuantifier, qpos);
    if (prev->op == NodeString) {
        // A string that \Q...\E or extended-mode white space ended: as after an ordinary run, the
        // quantifier takes its last byte.
        int32_t len = prev->w2;
        int32_t offset = prev->w4;
        // The string node is about to be replaced, so a candidate that points at it must go first.
        if (ctx.tailCandidate == last - 1) ctx.tailCandidate = RegExpNoTail;
        // Steps back over the string and writes its parts in its place: '\Qabc\E+' gives 'ab', 'c'
        // and the repeat. Word 4 is still a pattern offset at this stage, so both parts can be
        // read from the pattern.
        ctx.nodeIndex = last - 1;
        appendLiteral(ctx, offset, len - 1);
        ctx.append(NodeChar).w1 = ctx.start[offset + len - 1];
        last = ctx.nodeIndex;
        prev = &ctx.node(last - 1);
        runFound = true;
    }
    if (prev->op == NodeChar || prev->op == NodeCodePoint) {
        if (ctx.tailCandidate != RegExpNoTailAlternation) {
            // With a minimum of 1 or more the repeated byte has to occur, so 'abc+' keeps 'c' as
            // candidate. In 'abc*' it may be missing, and the candidate is dropped until a later
            // literal registers.
            if (ctx.depth == 0 && q.min >= 1 && runFound) {
                ctx.tailCandidate = last - 1;
                prev->w3 = ctx.options;
            } else {
                ctx.tailCandidate = RegExpNoTail;
            }
        }
    }
    bool afterGroup = prev->op == NodeGroupEnd;
    RegExpNode& rep = ctx.append(q.lazy ? NodeRepeatLazy : NodeRepeat);
    rep.w1 = q.min;
    rep.w2 = q.max;
    // Called only after the bounds are stored, since it reads the minimum. After a look-around it
    // removes the repeat again, or the whole group when the minimum is 0.
    if (afterGroup) compileRepeatedGroup(ctx);
    return 0;
}

// Handles a backslash outside brackets. generate has emitted the pending run before the call, and
// each successful case has to move ctx.pos past what it read, or the main loop would not advance.
int32_t compileEscape(CompileContext& ctx) {
    const uint8_t* bs = ctx.pos;
    uint8_t c = bs[1];
    switch (c) {
    case 'a': appendChar(ctx, 0x07); ctx.pos += 2; return 0;
    case 'e': appendChar(ctx, 0x1B); ctx.pos += 2; return 0;
    case 'f': appendChar(ctx, 0x0C); ctx.pos += 2; return 0;
    case 'n': appendChar(ctx, 0x0A); ctx.pos += 2; return 0;
    case 'r': appendChar(ctx, 0x0D); ctx.pos += 2; return 0;
    case 't': appendChar(ctx, 0x09); ctx.pos += 2; return 0;
    case 'v': appendChar(ctx, 0x0B); ctx.pos += 2; return 0;
    case 'c': {
        int32_t x = bs[2];
        if (x == 0) return ctx.fail(ozmErrRegExpEscape, bs);  // "\c" at the end of the pattern
        // Maps the operand to a control code, with either letter case: '\cA' is 0x41 - 0x40 and
        // '\ca' is 0x61 - 0x60, both 1. '\c?' gives 0x3F + 0x40 = 0x7F.
        appendChar(ctx, x >= 0x20 && x <= 0x3F ? x + 0x40 : x >= 0x60 && x <= 0x7A ? x - 0x60 : x - 0x40);
        ctx.pos += 3;
        return 0;
    }
    case '0': {
        const uint8_t* p = bs + 2;
        int32_t value = 0;
        // At most two octal digits follow the zero: '\0123' is the character 10 and then a literal
        // '3'.
        for (int i = 0; i < 2 && isOctal(*p); ++i, ++p) value = value * 8 + (*p - '0');
        appendChar(ctx, value);
        ctx.pos = p;
        return 0;
    }
    case 'x': {
        uint32_t value;
        if (bs[2] == '{') {
            const uint8_t* first = bs + 3;
            const uint8_t* p = readHexDigits(first, 8, &value);
            if (*p != '}') return ctx.fail(ozmErrRegExpEscape, first);
            // The braced form makes a NodeCodePoint even for small values, and it is not
            // registered as a tail candidate.
            ctx.append(NodeCodePoint).w1 = static_cast<int32_t>(value);
            ctx.pos = p + 1;
            return 0;
        }
        ctx.pos = readHexDigits(bs + 2, 2, &value);
        appendChar(ctx, static_cast<int32_t>(value));
        return 0;
    }
    case 'd': case 'D': case 's': case 'S': case 'w': case 'W':
        compileCharType(ctx, c, bs + 2);
        ctx.pos = bs + 2;
        return 0;
    case 'A': case 'B': case 'G': case 'Z': case 'b': case 'z':
        ctx.append(NodeAssert).w1 = c;
        ctx.pos = bs + 2;
        return 0;
    case 'C': ctx.append(NodeAnyByte); ctx.pos = bs + 2; return 0;
    case 'X': ctx.append(NodeExtendedSeq); ctx.pos = bs + 2; return 0;
    case 'p': case 'P':
        // compileProperty starts with pos on the 'p' or 'P', and an error is reported where it
        // leaves pos.
        ctx.pos = bs + 1;
        if (compileProperty(ctx, c == 'P' ? -1 : 0) < 0) return ctx.fail(ozmErrRegExpEscape, ctx.pos);
        return 0;
    case 'Q': {
        const uint8_t* text = bs + 2;
        const uint8_t* p = text;
        while (*p != 0 && !(p[0] == '\\' && p[1] == 'E')) ++p;
        int32_t len = static_cast<int32_t>(p - text);
        // An empty '\Q\E' adds no node, so a quantifier after it applies to whatever came before.
        if (len > 0) registerCandidate(ctx, appendLiteral(ctx, ctx.offsetOf(text), len));
        ctx.pos = *p != 0 ? p + 2 : p;
        return 0;
    }
    case 'E': ctx.pos = bs + 2; return 0;
    case 0: return ctx.fail(ozmErrRegExpEscape, bs);  // a lone backslash at the end
    default: break;
    }
    if (c >= '1' && c <= '9') {
        const uint8_t* digits = bs + 1;
        if (!isDigit(digits[1])) {
            // recordCount comes from the pre-pass over the whole pattern, so a reference may stand
            // before its group. With two captures the count is 3, and '\3' is refused.
            if (c - '0' >= ctx.recordCount) return ctx.fail(ozmErrRegExpBackref, digits);
            RegExpNode& n = ctx.append(NodeBackref);
            n.w1 = c - '0';
            n.w2 = 0;
            ctx.pos = digits + 1;
            return 0;
        }
        // Two or three digits are read both ways at once: decimal over all of them, octal only
        // over the leading digits 0 to 7.
        int32_t decimal = 0, octal = 0, count = 0, octalCount = 0;
        bool octalRun = true;
        for (; count < 3 && isDigit(digits[count]); ++count) {
            decimal = decimal * 10 + (digits[count] - '0');
            if (octalRun && isOctal(digits[count])) {
                octal = octal * 8 + (digits[count] - '0');
                ++octalCount;
            } else {
                octalRun = false;
            }
        }
        // Too large for a reference means a character. Without that many groups '\128' is octal
        // 12, the character 10, and the '8' is read again as a literal. For '\81' no digit is
        // octal, so the character is 0 and both digits are read again.
        if (decimal < ctx.recordCount) {
            RegExpNode& n = ctx.append(NodeBackref);
            n.w1 = decimal;
            n.w2 = 0;
            ctx.pos = digits + count;
        } else {
            appendChar(ctx, octal);
            ctx.pos = digits + octalCount;
        }
        return 0;
    }
    // Any other byte is itself, and starts a new literal run.
    ctx.pos = bs + 2;
    // pos stands just past the escaped byte, so a run of length 1 leaves the backslash out.
    // Following bytes extend it: '\.b' is the single literal '.b'.
    ctx.pending = 1;
    return 0;
}

// The finishing steps: tail literal, literal pool, search kind.
int32_t finish(CompileContext& ctx) {
    RegExpNode* nodes = ctx.nodes;
    int32_t count = ctx.nodeIndex;
    int32_t tail = ctx.tailCandidate;
    if (tail >= 0) {
        // The candidate counts as the tail only if nothing but repeat nodes follows it. 'ab+'
        // keeps 'b', while in 'ab\d' the type after the literal discards it.
        for (int32_t i = tail + 1; i < count; ++i)
            if (!isRepeatNode(nodes[i].op)) {
                tail = RegExpNoTail;
                break;
            }
    }
    // The pool follows the last node; the block has room for nodeCapacity nodes in all.
    int32_t poolOffset = RegExpFixedBytes + count * RegExpNodeBytes;
    int32_t blockEnd = RegExpFixedBytes + ctx.nodeCapacity * RegExpNodeBytes;
    uint8_t* base = reinterpret_cast<uint8_t*>(ctx.block);
    for (int32_t i = 0; i < count; ++i) {
        if (nodes[i].op != NodeString) continue;
        // Checked before the copy, so the pool cannot grow past the node capacity of the block.
        if (nodes[i].w2 > blockEnd - poolOffset) return ctx.fail(ozmErrRegExpGroup, ctx.pos);
        memcpy(base + poolOffset, ctx.start + nodes[i].w4, static_cast<size_t>(nodes[i].w2));
        // From here word 4 is an offset from the start of the block. Code that reads it as a
        // pattern offset, such as fixedLength and compileQuantifier, must have run by now.
        nodes[i].w4 = poolOffset;
        poolOffset += nodes[i].w2;
    }
    auto isLiteral = [](int32_t op) { return op == NodeChar || op == NodeString; };
    int32_t kind = RegExpSearchGeneral;
    bool alternationTest = false;
    if (count > 0) {
        // A leading literal is usable only if each match must start with it. 'abc' qualifies;
        // 'a*b' does not, because its first literal may be absent. The loop over all nodes also
        // finds a '|' inside a group, as in 'a(b|c)'.
        if (ctx.tailCandidate != RegExpNoTailAlternation && isLiteral(nodes[0].op)) {
            bool anyAlt = false;
            for (int32_t i = 0; i < count; ++i) anyAlt = anyAlt || nodes[i].op == NodeAlt;
            if ((count >= 2 && isRepeatNode(nodes[1].op) && nodes[1].w1 == 0) || anyAlt)
                alternationTest = true;
            else
                kind = RegExpSearchLeadingLiteral;
        } else {
            alternationTest = true;
        }
    }
    // Literals separated by single '|' nodes give an odd count: 'cat|dog' is 3. An empty branch,
    // as in 'a|', breaks the pattern and leaves the general search.
    if (alternationTest && count >= 3 && count % 2 == 1) {
        bool shape = true;
        for (int32_t i = 0; i < count && shape; ++i)
            shape = (i % 2 == 1) ? nodes[i].op == NodeAlt : isLiteral(nodes[i].op);
        if (shape) kind = RegExpSearchLiteralAlternation;
    }
    RegExpHeader& h = ctx.block->header;
    h.nodeCount = count;
    h.tailLiteral = tail;
    h.searchKind = kind;
    h.matchLimit = RegExpDefaultMatchLimit;
    // A capture the pre-pass did not count still gets a record.
    if (ctx.nextCapture > h.recordCount) h.recordCount = ctx.nextCapture;
    return 0;
}

// Main loop over the pattern. A case that ends in `continue` has consumed its input; one that
// leaves the switch by `break` hands its byte to the pending run below. The run is emitted before
// other nodes are added, which keeps nodes in pattern order.
int32_t generate(CompileContext& ctx) {
    while (*ctx.pos != 0) {
        if (ctx.overflow) return ctx.fail(ozmErrRegExpGroup, ctx.pos);
        uint8_t c = *ctx.pos;
        // Read afresh on each turn, since an option setting or a closing group may have changed
        // it.
        bool extended = (ctx.options & RegExpExtended) != 0;
        int32_t status;
        switch (c) {
        case 0x0A:
            if (!extended) break;
            emitPending(ctx);
            ++ctx.pos;
            continue;
        case '#':
            if (!extended) break;
            emitPending(ctx);
            while (*ctx.pos != 0 && *ctx.pos != 0x0A) ++ctx.pos;
            if (*ctx.pos != 0) ++ctx.pos;
            continue;
        case 0x09: case 0x0C: case 0x0D: case 0x20:
            if (!extended) break;
            // White space ends the run even though it matches nothing, because a run has to be one
            // unbroken slice of the pattern: 'a b' gives two literals.
            emitPending(ctx);
            while (isExtendedSpace(*ctx.pos)) ++ctx.pos;
            continue;
        case '^': case '$':
            emitPending(ctx);
            ctx.append(NodeAssert).w1 = c;
            ++ctx.pos;
            continue;
        case '(':
            emitPending(ctx);
            status = compileGroupOpen(ctx);
            if (status < 0) return status;
            continue;
        case ')':
            emitPending(ctx);
            status = compileGroupClose(ctx);
            if (status < 0) return status;
            continue;
        case '*': case '+': case '?': case '{':
            // A '{' that does not form a quantifier, as in 'a{x', is an ordinary byte.
            if (!quantifierStartsAt(ctx.pos)) break;
            status = compileQuantifier(ctx);
            if (status < 0) return status;
            continue;
        case '.':
            emitPending(ctx);
            compileCharType(ctx, '.', ctx.pos + 1);
            ++ctx.pos;
            continue;
        case '[':
            emitPending(ctx);
            status = compileClass(ctx);
            if (status < 0) return status;
            continue;
        case '\\':
            emitPending(ctx);
            status = compileEscape(ctx);
            if (status < 0) return status;
            continue;
        case '|': {
            // Set before the run is emitted, so that the literal in front of the '|' is not
            // registered as a tail candidate.
            if (ctx.depth == 0) ctx.tailCandidate = RegExpNoTailAlternation;
            emitPending(ctx);
            RegExpNode& alt = ctx.append(NodeAlt);
            // Holds the nesting level until compileGroupClose finds it by that level and stores
            // the group's signed id. At the top level it stays 0.
            alt.w1 = ctx.depth;
            alt.w2 = ctx.options;
            ++ctx.pos;
            continue;
        }
        default:
            break;
        }
        // An ordinary byte extends the pending run.
        ++ctx.pending;
        ++ctx.pos;
    }
    emitPending(ctx);
    // The last emitPending may itself have run out of nodes, after the check in the loop was last
    // made.
    if (ctx.overflow) return ctx.fail(ozmErrRegExpGroup, ctx.pos);
    // Groups the pre-pass saw balanced but this pass did not (never for a pattern the two passes
    // read alike).
    if (ctx.depth != 0) return ctx.fail(ozmErrRegExpGroup, ctx.pos);
    return finish(ctx);
}

}  // namespace

// Accepts '*', '+', '?' and a brace form whose numbers may each be missing, so '{2}', '{2,}' and
// '{,5}' pass while '{2,x}' does not. Bounds are not compared here; compileQuantifier does that.
bool quantifierStartsAt(const uint8_t* p) {
    if (*p == '*' || *p == '+' || *p == '?') return true;
    if (*p != '{') return false;
    ++p;
    while (isDigit(*p)) ++p;
    if (*p == '}') return true;
    if (*p != ',') return false;
    ++p;
    while (isDigit(*p)) ++p;
    return *p == '}';
}

// Compiles a zero-terminated pattern into the caller's block, which must have room for patternLen
// + 1 nodes. Both passes stop at the first zero byte, not at patternLen. On failure a negative
// status is returned and *pErrOffset is set.
ozmStatus compilePattern(const uint8_t* pattern, int32_t patternLen, const uint8_t* options,
                         RegExpBlock* block, int32_t* pErrOffset) {
    // Line-start shortcut: a leading ".*" or ".+" (not lazy) can only match from a line start.
    bool lineStart = (pattern[0] == '.' && (pattern[1] == '*' || pattern[1] == '+') &&
                      (patternLen < 3 || pattern[2] != '?')) ||
                     (patternLen >= 6 && (memcmp(pattern, "(?:.*)", 6) == 0 || memcmp(pattern, "(?:.+)", 6) == 0));
    int32_t optionWord = 0;
    if (parseOptions(options, &optionWord) < 0) {
        *pErrOffset = 0;
        return ozmErrRegExpOption;
    }
    int32_t recordCount = 1;
    if (patternLen > 0) {
        int32_t status = prePass(pattern, (optionWord & RegExpExtended) != 0, &recordCount, pErrOffset);
        if (status < 0) return status;
    }
    // The header is first written here, so a bad option or a failed pre-pass leaves the block
    // untouched.
    RegExpHeader& h = block->header;
    h.magic = static_cast<uint32_t>(RegExpMagic);
    h.options = static_cast<uint32_t>(optionWord);
    h.recordCount = recordCount;
    h.format = ozmRegExpFormatUTF8;

    CompileContext ctx;
    ctx.start = pattern;
    ctx.pos = pattern;
    ctx.block = block;
    ctx.nodes = block->nodes;
    ctx.nodeIndex = 0;
    // '.*' needs all of this: the line-start assertion, the dot and its repeat are three nodes for
    // two bytes.
    ctx.nodeCapacity = patternLen + 1;
    ctx.pending = 0;
    ctx.depth = 0;
    ctx.options = optionWord;
    // Ids start at 1 because closing a group may negate its id, and 0 marks a top-level '|'.
    ctx.nextGroupId = 1;
    ctx.nextCapture = 1;
    ctx.recordCount = recordCount;
    ctx.tailCandidate = RegExpNoTail;
    ctx.openRange = -1;
    ctx.posixSerial = 0;
    ctx.lastClosedOpen = -1;
    ctx.errOffset = 0;
    ctx.overflow = false;
    // Has to be node 0, ahead of anything generate adds.
    if (lineStart) ctx.append(NodeAssert).w1 = 0x80;
    int32_t status = generate(ctx);
    if (status < 0) *pErrOffset = ctx.errOffset;
    return status;
}

}  // namespace ozm
