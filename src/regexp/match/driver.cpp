// The match driver: ozmsRegExpFind_8u and regexpSearch (shared with replacement). It checks the
// call, narrows the work with the literals the compiler found (the literal every match ends with,
// the literal every match starts with, a pure alternation of literals), picks the start
// positions (passing over those that the first bytes or the start window rule out), runs the
// top-level alternatives at each through RunNodes (or, for a captured run with a literal tail, the
// loop that stands for it), and copies the capture records out as pointers into the caller's
// subject.
//
// The shortcuts never change a result: they only skip start positions or text where the
// interpreter could not match, and only where its attempt would have stayed within the match
// limit and the step bound; in UTF-8 format they keep to the positions the start-position scan
// would try (character starts).
#include "entry_decls.h"
#include "frame/entry.h"
#include "regexp/match/char_types.h"
#include "regexp/match/driver.h"
#include "regexp/match/first_bytes.h"
#include "regexp/match/match_context.h"
#include "regexp/match/start_window.h"
#include "frame/core.h"
#include "search/find_char.h"
#include "search/find_substr.h"

namespace ozm {
namespace {

inline uint32_t upperAscii(uint32_t b) { return b - 'a' < 26u ? b - 0x20u : b; }

// Every byte value, so that a NodeChar's literal has bytes to point at.
struct ByteValues {
    uint8_t v[256];
    constexpr ByteValues() : v() {
        for (int i = 0; i < 256; ++i) v[i] = static_cast<uint8_t>(i);
    }
};
constexpr ByteValues byteValues;

// A literal node's bytes: NodeChar (one byte; values above 255 occur nowhere) or NodeString.
struct Literal {
    const uint8_t* bytes;
    int32_t len;  // 0: the literal cannot occur
};

Literal literalOf(const RegExpBlock* block, const RegExpNode& node) {
    if (node.op == NodeChar) {
        if (node.w1 >= 0 && node.w1 < 256) return Literal{&byteValues.v[node.w1], 1};
    } else if (node.op == NodeString && node.w2 > 0) {
        return Literal{nodeStringBytes(block, node), node.w2};
    }
    return Literal{nullptr, 0};
}

inline bool equalsFolded(const uint8_t* p, const uint8_t* lit, int32_t len) {
    for (int32_t i = 0; i < len; ++i)
        if (upperAscii(p[i]) != upperAscii(lit[i])) return false;
    return true;
}

// First occurrence of the literal in p[0 .. len-1], ASCII letters folded when `fold`; -1 if none.
// `level` is the kernel level the search asked for once.
int32_t findLiteral(int32_t level, const uint8_t* p, int32_t len, const Literal& lit, bool fold) {
    if (lit.len == 0 || lit.len > len) return -1;
    if (!fold) return lit.len == 1 ? findC(level, p, len, lit.bytes[0]) : OZM_AT_LEVEL(level, find_8u)(p, len, lit.bytes, lit.len);
    // Candidates are the places of one of the literal's bytes in either case, found with the byte
    // search; the byte is the one least frequent in English text, so there are few to verify.
    static const char kCommonFirst[] = "ETAOINSHRDLCUMWFGYPBVKJXQZ";
    int32_t anchor = 0;
    int32_t anchorRank = -1;
    for (int32_t k = 0; k < lit.len; ++k) {
        uint32_t b = upperAscii(lit.bytes[k]);
        int32_t rank = 30;  // not a letter: rarer than any letter in text
        for (int32_t r = 0; r < 26; ++r)
            if (static_cast<uint32_t>(kCommonFirst[r]) == b) rank = r;
        if (b == ' ') rank = -1;
        if (rank > anchorRank) {
            anchorRank = rank;
            anchor = k;
        }
    }
    const uint8_t upper = static_cast<uint8_t>(upperAscii(lit.bytes[anchor]));
    const uint8_t lower = static_cast<uint32_t>(upper) - 'A' < 26u ? static_cast<uint8_t>(upper | 0x20) : upper;
    const uint8_t* base = p + anchor;
    const int32_t span = len - lit.len + 1;  // anchor places to look at: base[0 .. span-1]
    int32_t nextUpper = findC(level, base, span, upper);
    int32_t nextLower = lower == upper ? -1 : findC(level, base, span, lower);
    for (;;) {
        int32_t i = nextUpper < 0 ? nextLower : nextLower < 0 ? nextUpper : (nextUpper < nextLower ? nextUpper : nextLower);
        if (i < 0) return -1;
        if (equalsFolded(p + i, lit.bytes, lit.len)) return i;
        if (i == nextUpper) {
            int32_t more = findC(level, base + i + 1, span - i - 1, upper);
            nextUpper = more < 0 ? -1 : i + 1 + more;
        } else {
            int32_t more = findC(level, base + i + 1, span - i - 1, lower);
            nextLower = more < 0 ? -1 : i + 1 + more;
        }
    }
}

// Last occurrence, likewise.
int32_t findLiteralRev(int32_t level, const uint8_t* p, int32_t len, const Literal& lit, bool fold) {
    if (lit.len == 0 || lit.len > len) return -1;
    if (!fold) return lit.len == 1 ? findRevC(level, p, len, lit.bytes[0]) : OZM_AT_LEVEL(level, findRev_8u)(p, len, lit.bytes, lit.len);
    for (int32_t i = len - lit.len; i >= 0; --i)
        if (equalsFolded(p + i, lit.bytes, lit.len)) return i;
    return -1;
}

// Length of the character at p for the UTF-8 start-position step (1 for ASCII and invalid bytes).
inline int32_t charLength(const uint8_t* p, const uint8_t* subjectEnd) {
    int32_t value;
    return subjectChar(p, static_cast<int32_t>(subjectEnd - p), &value);
}

// Whether the UTF-8 scan that starts at `from` (a position it tries) arrives at s: s is passed over
// only when it lies inside a valid sequence that starts at or after `from`.
bool isCharStart(const uint8_t* from, const uint8_t* s, const uint8_t* subjectEnd) {
    if ((s[0] & 0xC0) != 0x80 || s == from) return true;
    for (const uint8_t* t = s - 1; t >= from && s - t <= 5; --t) {
        if ((*t & 0xC0) != 0x80) return t + charLength(t, subjectEnd) <= s;
    }
    return true;
}

inline bool isAscii(const uint8_t* p, const uint8_t* end) {
    for (; p < end; ++p)
        if (*p >= 0x80) return false;
    return true;
}

enum Anchor { AnchorNone, AnchorStart, AnchorLines };

// A program that is one capturing group around a greedy repetition of a character type, then
// literals and back-references to that group, as (\w+) \1: the interpreter's search for it has
// no choice but the number of characters the repetition gives back, so an attempt is the loop
// below. It holds no levels and counts no steps; it is used only where the interpreter's attempt
// could neither be refused a level nor reach the step bound (see captureRunOf).
struct CaptureRun {
    const uint32_t* bits;  // the type's answers for ASCII bytes
    int32_t min;
    int32_t max;
    int32_t capture;    // the group's capture number
    int32_t tailFrom;   // the first node after the group
    // The tail starts with a byte the type never matches, so a run can be followed by the tail
    // only where it ends, and every start inside a run ends its run at the same place.
    bool tailAfterRun;
};

enum RunOutcome { RunMatched, RunFailed, RunUnknown };

inline bool runByte(const CaptureRun& cr, uint32_t b) { return b < 0x80 && ((cr.bits[b >> 5] >> (b & 31)) & 1u) != 0; }

// The length of the run at p (at most `limit` bytes), or -1 when it stops at a byte of 0x80 or
// above, or when the interpreter's steps for a run of that length could come near the step bound:
// at most (run + 1) x (tail + 8) + 2 x run + 8, which must stay below half the bound. Then the
// interpreter decides.
inline int32_t runLength(const CaptureRun& cr, const MatchContext& ctx, const uint8_t* p, int32_t limit) {
    int32_t run = 0;
    while (run < limit && runByte(cr, p[run])) ++run;
    if (run < limit && p[run] >= 0x80) return -1;
    const uint64_t tail = static_cast<uint64_t>(ctx.nodeCount - cr.tailFrom);
    const uint64_t steps = (static_cast<uint64_t>(run) + 1) * (tail + 8) + 2u * static_cast<uint64_t>(run) + 8;
    return 2 * steps > ctx.stepLimit ? -1 : run;
}

// The tail at t after the capture p[0 .. q-1]: where it ends, or null.
inline const uint8_t* tailEnd(const CaptureRun& cr, const MatchContext& ctx, const uint8_t* p, int32_t q,
                              const uint8_t* end) {
    const uint8_t* t = p + q;
    for (int32_t i = cr.tailFrom; i < ctx.nodeCount; ++i) {
        const RegExpNode& node = ctx.program[i];
        if (node.op == NodeChar) {
            if (t >= end || *t != node.w1) return nullptr;
            t += 1;
        } else if (node.op == NodeString) {
            if (end - t < node.w2 || memcmp(t, nodeStringBytes(ctx.block, node), static_cast<size_t>(node.w2)) != 0)
                return nullptr;
            t += node.w2;
        } else {  // the back-reference
            if (end - t < q || memcmp(t, p, static_cast<size_t>(q)) != 0) return nullptr;
            t += q;
        }
    }
    return t;
}

inline void setRunRecords(const CaptureRun& cr, const MatchContext& ctx, const uint8_t* p, int32_t q, const uint8_t* t) {
    const int32_t at = static_cast<int32_t>(p - ctx.subjectStart);
    ctx.records[0] = RegExpRecord{at, static_cast<int32_t>(t - p)};
    ctx.records[cr.capture] = RegExpRecord{at, q};
}

// The attempt at p, as the interpreter's: the greedy run gives back one byte at a time until the
// tail matches after it. Matched (records 0 and the capture set), failed, or unknown.
RunOutcome attemptCaptureRun(const CaptureRun& cr, const MatchContext& ctx, const uint8_t* p, const uint8_t* end) {
    const int32_t remaining = static_cast<int32_t>(end - p);
    const int32_t run = runLength(cr, ctx, p, cr.max < remaining ? cr.max : remaining);
    if (run < 0) return RunUnknown;
    const int32_t last = cr.tailAfterRun ? run : cr.min;
    for (int32_t q = run; q >= cr.min && q >= last; --q) {
        const uint8_t* t = tailEnd(cr, ctx, p, q, end);
        if (t != nullptr) {
            setRunRecords(cr, ctx, p, q, t);
            return RunMatched;
        }
    }
    return RunFailed;
}

// With tailAfterRun: the attempts at p and at every start inside its run, at once. The first
// start that matches (records set as its attempt sets them), or null with *pNext where the scan
// goes on; *pNext null when the attempts must be made one by one (a run that the count bound
// ends, or that the interpreter decides).
const uint8_t* scanCaptureRun(const CaptureRun& cr, const MatchContext& ctx, const uint8_t* p, const uint8_t* end,
                              const uint8_t** pNext) {
    *pNext = nullptr;
    const int32_t remaining = static_cast<int32_t>(end - p);
    const int32_t run = runLength(cr, ctx, p, remaining);
    if (run < 0 || run >= cr.max) return nullptr;
    const uint8_t* runEnd = p + run;
    for (const uint8_t* q = p; runEnd - q >= cr.min; ++q) {
        const uint8_t* t = tailEnd(cr, ctx, q, static_cast<int32_t>(runEnd - q), end);
        if (t != nullptr) {
            for (int32_t r = 1; r < ctx.recordCount; ++r) ctx.records[r] = RegExpRecord{-1, -1};
            setRunRecords(cr, ctx, q, static_cast<int32_t>(runEnd - q), t);
            return q;
        }
    }
    *pNext = run > 0 ? runEnd : p + 1;
    return nullptr;
}

// The capture run of the program, or bits null. The interpreter's attempt at any position holds
// at most tail + 5 levels, and the path is used only where twice that is below the match limit
// (the steps are bounded per attempt, from the length of its run).
CaptureRun captureRunOf(const MatchContext& ctx, const RegExpHeader& header) {
    CaptureRun none{nullptr, 0, 0, 0, 0, false};
    const RegExpNode* program = ctx.program;
    const int32_t n = ctx.nodeCount;
    if (n < 4 || (header.options & RegExpIgnoreCase) != 0) return none;
    const RegExpNode& open = program[0];
    if (open.op != NodeCapture || open.w2 != 2 || open.w3 < 1 || open.w3 >= ctx.recordCount) return none;
    const RegExpNode& item = program[1];
    const RegExpNode& rep = program[2];
    const RegExpNode& close = program[3];
    if (item.op != NodeCharType || asciiTypeBits(item.w1, ctx.options) == nullptr) return none;
    if (rep.op != NodeRepeat || rep.w1 < 1 || rep.w2 < rep.w1) return none;
    if (close.op != NodeGroupEnd || close.w1 != open.w1 || (close.w2 & RegExpIgnoreCase) != 0) return none;
    for (int32_t i = 4; i < n; ++i) {
        const RegExpNode& node = program[i];
        bool ok = (node.op == NodeChar && node.w1 >= 0 && node.w1 < 256) || (node.op == NodeString && node.w2 > 0) ||
                  (node.op == NodeBackref && node.w1 == open.w3);
        if (!ok || (i + 1 < n && isRepeatNode(program[i + 1].op))) return none;
    }
    if (2 * (n - 4 + 5) >= header.matchLimit) return none;
    CaptureRun cr{asciiTypeBits(item.w1, ctx.options), rep.w1, rep.w2, open.w3, 4, false};
    if (n > 4) {
        const RegExpNode& first = program[4];
        const int32_t b = first.op == NodeChar ? first.w1 : first.op == NodeString ? nodeStringBytes(ctx.block, first)[0] : -1;
        cr.tailAfterRun = b >= 0 && !runByte(cr, static_cast<uint32_t>(b));
    }
    return cr;
}

struct Search {
    MatchContext ctx;
    const RegExpBlock* block;
    int32_t level;  // the kernel level of the library's searches, asked once per search
    const uint8_t* src;
    uint32_t stateOptions;
    bool topAlternatives;  // the program has a top-level NodeAlt
    Anchor anchor;
    bool leading;  // search kind 1: every match starts with `lead`
    Literal lead;
    bool leadFold;
    bool leadSkip;   // node 0 is one item repeated greedily without bound, and nothing else leads
    bool leadBytes;  // ... and that item is a byte (NodeChar, NodeAnyByte)
    bool filtered;  // first[] holds every byte a match can start with
    bool first[256];
    StartWindow window;  // the bytes of a match's first offsets (width 0: not known)
    CaptureRun run;      // the program as one captured run and a tail (run.bits null: not so)
    // The program is literals only (one, or an alternation of up to LiteralSlots): every match is
    // the leftmost occurrence of one of them, the earlier literal on a tie, found by searching.
    enum { LiteralSlots = 16 };
    int32_t literalCount;
    Literal literals[LiteralSlots];
    const uint8_t* nextAt[LiteralSlots];  // each literal's next occurrence found so far (null: none)
    const uint8_t* searchedTo[LiteralSlots];  // where that search started
};

// The next top-level NodeAlt after `from`, or -1.
int32_t nextTopAlternative(const MatchContext& ctx, int32_t from) {
    for (int32_t i = from; i < ctx.nodeCount; ++i) {
        const RegExpNode& node = ctx.program[i];
        if (node.op == NodeAlt && node.w1 == 0) return i;
        if (isGroupOpening(node.op)) i += node.w2 + 1;
        else if (node.op == NodeClass) i += node.w2;
    }
    return -1;
}

// One start position: records reset, then every top-level alternative in pattern order.
bool matchAt(Search& s, const uint8_t* p, const uint8_t* end) {
    MatchContext& ctx = s.ctx;
    ctx.steps = 0;
    for (int32_t r = 1; r < ctx.recordCount; ++r) ctx.records[r] = RegExpRecord{-1, -1};
    if (s.run.bits != nullptr) {
        ctx.records[0] = RegExpRecord{static_cast<int32_t>(p - s.src), 0};
        RunOutcome outcome = attemptCaptureRun(s.run, ctx, p, end);
        if (outcome != RunUnknown) return outcome == RunMatched;
    }
    int32_t start = 0;
    int32_t options = static_cast<int32_t>(s.stateOptions);
    for (;;) {
        ctx.records[0] = RegExpRecord{static_cast<int32_t>(p - s.src), 0};
        ctx.options = options;
        ctx.nodeIndex = start;
        ctx.endIndex = ctx.nodeCount;
        if (RunNodes(p, static_cast<int32_t>(end - p), &ctx) == 0) return true;
        if (ctx.limitHit != 0 || !s.topAlternatives) return false;
        int32_t alt = nextTopAlternative(ctx, start);
        if (alt < 0) return false;
        start = alt + 1;
        options = ctx.program[alt].w2;
    }
}

// The first candidate position at or after p (p itself a position the scan tries), or null:
// positions where a line anchor, a required first literal or the possible first bytes rule out
// every match are passed over. In UTF-8 format only positions the scan would try are returned.
const uint8_t* nextCandidate(Search& s, const uint8_t* p, const uint8_t* from, const uint8_t* end) {
    if (s.anchor == AnchorLines && p != from && p[-1] != 0x0A) {
        int32_t i = findC(s.level, p, static_cast<int32_t>(end - p), 0x0A);
        if (i < 0) return nullptr;
        p += i + 1;
    }
    const uint8_t* base = p;
    const bool utf8 = s.ctx.format == 1;
    if (s.leading) {
        for (const uint8_t* q = p;;) {
            int32_t i = findLiteral(s.level, q, static_cast<int32_t>(end - q), s.lead, s.leadFold);
            if (i < 0) return nullptr;
            p = q + i;
            if (!utf8 || isCharStart(base, p, s.ctx.subjectEnd)) break;
            q = p + 1;
        }
    } else if (s.filtered) {
        // The program cannot match the empty string, so no match starts at the end either.
        for (;; ++p) {
            while (p < end && !s.first[*p]) ++p;
            if (p >= end) return nullptr;
            // Under a line anchor the scan's own check takes the window, after the jump to the
            // next line start.
            if (s.window.width > 0 && s.anchor == AnchorNone) {
                if (end - p < s.window.minLen) return nullptr;
                const int32_t skip = windowSkip(s.window, p);
                if (skip > 0) {
                    p += skip - 1;
                    continue;
                }
            }
            if (!utf8 || isCharStart(base, p, s.ctx.subjectEnd)) break;
        }
    }
    if (s.anchor == AnchorStart && p != from) return nullptr;
    return p;
}

// For a literal-only program: the leftmost match at or after `from` (a position the scan tries),
// with record 0 set, or null. The interpreter would take at most two levels and a few steps at
// each position, so with a match limit of 2 or more it would give the same.
const uint8_t* nextLiteralMatch(Search& s, const uint8_t* from, const uint8_t* end) {
    const bool fold = (s.stateOptions & RegExpIgnoreCase) != 0;
    const bool utf8 = s.ctx.format == 1;
    const uint8_t* best = nullptr;
    int32_t bestLen = 0;
    for (int32_t i = 0; i < s.literalCount; ++i) {
        const Literal& lit = s.literals[i];
        // What a search from an earlier start found holds while the scan has not passed it. A
        // search that passed over an occurrence inside a UTF-8 character is not kept: from a later
        // start that occurrence may be one the scan tries.
        bool known = s.searchedTo[i] != nullptr && s.searchedTo[i] <= from &&
                     (s.nextAt[i] == nullptr || s.nextAt[i] >= from);
        if (!known) {
            const uint8_t* q = from;
            s.nextAt[i] = nullptr;
            s.searchedTo[i] = from;
            for (;;) {
                int32_t at = findLiteral(s.level, q, static_cast<int32_t>(end - q), lit, fold);
                if (at < 0) break;
                if (!utf8 || isCharStart(from, q + at, s.ctx.subjectEnd)) {
                    s.nextAt[i] = q + at;
                    break;
                }
                s.searchedTo[i] = nullptr;
                q += at + 1;
            }
        }
        if (s.nextAt[i] != nullptr && (best == nullptr || s.nextAt[i] < best)) {
            best = s.nextAt[i];
            bestLen = lit.len;
        }
    }
    if (best != nullptr) s.ctx.records[0] = RegExpRecord{static_cast<int32_t>(best - s.src), bestLen};
    return best;
}

// The start-position scan from `from` to `end` (inclusive): the match start, or null.
const uint8_t* scan(Search& s, const uint8_t* from, const uint8_t* end) {
    const uint8_t* p = from;
    for (;;) {
        p = nextCandidate(s, p, from, end);
        if (p == nullptr || p > end) return nullptr;
        if (s.window.width > 0 && !windowAllows(s.window, p, end)) {
            // No match starts here, and the attempt would have failed within both bounds.
            if (end - p < s.window.minLen || s.anchor == AnchorStart) return nullptr;
            p += s.ctx.format == 1 ? charLength(p, s.ctx.subjectEnd) : 1;
            continue;
        }
        if (s.run.tailAfterRun && s.anchor == AnchorNone && !s.leading) {
            const uint8_t* next;
            const uint8_t* at = scanCaptureRun(s.run, s.ctx, p, end, &next);
            if (at != nullptr) return at;
            if (next != nullptr) {
                p = next;
                continue;
            }
        }
        s.ctx.leadEnd = nullptr;
        if (matchAt(s, p, end)) return p;
        if (s.ctx.limitHit != 0 || p >= end || s.anchor == AnchorStart) return nullptr;
        const uint8_t* next = p + (s.ctx.format == 1 ? charLength(p, s.ctx.subjectEnd) : 1);
        // A leading greedy repetition took its item from p up to leadEnd and no continuation
        // matched after any of those characters. Starting inside that run would try the same
        // continuations at a subset of the same places (nothing after node 0 depends on where the
        // match starts), so those starts are passed over.
        if (s.leadSkip && s.ctx.leadEnd != nullptr && s.ctx.leadEnd > next && s.ctx.leadEnd <= end &&
            (s.ctx.format == 1 || s.leadBytes || isAscii(p, s.ctx.leadEnd)))
            next = s.ctx.leadEnd;
        p = next;
    }
}

inline ozmRegExpFind recordOut(const uint8_t* src, const RegExpRecord& r) {
    ozmRegExpFind f;
    if (r.offset < 0 || r.length < 0) {
        f.pMatch = nullptr;
        f.matchLen = -1;
    } else {
        f.pMatch = src + r.offset;
        f.matchLen = r.length;
    }
    return f;
}

bool programHas(const MatchContext& ctx, int32_t opcode, int32_t word1) {
    for (int32_t i = 0; i < ctx.nodeCount; ++i)
        if (ctx.program[i].op == opcode && (word1 < 0 || ctx.program[i].w1 == word1)) return true;
    return false;
}

// Search kind 2 without find-all: the earliest occurrence of any of the literals, the earlier
// literal winning a tie.
ozmStatus findLiteralAlternation(Search& s, int32_t len, ozmRegExpFind* pFind, int32_t* pNumFind) {
    const MatchContext& ctx = s.ctx;
    bool fold = (s.stateOptions & RegExpIgnoreCase) != 0;
    int32_t best = -1;
    int32_t bestLen = 0;
    for (int32_t i = 0; i < ctx.nodeCount; i += 2) {
        Literal lit = literalOf(s.block, ctx.program[i]);
        int32_t limit = best < 0 ? len : (best + lit.len - 1 < len ? best + lit.len - 1 : len);
        int32_t from = 0;
        for (;;) {
            int32_t at = findLiteral(s.level, s.src + from, limit - from, lit, fold);
            if (at < 0) break;
            at += from;
            if (ctx.format != 1 || isCharStart(s.src, s.src + at, ctx.subjectEnd)) {
                if (best < 0 || at < best) {
                    best = at;
                    bestLen = lit.len;
                }
                break;
            }
            from = at + 1;
        }
    }
    if (best < 0) {
        *pNumFind = 0;
        return ozmOk;
    }
    pFind[0].pMatch = s.src + best;
    pFind[0].matchLen = bestLen;
    *pNumFind = 1;
    return ozmOk;
}

}  // namespace

namespace {

ozmStatus search(const uint8_t* pSrc, int32_t srcLen, ozmRegExpState* pState, ozmRegExpFind* pFind,
                 int32_t* pNumFind, int32_t replaceFlag, bool startFilters, CallLevel& level) {
    if (pSrc == nullptr || pState == nullptr || pFind == nullptr || pNumFind == nullptr) return ozmErrNullPtr;
    if (srcLen < 0) return ozmErrLength;
    if (*pNumFind < 1) return ozmErrSize;
    RegExpBlock* block = regexpBlock(pState);
    if (block->header.magic != static_cast<uint32_t>(RegExpMagic)) return ozmErrBadState;

    const RegExpHeader& header = block->header;
    Search s;
    MatchContext& ctx = s.ctx;
    ctx.nodeIndex = 0;
    ctx.endIndex = header.nodeCount;
    ctx.options = static_cast<int32_t>(header.options);
    ctx.forbidEmpty = 0;
    ctx.recordCount = header.recordCount;
    ctx.budget = header.matchLimit;
    ctx.format = header.format;
    ctx.nodeCount = header.nodeCount;
    ctx.subjectStart = pSrc;
    ctx.program = block->nodes;
    ctx.records = block->records;
    ctx.active = reinterpret_cast<unsigned char*>(block->groupFrames);
    ctx.subjectEnd = pSrc + srcLen;
    ctx.block = block;
    ClassCache classCache;
    for (const RegExpNode*& cls : classCache.cls) cls = nullptr;
    ctx.classCache = &classCache;
    AltCache altCache;
    for (int32_t& from : altCache.from) from = -1;
    ctx.altCache = &altCache;
    ctx.leadEnd = nullptr;
    ctx.requiredEnd = nullptr;
    ctx.steps = 0;
    // Backtracking is bounded by steps as well as by depth: max(10^8, 10^4 x the match limit).
    uint64_t bySteps = 10000u * static_cast<uint64_t>(header.matchLimit > 0 ? header.matchLimit : 0);
    ctx.stepLimit = bySteps > 100000000u ? bySteps : 100000000u;
    ctx.limitHit = 0;
    s.block = block;
    s.src = pSrc;
    s.level = level.get();
    s.stateOptions = header.options;
    s.topAlternatives = programHas(ctx, NodeAlt, 0);
    s.leading = false;
    s.leadFold = false;
    s.lead = Literal{nullptr, 0};
    const bool findAll = (header.options & RegExpFindAll) != 0;

    // The literal every match ends with: no match ends after its last occurrence. The search is
    // cut there only when nothing could see the difference: look-ahead and $, \Z look past the
    // match, and an atomic group commits to what its body matched first, which a shorter
    // subject can change.
    int32_t searchLen = srcLen;
    if (header.tailLiteral >= 0 && header.tailLiteral < header.nodeCount &&
        (ctx.program[header.tailLiteral].op == NodeChar || ctx.program[header.tailLiteral].op == NodeString)) {
        const RegExpNode& tail = ctx.program[header.tailLiteral];
        Literal lit = literalOf(block, tail);
        int32_t last = findLiteralRev(s.level, pSrc, srcLen, lit, (tail.w3 & RegExpIgnoreCase) != 0);
        if (last < 0) {
            *pNumFind = 0;
            return ozmOk;
        }
        if (!programHas(ctx, NodeLookahead, -1) && !programHas(ctx, NodeNegLookahead, -1) &&
            !programHas(ctx, NodeAtomic, -1) &&
            !programHas(ctx, NodeAssert, '$') && !programHas(ctx, NodeAssert, 'Z'))
            searchLen = last + lit.len;
    }
    const uint8_t* end = pSrc + searchLen;

    if (header.searchKind == RegExpSearchLiteralAlternation && !findAll)
        return findLiteralAlternation(s, searchLen, pFind, pNumFind);
    if (header.searchKind == RegExpSearchLeadingLiteral && header.nodeCount > 0) {
        s.lead = literalOf(block, ctx.program[0]);
        s.leading = true;
        s.leadFold = (header.options & RegExpIgnoreCase) != 0;
    }

    s.leadSkip = false;
    s.leadBytes = false;
    if (header.nodeCount >= 2 && !s.topAlternatives) {
        const RegExpNode& first = ctx.program[0];
        int32_t repIndex = first.op == NodeClass ? 1 + first.w2 : 1;
        bool item = first.op == NodeChar || first.op == NodeAnyByte || first.op == NodeCharType ||
                    first.op == NodeClass || first.op == NodeCodePoint || first.op == NodeCategory ||
                    first.op == NodeCodeRange || first.op == NodeScript;
        if (item && repIndex < header.nodeCount && ctx.program[repIndex].op == NodeRepeat &&
            ctx.program[repIndex].w2 == RegExpUnbounded) {
            s.leadSkip = true;
            s.leadBytes = first.op == NodeChar || first.op == NodeAnyByte;
        }
    }
    // Passing a position over must not hide a level the budget would have refused there: with a
    // limit of 0 every attempt is refused, and the first-byte sets skip only where an attempt
    // would fail within fewer levels than the limit.
    if (header.matchLimit < 1) s.leading = false;
    int32_t levelsToFail = 0;
    s.filtered = !s.leading && matchFirstBytes(ctx.program, ctx.nodeCount, block, ctx.options, s.first, &levelsToFail) &&
                 levelsToFail < header.matchLimit;

    s.window.width = 0;
    s.run = CaptureRun{nullptr, 0, 0, 0, 0, false};
    if (startFilters) {
        startWindow(ctx.program, ctx.nodeCount, block, ctx.options, header.matchLimit, ctx.stepLimit, &s.window);
        if (!s.topAlternatives) s.run = captureRunOf(ctx, header);
    }

    // Anchoring: a leading assertion that can hold only at the subject start, or at line starts.
    s.anchor = AnchorNone;
    if (header.nodeCount > 0 && ctx.program[0].op == NodeAssert && !s.topAlternatives &&
        !(header.nodeCount > 1 && isRepeatNode(ctx.program[1].op) && ctx.program[1].w1 == 0)) {
        int32_t kind = ctx.program[0].w1;
        if (kind == 'A' || kind == 'G' || (kind == '^' && (header.options & RegExpMultiLine) == 0)) s.anchor = AnchorStart;
        else if (kind == '^' || (kind == 0x80 && header.matchLimit >= 1)) s.anchor = AnchorLines;
    }

    if (!findAll) {
        int32_t wanted = *pNumFind < ctx.recordCount ? *pNumFind : ctx.recordCount;
        const uint8_t* at = scan(s, pSrc, end);
        if (ctx.limitHit != 0) {
            *pNumFind = 0;
            return ozmErrMatchLimit;
        }
        if (at == nullptr) {
            *pNumFind = 0;
            return ozmOk;
        }
        for (int32_t r = 0; r < wanted; ++r) pFind[r] = recordOut(pSrc, ctx.records[r]);
        *pNumFind = wanted;
        return wanted < ctx.recordCount ? ozmWrnFindTruncated : ozmOk;
    }

    // Find all: after a non-empty match the scan goes on at its end; after an empty one at p, one
    // more try at p on a window of one character (one byte in byte format) that refuses an empty
    // match, then the scan goes on past that character.
    const int32_t firstRecord = replaceFlag == 0 && ctx.recordCount > 1 ? 1 : 0;
    const int32_t perMatch = ctx.recordCount - firstRecord;
    const int32_t capacity = *pNumFind;
    int32_t count = 0;
    const uint8_t* pos = pSrc;
    s.literalCount = 0;
    if (header.matchLimit >= 2 && ctx.recordCount == 1 &&
        ((header.searchKind == RegExpSearchLeadingLiteral && header.nodeCount == 1) ||
         (header.searchKind == RegExpSearchLiteralAlternation && header.nodeCount <= 2 * Search::LiteralSlots - 1))) {
        for (int32_t i = 0; i < header.nodeCount; i += 2) {
            s.literals[s.literalCount] = literalOf(block, ctx.program[i]);
            s.nextAt[s.literalCount] = nullptr;
            s.searchedTo[s.literalCount] = nullptr;
            ++s.literalCount;
        }
    }
    while (count < capacity && pos <= end) {
        const uint8_t* at = s.literalCount > 0 ? nextLiteralMatch(s, pos, end) : scan(s, pos, end);
        if (ctx.limitHit != 0) {
            *pNumFind = 0;
            return ozmErrMatchLimit;
        }
        if (at == nullptr) break;
        for (int32_t r = firstRecord; r < ctx.recordCount && count < capacity; ++r)
            pFind[count++] = recordOut(pSrc, ctx.records[r]);
        if (ctx.records[0].length > 0) {
            pos = at + ctx.records[0].length;
            continue;
        }
        int32_t step = ctx.format == 1 && at < end ? charLength(at, ctx.subjectEnd) : 1;
        if (at + step > end) step = 1;
        if (count < capacity && at < end) {
            ctx.forbidEmpty = 1;
            bool found = matchAt(s, at, at + step);
            ctx.forbidEmpty = 0;
            if (ctx.limitHit != 0) {
                *pNumFind = 0;
                return ozmErrMatchLimit;
            }
            if (found)
                for (int32_t r = firstRecord; r < ctx.recordCount && count < capacity; ++r)
                    pFind[count++] = recordOut(pSrc, ctx.records[r]);
        }
        pos = at + step;
    }
    *pNumFind = count;
    return count > 0 && count < perMatch ? ozmWrnFindTruncated : ozmOk;
}

}  // namespace

ozmStatus regexpSearch(const uint8_t* pSrc, int32_t srcLen, ozmRegExpState* pState, ozmRegExpFind* pFind,
                       int32_t* pNumFind, int32_t replaceFlag, CallLevel& level) {
    return search(pSrc, srcLen, pState, pFind, pNumFind, replaceFlag, true, level);
}

ozmStatus regexpSearch(const uint8_t* pSrc, int32_t srcLen, ozmRegExpState* pState, ozmRegExpFind* pFind,
                       int32_t* pNumFind, int32_t replaceFlag) {
    CallLevel level;
    return search(pSrc, srcLen, pState, pFind, pNumFind, replaceFlag, true, level);
}

ozmStatus regexpSearchReference(const uint8_t* pSrc, int32_t srcLen, ozmRegExpState* pState, ozmRegExpFind* pFind,
                                int32_t* pNumFind, int32_t replaceFlag) {
    CallLevel level;
    return search(pSrc, srcLen, pState, pFind, pNumFind, replaceFlag, false, level);
}

}  // namespace ozm

OZM_DEFINE(ozmStatus, ozmsRegExpFind_8u)(const uint8_t* pSrc, int32_t srcLen, ozmRegExpState* pState,
                                         ozmRegExpFind* pFind, int32_t* pNumFind) {
    return ozm::regexpSearch(pSrc, srcLen, pState, pFind, pNumFind, 0);
}
