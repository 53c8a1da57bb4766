// The group handlers of the interpreter: capturing, plain, option-scoped and conditional groups
// with their repetition, atomic groups, look-ahead and look-behind.
//
// A repeated group keeps its iteration state in a GroupActivation on the C stack of its entry
// handler; the group end finds it through activeGroup(ctx, id), changes it for the iterations that
// follow, and puts back what it changed when its continuation fails, so backtracking into an
// earlier iteration sees that iteration's counts and captures. Each iteration costs one level
// of the budget for the body's first node and one for the group end.
#include "regexp/match/match_context.h"

namespace ozm {
namespace {

// The NodeAlt from `from` on, before `end`, that separates the alternatives of group `id`, or -1.
// Nested groups and class items are passed over as wholes.
int32_t scanAlternative(const MatchContext* ctx, int32_t from, int32_t end, int32_t id) {
    for (int32_t i = from; i < end; ++i) {
        const RegExpNode& node = ctx->program[i];
        if (node.op == NodeAlt && node.w1 == id) return i;
        if (isGroupOpening(node.op) || node.op == NodeClass) i += node.w2 + (node.op == NodeClass ? 0 : 1);
    }
    return -1;
}

// The same through the search's cache: a group's alternatives are tried at every start position.
OZM_NOINLINE int32_t nextAlternative(const MatchContext* ctx, int32_t from, int32_t end, int32_t id) {
    AltCache* cache = ctx->altCache;
    const int32_t slot = from & (AltCache::Slots - 1);
    if (cache->from[slot] == from && cache->end[slot] == end && cache->id[slot] == id) return cache->alt[slot];
    const int32_t alt = scanAlternative(ctx, from, end, id);
    cache->from[slot] = from;
    cache->end[slot] = end;
    cache->id[slot] = id;
    cache->alt[slot] = alt;
    return alt;
}

// Takes one level of the budget for a handler that recurses without RunNodes.
inline bool enterLevel(MatchContext* ctx) {
    if (ctx->budget <= 0) {
        abandonSearch(ctx);
        return false;
    }
    if (!takeSteps(ctx, 1)) return false;
    --ctx->budget;
    return true;
}

// Runs the alternatives of a group body (opening node `open`, NodeGroupEnd `end`) as a
// sub-sequence at pos: 0 when one of them reaches the group end (at `requiredEnd` when that is
// set). The body's run ends there; what follows the group is not part of it.
OZM_NOINLINE int32_t runBody(const uint8_t* pos, int32_t remaining, MatchContext* ctx, int32_t open, int32_t end,
                const uint8_t* requiredEnd) {
    const int32_t savedEnd = ctx->endIndex;
    const int32_t savedForbid = ctx->forbidEmpty;
    const uint8_t* savedRequired = ctx->requiredEnd;
    ctx->endIndex = end;
    ctx->forbidEmpty = 0;  // only the end of the whole match may be refused for being empty
    ctx->requiredEnd = requiredEnd;
    const int32_t id = ctx->program[open].w1;
    int32_t start = open + 1;
    int32_t options = ctx->options;
    int32_t r;
    for (;;) {
        ctx->options = options;
        ctx->nodeIndex = start;
        r = RunNodes(pos, remaining, ctx);
        if (r == 0 || ctx->stepLimit == 0) break;
        int32_t alt = nextAlternative(ctx, start, end, id);
        if (alt < 0) break;
        start = alt + 1;
        options = ctx->program[alt].w2;
    }
    ctx->endIndex = savedEnd;
    ctx->forbidEmpty = savedForbid;
    ctx->requiredEnd = savedRequired;
    return r;
}

// Continues after the group with the option word that follows it.
inline int32_t leaveGroup(const uint8_t* pos, int32_t remaining, MatchContext* ctx, const GroupActivation* act) {
    ctx->options = ctx->program[act->endIndex].w2;
    ctx->nodeIndex = act->nextIndex;
    return RunNodes(pos, remaining, ctx);
}

// The branch a conditional group takes at pos: the index of its first node.
OZM_NOINLINE int32_t conditionBranch(const uint8_t* pos, int32_t remaining, MatchContext* ctx, const GroupActivation* act) {
    const int32_t open = act->openIndex;
    const RegExpNode& cond = ctx->program[open + 1];
    bool holds;
    int32_t start;
    if (cond.op == NodeBackref) {
        // A group number the pattern does not have reads as unset.
        holds = cond.w1 > 0 && cond.w1 < ctx->recordCount && ctx->records[cond.w1].length != -1;
        start = open + 2;
    } else if (isLookaround(cond.op)) {
        const int32_t condEnd = open + 1 + cond.w2 + 1;
        const int32_t savedEnd = ctx->endIndex;
        const int32_t savedForbid = ctx->forbidEmpty;
        const uint8_t* savedRequired = ctx->requiredEnd;
        ctx->endIndex = condEnd + 1;
        ctx->forbidEmpty = 0;
        ctx->requiredEnd = nullptr;
        ctx->nodeIndex = open + 1;
        holds = RunNodes(pos, remaining, ctx) == 0;
        ctx->endIndex = savedEnd;
        ctx->forbidEmpty = savedForbid;
        ctx->requiredEnd = savedRequired;
        ctx->options = act->openOptions;
        start = condEnd + 1;
    } else {
        return -1;
    }
    if (holds) return start;
    int32_t alt = nextAlternative(ctx, start, act->endIndex, ctx->program[open].w1);
    if (alt < 0) return act->endIndex;  // no second branch: an empty one
    ctx->options = ctx->program[alt].w2;
    return alt + 1;
}

// Where an iteration's current alternative starts, kept in the caller's level record.
struct IterState {
    int32_t start;
    int32_t options;
};

// Moves *it to the group's next alternative: false when there is none.
OZM_NOINLINE bool nextIterationAlternative(const MatchContext* ctx, const GroupActivation* act, IterState* it) {
    int32_t alt = nextAlternative(ctx, it->start, act->endIndex, ctx->program[act->openIndex].w1);
    if (alt < 0) return false;
    it->start = alt + 1;
    it->options = ctx->program[alt].w2;
    return true;
}

// One iteration of a group: its alternatives in order, or the branch that the condition selects.
// The option word in force on entry is the group's own.
OZM_ALWAYS_INLINE int32_t runIteration(const uint8_t* pos, int32_t remaining, MatchContext* ctx,
                                       const GroupActivation* act, IterState* it) {
    const int32_t open = act->openIndex;
    if (ctx->program[open].op == NodeCondition) {
        int32_t branch = conditionBranch(pos, remaining, ctx, act);
        if (branch < 0) return 1;
        ctx->nodeIndex = branch;
        return RunNodes(pos, remaining, ctx);
    }
    it->start = open + 1;
    it->options = ctx->options;
    for (;;) {
        ctx->options = it->options;
        ctx->nodeIndex = it->start;
        if (RunNodes(pos, remaining, ctx) == 0) return 0;
        if (ctx->stepLimit == 0 || !nextIterationAlternative(ctx, act, it)) return 1;
    }
}

// A repeated atomic group: what stays the same while its iterations nest, so that each level of
// atomicGreedy keeps only its own position and the bytes its iteration took.
struct AtomicRun {
    int32_t open;
    int32_t end;
    int32_t next;
    int32_t entryOptions;
    int32_t min;  // iterations still required, and still allowed, at the current level
    int32_t max;
};

// Greedy: each iteration's body is matched once, in the first way it can be; the iterations are
// given back whole.
int32_t atomicGreedy(const uint8_t* pos, int32_t remaining, MatchContext* ctx, AtomicRun* run) {
    if (run->max >= 1) {
        const int32_t before = ctx->records[0].length;
        int32_t r = runBody(pos, remaining, ctx, run->open, run->end, nullptr);
        ctx->options = run->entryOptions;
        if (r == 0) {
            const int32_t taken = ctx->records[0].length - before;
            if (taken == 0) {
                // An empty iteration ends the repetition.
                ctx->nodeIndex = run->next;
                return RunNodes(pos, remaining, ctx);
            }
            r = 1;
            if (enterLevel(ctx)) {
                --run->min;
                --run->max;
                r = atomicGreedy(pos + taken, remaining - taken, ctx, run);
                ++run->min;
                ++run->max;
                ++ctx->budget;
            }
            if (r == 0) return 0;
            // A failed level leaves record 0 as it found it: at this iteration's end.
            ctx->records[0].length -= taken;
            ctx->options = run->entryOptions;
        }
        if (run->min >= 1 || ctx->stepLimit == 0) return 1;
    }
    ctx->nodeIndex = run->next;
    return RunNodes(pos, remaining, ctx);
}

int32_t atomicLazy(const uint8_t* pos, int32_t remaining, MatchContext* ctx, const AtomicRun* run) {
    const int32_t entryOptions = run->entryOptions;
    const int32_t before = ctx->records[0].length;
    int32_t min = run->min;
    int32_t max = run->max;
    for (;;) {
        if (min < 1) {
            ctx->nodeIndex = run->next;
            if (RunNodes(pos, remaining, ctx) == 0) return 0;
        }
        if (max < 1 || ctx->stepLimit == 0) break;
        const int32_t start = ctx->records[0].length;
        if (runBody(pos, remaining, ctx, run->open, run->end, nullptr) != 0) break;
        ctx->options = entryOptions;
        const int32_t taken = ctx->records[0].length - start;
        --min;
        --max;
        if (taken == 0) {
            ctx->nodeIndex = run->next;
            if (RunNodes(pos, remaining, ctx) == 0) return 0;
            break;
        }
        pos += taken;
        remaining -= taken;
        if (!takeSteps(ctx, 1)) break;
    }
    ctx->records[0].length = before;
    ctx->options = entryOptions;
    return 1;
}


// The level of a group's opening: the activation that its iterations share, and what the
// opening puts back when everything after it fails. The handlers below keep their state in such
// records, which the compiler is told may change across calls, so that a level's frame is the
// record and little else. The option word is put back by the caller's undo (LevelUndo).
struct EntryLevel {
    GroupActivation act;
    const uint8_t* pos;
    int32_t remaining;
    RegExpRecord saved;  // the capture record as the opening found it
    GroupActivation* outer;
    IterState it;
    LevelUndo undo;
};

// Fills the opening's record: false when the opening is malformed.
OZM_NOINLINE bool openGroup(EntryLevel* E, MatchContext* ctx) {
    const int32_t open = ctx->nodeIndex;
    const RegExpNode& node = ctx->program[open];
    const int32_t end = open + node.w2 + 1;
    if (node.w1 < 1 || node.w1 >= RegExpGroupSlots || node.w2 < 0 || end >= ctx->nodeCount) return false;
    const RegExpNode* rep = nullptr;
    if (end + 1 < ctx->nodeCount && isRepeatNode(ctx->program[end + 1].op)) rep = &ctx->program[end + 1];
    GroupActivation& act = E->act;
    act.openIndex = open;
    act.endIndex = end;
    act.nextIndex = end + (rep != nullptr ? 2 : 1);
    act.minLeft = rep != nullptr ? rep->w1 : 1;
    act.maxLeft = rep != nullptr ? rep->w2 : 1;
    act.lazy = rep != nullptr && rep->op == NodeRepeatLazy;
    return true;
}

OZM_ALWAYS_INLINE int32_t groupEntry(EntryLevel* E, MatchContext* ctx) {
    GroupActivation& act = E->act;
    if (!openGroup(E, ctx)) return 1;
    if (act.maxLeft == 0) {
        ctx->nodeIndex = act.nextIndex;
        return RunNodes(E->pos, E->remaining, ctx);
    }
    const RegExpNode& node = ctx->program[act.openIndex];
    const int32_t cap = node.op == NodeCapture && node.w3 > 0 && node.w3 < ctx->recordCount ? node.w3 : 0;
    act.captureNumber = cap;
    E->saved = ctx->records[cap];
    const int32_t here = static_cast<int32_t>(E->pos - ctx->subjectStart);
    if (cap != 0) ctx->records[cap] = RegExpRecord{here, 0};
    if (node.op == NodeOptionGroup) ctx->options = node.w3;
    act.openOptions = ctx->options;
    act.iterStart = here;
    E->outer = activeGroup(ctx, node.w1);
    setActiveGroup(ctx, node.w1, &act);
    int32_t r = 1;
    if (act.lazy && act.minLeft == 0) {
        // Lazy: zero iterations first.
        if (act.captureNumber != 0) ctx->records[act.captureNumber] = E->saved;
        r = leaveGroup(E->pos, E->remaining, ctx, &act);
        if (act.captureNumber != 0 && r != 0)
            ctx->records[act.captureNumber] = RegExpRecord{static_cast<int32_t>(E->pos - ctx->subjectStart), 0};
        ctx->options = act.openOptions;
    }
    if (r != 0 && ctx->stepLimit != 0) {
        r = runIteration(E->pos, E->remaining, ctx, &act, &E->it);
        if (r != 0 && ctx->stepLimit != 0) {
            if (act.captureNumber != 0) ctx->records[act.captureNumber] = E->saved;
            if (act.minLeft < 1 && !act.lazy) r = leaveGroup(E->pos, E->remaining, ctx, &act);
        }
    }
    setActiveGroup(ctx, ctx->program[act.openIndex].w1, E->outer);
    if (r != 0 && act.captureNumber != 0) ctx->records[act.captureNumber] = E->saved;
    return r;
}

// The level of a group's end: the activation reached, and what the end puts back when everything
// after it fails.
struct EndLevel {
    GroupActivation* act;
    const uint8_t* pos;
    int32_t remaining;
    int32_t iterStart;     // where the iteration that ends here began
    RegExpRecord arrival;  // the capture record as the end found it
    IterState it;
    LevelUndo undo;
};

// The capture record of the iteration that ends at the level's position.
inline RegExpRecord endedIteration(const EndLevel* E, const MatchContext* ctx) {
    const int32_t here = static_cast<int32_t>(E->pos - ctx->subjectStart);
    return RegExpRecord{E->iterStart, here - E->iterStart};
}

OZM_ALWAYS_INLINE int32_t groupEnd(EndLevel* E, MatchContext* ctx) {
    GroupActivation* act = activeGroup(ctx, ctx->groupId);
    if (act == nullptr || ctx->nodeIndex != act->endIndex) return 1;
    E->act = act;
    const int32_t here = static_cast<int32_t>(E->pos - ctx->subjectStart);
    E->iterStart = act->iterStart;
    const int32_t cap = act->captureNumber;
    E->arrival = ctx->records[cap];
    if (cap != 0) ctx->records[cap] = endedIteration(E, ctx);  // a repeated capture holds its last iteration
    --act->minLeft;  // this iteration counts; undone below when everything after it fails
    --act->maxLeft;
    int32_t r = 1;
    if (here == E->iterStart || (act->maxLeft < 1 && !act->lazy)) {
        // An empty iteration ends the repetition, which keeps patterns like (a*)* finite.
        r = leaveGroup(E->pos, E->remaining, ctx, act);
    } else {
        if (act->lazy && act->minLeft < 1) r = leaveGroup(E->pos, E->remaining, ctx, act);
        act = E->act;
        if (r != 0 && act->maxLeft >= 1 && ctx->stepLimit != 0) {
            act->iterStart = static_cast<int32_t>(E->pos - ctx->subjectStart);
            ctx->options = act->openOptions;
            r = runIteration(E->pos, E->remaining, ctx, act, &E->it);
            act = E->act;
            act->iterStart = E->iterStart;
            if (r != 0 && act->minLeft < 1 && !act->lazy && ctx->stepLimit != 0) {
                if (act->captureNumber != 0) ctx->records[act->captureNumber] = endedIteration(E, ctx);
                r = leaveGroup(E->pos, E->remaining, ctx, act);
            }
        }
    }
    if (r != 0) {
        act = E->act;
        ++act->minLeft;
        ++act->maxLeft;
        act->iterStart = E->iterStart;
        if (act->captureNumber != 0) ctx->records[act->captureNumber] = E->arrival;
    }
    return r;
}

}  // namespace

int32_t runGroupEntry(const uint8_t* pos, int32_t remaining, MatchContext* ctx) {
    EntryLevel E;
    E.undo = takeUndo(ctx);
    E.pos = pos;
    E.remaining = remaining;
    OZM_KEEP_IN_FRAME(&E);
    int32_t r = groupEntry(&E, ctx);
    return settleUndo(ctx, E.undo, r);
}

int32_t runGroupEnd(const uint8_t* pos, int32_t remaining, MatchContext* ctx) {
    EndLevel E;
    E.undo = takeUndo(ctx);
    E.pos = pos;
    E.remaining = remaining;
    OZM_KEEP_IN_FRAME(&E);
    int32_t r = groupEnd(&E, ctx);
    return settleUndo(ctx, E.undo, r);
}

int32_t runAtomicRepeat(const uint8_t* pos, int32_t remaining, MatchContext* ctx) {
    const LevelUndo undo = takeUndo(ctx);
    const int32_t open = ctx->nodeIndex;
    const RegExpNode& node = ctx->program[open];
    const int32_t end = open + node.w2 + 1;
    const RegExpNode& rep = ctx->program[end + 1];
    AtomicRun run{open, end, end + 2, ctx->options, rep.w1, rep.w2};
    int32_t r = rep.op == NodeRepeat ? atomicGreedy(pos, remaining, ctx, &run) : atomicLazy(pos, remaining, ctx, &run);
    return settleUndo(ctx, undo, r);
}

// An atomic group that is not repeated (RunNodes hands a repeated one to runAtomicRepeat): the
// body once, then what follows, as a greedy repetition {1,1} would run it (a level for the
// second round after a non-empty body, then the continuation).
int32_t runAtomic(const uint8_t* pos, int32_t remaining, MatchContext* ctx) {
    const int32_t open = ctx->nodeIndex;
    const RegExpNode& node = ctx->program[open];
    const int32_t end = open + node.w2 + 1;
    if (node.w2 < 0 || end >= ctx->nodeCount) return 1;
    const int32_t entryOptions = ctx->options;
    const int32_t before = ctx->records[0].length;
    int32_t r = runBody(pos, remaining, ctx, open, end, nullptr);
    ctx->options = entryOptions;
    if (r != 0) return 1;
    const int32_t taken = ctx->records[0].length - before;
    ctx->extraLevels = 0;
    if (taken > 0) {
        if (!enterLevel(ctx)) {
            ctx->records[0].length = before;
            return 1;
        }
        ctx->extraLevels = 1;
    }
    ctx->advance = taken;
    ctx->nodeIndex = end + 1;
    return ContinueHere;
}

int32_t runLookaround(const uint8_t* pos, int32_t remaining, MatchContext* ctx) {
    const int32_t open = ctx->nodeIndex;
    const RegExpNode& node = ctx->program[open];
    const int32_t end = open + node.w2 + 1;
    if (node.w2 < 0 || end >= ctx->nodeCount) return 1;
    const bool behind = node.op == NodeLookbehind || node.op == NodeNegLookbehind;
    const bool positive = node.op == NodeLookbehind || node.op == NodeLookahead;
    const int32_t entryOptions = ctx->options;
    const int32_t before = ctx->records[0].length;
    const uint8_t* from = pos;
    bool enough = true;
    if (behind) {
        // The body's fixed length counts characters: step back over that many, each the valid
        // UTF-8 sequence that ends there or a single byte, never reading at or past pos.
        int32_t count = node.w3;
        if (count < 0 || pos - ctx->subjectStart < count) enough = false;
        for (int32_t i = 0; enough && i < count; ++i) {
            if (from == ctx->subjectStart) enough = false;
            else from -= charBefore(ctx->subjectStart, from);
        }
    }
    bool matched = false;
    if (enough) {
        int32_t back = static_cast<int32_t>(pos - from);
        matched = runBody(from, remaining + back, ctx, open, end, behind ? pos : nullptr) == 0;
    }
    ctx->records[0].length = before;
    ctx->options = entryOptions;  // what the body switched on stays inside it
    if (matched != positive || ctx->stepLimit == 0) return 1;
    ctx->nodeIndex = end + 1;
    ctx->advance = 0;
    ctx->extraLevels = 0;
    return ContinueHere;
}

}  // namespace ozm
