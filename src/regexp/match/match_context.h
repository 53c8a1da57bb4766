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

// Handlers kept out of RunNodes so that its frame, which every open choice repeats, stays small.
#if defined(__GNUC__)
#define OZM_NOINLINE __attribute__((noinline))
#define OZM_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define OZM_NOINLINE
#define OZM_ALWAYS_INLINE inline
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
};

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

int32_t RunNodes(const uint8_t* pos, int32_t remaining, MatchContext* ctx);

// Group handlers (groups.cpp), called by RunNodes with ctx->nodeIndex at the node named. They
// return 0 (matched) or 1 (not matched), and runAtomic and runLookaround also ContinueHere: the
// group matched with no choice left, and RunNodes goes on at ctx->nodeIndex, ctx->advance bytes
// further (bytes already added to record 0), having taken ctx->extraLevels levels of the budget
// that it gives back when it returns. That keeps one C frame for what follows an unrepeated
// atomic group or a look-around, where calling RunNodes from the handler would keep two.
enum : int32_t { ContinueHere = 2 };
int32_t runGroupEntry(const uint8_t* pos, int32_t remaining, MatchContext* ctx);   // opening node
int32_t runGroupEnd(const uint8_t* pos, int32_t remaining, MatchContext* ctx, int32_t id);
int32_t runAtomic(const uint8_t* pos, int32_t remaining, MatchContext* ctx);       // NodeAtomic
int32_t runLookaround(const uint8_t* pos, int32_t remaining, MatchContext* ctx);   // the four kinds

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
