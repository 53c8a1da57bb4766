// The interpreter's working record and entry point, shared by the item interpreter
// (run_nodes.cpp), the group handlers (groups.cpp) and the driver (driver.cpp).
//
// RunNodes answers one question: does the node sequence from ctx->nodeIndex match at `pos`? It
// returns 0 (matched) or 1 (not matched). Every call is one level of the nesting budget; a node
// that has no choice to make (a single literal, a class, an assertion) continues in the same C
// frame, and only nodes that must be able to come back to a choice (repetitions, groups,
// look-around) recurse, so the C stack grows with the number of open choices, not with the text.
//
// Capture records are kept as subject offsets (RegExpRecord); record 0's length grows by every
// byte consumed and shrinks again on failure, so it doubles as the "bytes matched so far" that the
// group handlers read.
#pragma once

#include <stdint.h>
#include <string.h>

#include "regexp/program.h"

// Handlers are kept out of RunNodes (OZM_NOINLINE) so that its frame, which every open choice
// repeats, stays small.
#include "frame/attributes.h"

// A handler keeps its level's state in a record in its frame and tells the compiler, with this,
// that anything may change that record: it then reads the fields from the frame after each call
// instead of keeping copies in callee-saved registers, which every level would save again on top
// of the record.
#if defined(__GNUC__)
#define OZM_KEEP_IN_FRAME(p) __asm__ volatile("" : : "r"(p) : "memory")
#else
#define OZM_KEEP_IN_FRAME(p) ((void)(p))
#endif

// The interpreter's functions across its files are declared hidden where they are declared, not
// only where they are defined: a call to a function that may be preempted goes through the PLT,
// which on 32-bit x86 keeps the caller's frame (no call in tail position), and RunNodes ends in
// the group handlers by such calls.
// On 32-bit x86 they also take their arguments in registers: arguments on the stack would be
// part of every level's frame.
#if defined(__GNUC__) && !defined(_WIN32) && defined(__i386__)
#define OZM_MATCH_HIDDEN __attribute__((visibility("hidden"), regparm(3)))
#elif defined(__GNUC__) && !defined(_WIN32)
#define OZM_MATCH_HIDDEN __attribute__((visibility("hidden")))
#elif defined(__GNUC__) && defined(__i386__)
#define OZM_MATCH_HIDDEN __attribute__((regparm(3)))
#else
#define OZM_MATCH_HIDDEN
#endif

namespace ozm {

struct GroupActivation;

// Per search: the answers of classes for ASCII characters (which are always one byte long), with
// and without ignore case, worked out the first time a class is met. A class has the slot of its
// node index modulo Slots; a class that finds its slot taken takes it over.
struct ClassCache {
    enum { Slots = 32 };
    const RegExpNode* cls[Slots];  // null: free
    uint32_t bits[Slots][2][4];    // 128 bits per option variant
    uint8_t built[Slots][2];
};

// Per search: where the next alternative of a group starts, as found by scanning the group's
// nodes, for the alternatives met most recently (slot by start index modulo Slots).
struct AltCache {
    enum { Slots = 32 };
    int32_t from[Slots];  // -1: free
    int32_t end[Slots];
    int32_t id[Slots];
    int32_t alt[Slots];
};

struct MatchContext {
    int32_t nodeIndex;    // the node to run next
    int32_t endIndex;     // reaching this index ends the current sequence
    int32_t options;      // option word in force
    int32_t forbidEmpty;  // an empty record 0 at the sequence end counts as failure
    int32_t recordCount;
    int32_t budget;       // levels still allowed
    int32_t format;       // 0 bytes, 1 UTF-8 (the driver's stepping only)
    int32_t nodeCount;
    const uint8_t* subjectStart;  // the caller's subject
    const RegExpNode* program;
    RegExpRecord* records;
    unsigned char* active;        // per group id: the innermost open activation (activeGroup)
    const uint8_t* subjectEnd;    // end of the caller's subject (not of a shortened search)
    const RegExpBlock* block;     // for NodeString bytes
    ClassCache* classCache;
    AltCache* altCache;
    // How far a greedy repetition at node 0 took its item at the current start position (null
    // when it did not run); see the driver's scan.
    const uint8_t* leadEnd;
    int32_t advance;      // with ContinueHere: bytes the group took
    int32_t extraLevels;  // with ContinueHere: levels the handler took
    // A look-behind body must end exactly where the look-behind stands: the sequence end counts
    // only at this position (null: anywhere).
    const uint8_t* requiredEnd;
    // Steps of the current start-position attempt and their bound; the bound is set to 0 once
    // the search is given up, so that every open level fails at once.
    uint64_t steps;
    uint64_t stepLimit;
    int32_t limitHit;  // the budget refused a level or the step bound was reached
    // What a RunNodes call hands over with its frame when it ends in a handler that may recurse
    // (see LevelUndo): its levels, the bytes it consumed and the option word it was entered with.
    int32_t handLevels;
    int32_t handConsumed;
    int32_t handOptions;
    int32_t groupId;  // for runGroupEnd: the group whose end is reached
};

// A RunNodes call whose last node is a repetition or a group boundary passes its frame on to the
// node's handler (a call in tail position, so the C stack holds one frame for that level, not
// two), and the handler owns the call's undo: the levels to give back to the budget whatever the
// outcome, and on failure the bytes to take off record 0 and the option word to restore. The
// handler takes it on entry and settles it on return, in the order RunNodes itself would.
struct LevelUndo {
    int32_t levels;
    int32_t consumed;
    int32_t options;
};

inline LevelUndo takeUndo(const MatchContext* ctx) {
    return LevelUndo{ctx->handLevels, ctx->handConsumed, ctx->handOptions};
}

inline int32_t settleUndo(MatchContext* ctx, const LevelUndo& undo, int32_t result) {
    ctx->budget += undo.levels;
    if (result != 0) {
        ctx->records[0].length -= undo.consumed;
        ctx->options = undo.options;
    }
    return result;
}

// One open repetition of a group (NodeCapture, NodeGroup, NodeOptionGroup, NodeCondition). It
// lives in the C frame of the group's entry handler for as long as the group or anything after it
// is being matched, and it is reached through activeGroup(ctx, id) when the body arrives at the group
// end.
struct GroupActivation {
    int32_t openIndex;    // the opening node
    int32_t endIndex;     // its NodeGroupEnd
    int32_t nextIndex;    // first node after the group and its repeat node
    int32_t minLeft;      // iterations still required
    int32_t maxLeft;      // iterations still allowed
    int32_t lazy;
    int32_t captureNumber;  // 0 for groups that do not capture
    int32_t openOptions;    // option word where the group opens (what each iteration starts with)
    int32_t iterStart;      // subject offset where the current iteration began
};

// The group region of the block holds, per group id, a pointer to that group's innermost open
// activation. The block need not be aligned for pointers, so they are copied as bytes.
inline GroupActivation* activeGroup(const MatchContext* ctx, int32_t id) {
    GroupActivation* act;
    memcpy(&act, ctx->active + static_cast<size_t>(id) * sizeof act, sizeof act);
    return act;
}
inline void setActiveGroup(MatchContext* ctx, int32_t id, GroupActivation* act) {
    memcpy(ctx->active + static_cast<size_t>(id) * sizeof act, &act, sizeof act);
}

OZM_MATCH_HIDDEN int32_t RunNodes(const uint8_t* pos, int32_t remaining, MatchContext* ctx);

// Group handlers (groups.cpp), called by RunNodes with ctx->nodeIndex at the node named. They
// return 0 (matched) or 1 (not matched), and runAtomic and runLookaround also ContinueHere: the
// group matched with no choice left, and RunNodes goes on at ctx->nodeIndex, ctx->advance bytes
// further (bytes already added to record 0), having taken ctx->extraLevels levels of the budget
// that it gives back when it returns. That keeps one C frame for what follows an unrepeated
// atomic group or a look-around, where calling RunNodes from the handler would keep two.
enum : int32_t { ContinueHere = 2 };
// runGroupEntry, runGroupEnd and runAtomicRepeat take the caller's undo (LevelUndo).
OZM_MATCH_HIDDEN int32_t runGroupEntry(const uint8_t* pos, int32_t remaining, MatchContext* ctx);   // opening node
OZM_MATCH_HIDDEN int32_t runGroupEnd(const uint8_t* pos, int32_t remaining, MatchContext* ctx);     // at the group's end node
OZM_MATCH_HIDDEN int32_t runAtomic(const uint8_t* pos, int32_t remaining, MatchContext* ctx);       // NodeAtomic, not repeated
OZM_MATCH_HIDDEN int32_t runAtomicRepeat(const uint8_t* pos, int32_t remaining, MatchContext* ctx); // NodeAtomic, repeated
OZM_MATCH_HIDDEN int32_t runLookaround(const uint8_t* pos, int32_t remaining, MatchContext* ctx);   // the four kinds

// The sequence end (the end index, or a NodeAlt that closes a top-level, atomic or look-around
// alternative): 0 when it counts as a match here.
inline int32_t sequenceEndResult(const uint8_t* pos, const MatchContext* ctx) {
    if (ctx->forbidEmpty != 0 && ctx->records[0].length == 0) return 1;
    if (ctx->requiredEnd != nullptr && pos != ctx->requiredEnd) return 1;
    return 0;
}

// Gives the search up: every open level fails from here on and the driver reports the limit.
inline void abandonSearch(MatchContext* ctx) {
    ctx->limitHit = 1;
    ctx->stepLimit = 0;
}

// Counts `count` steps; false (and the search given up) once the bound is passed.
inline bool takeSteps(MatchContext* ctx, uint64_t count) {
    ctx->steps += count;
    if (ctx->steps > ctx->stepLimit) {
        abandonSearch(ctx);
        return false;
    }
    return true;
}

// The UTF-8 character at p, bounded by `avail` (>= 1) bytes: an invalid sequence, or one that
// would run past the bound, is a one-byte character whose value is that byte.
inline int32_t subjectChar(const uint8_t* p, int32_t avail, int32_t* pValue) {
    if (p[0] < 0x80) {
        *pValue = p[0];
        return 1;
    }
    int32_t len = decodeUtf8(p, avail, pValue);
    if (len > 0) return len;
    *pValue = p[0];
    return 1;
}

// The length of the character that ends at `end`, looking back no further than `floor`: the
// valid sequence that ends there, else one byte. Forward decoding from any character start at or
// after `floor` arrives at the same boundaries, since a valid sequence starts with a lead byte
// that no other sequence can cover.
inline int32_t charBefore(const uint8_t* floor, const uint8_t* end) {
    if (end[-1] < 0x80) return 1;
    for (int32_t back = 1; back <= 6 && end - back >= floor; ++back) {
        uint8_t b = end[-back];
        if ((b & 0xC0) != 0x80) {
            if (back == 1) return 1;
            int32_t value;
            return decodeUtf8(end - back, back, &value) == back ? back : 1;
        }
    }
    return 1;
}

}  // namespace ozm
