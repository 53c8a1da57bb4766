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
int32_t nextAlternative(const MatchContext* ctx, int32_t from, int32_t end, int32_t id) {
    for (int32_t i = from; i < end; ++i) {
        const RegExpNode& node = ctx->program[i];
        if (node.op == NodeAlt && node.w1 == id) return i;
        if (isGroupOpening(node.op) || node.op == NodeClass) i += node.w2 + (node.op == NodeClass ? 0 : 1);
    }
    return -1;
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
int32_t runBody(const uint8_t* pos, int32_t remaining, MatchContext* ctx, int32_t open, int32_t end,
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

// One iteration of a group: its alternatives in order, or the branch that the condition selects.
// The option word in force on entry is the group's own.
OZM_ALWAYS_INLINE int32_t runIteration(const uint8_t* pos, int32_t remaining, MatchContext* ctx,
                                       const GroupActivation* act) {
    const int32_t open = act->openIndex;
    if (ctx->program[open].op == NodeCondition) {
        int32_t branch = conditionBranch(pos, remaining, ctx, act);
        if (branch < 0) return 1;
        ctx->nodeIndex = branch;
        return RunNodes(pos, remaining, ctx);
    }
    int32_t start = open + 1;
    int32_t options = ctx->options;
    for (;;) {
        ctx->options = options;
        ctx->nodeIndex = start;
        if (RunNodes(pos, remaining, ctx) == 0) return 0;
        if (ctx->stepLimit == 0) return 1;
        int32_t alt = nextAlternative(ctx, start, act->endIndex, ctx->program[open].w1);
        if (alt < 0) return 1;
        start = alt + 1;
        options = ctx->program[alt].w2;
    }
}

// A repeated atomic group, greedy or not repeated: each iteration's body is matched once, in the
// first way it can be; the iterations are given back whole.
int32_t atomicGreedy(const uint8_t* pos, int32_t remaining, MatchContext* ctx, int32_t open, int32_t end,
                     int32_t next, int32_t min, int32_t max) {
    const int32_t entryOptions = ctx->options;
    if (max >= 1) {
        const int32_t before = ctx->records[0].length;
        int32_t r = runBody(pos, remaining, ctx, open, end, nullptr);
        ctx->options = entryOptions;
        if (r == 0) {
            int32_t taken = ctx->records[0].length - before;
            if (taken == 0) {
                // An empty iteration ends the repetition.
                ctx->nodeIndex = next;
                return RunNodes(pos, remaining, ctx);
            }
            r = 1;
            if (enterLevel(ctx)) {
                r = atomicGreedy(pos + taken, remaining - taken, ctx, open, end, next, min - 1, max - 1);
                ++ctx->budget;
            }
            if (r == 0) return 0;
            ctx->records[0].length = before;
            ctx->options = entryOptions;
        }
        if (min >= 1 || ctx->stepLimit == 0) return 1;
    }
    ctx->nodeIndex = next;
    return RunNodes(pos, remaining, ctx);
}

int32_t atomicLazy(const uint8_t* pos, int32_t remaining, MatchContext* ctx, int32_t open, int32_t end,
                   int32_t next, int32_t min, int32_t max) {
    const int32_t entryOptions = ctx->options;
    const int32_t before = ctx->records[0].length;
    for (;;) {
        if (min < 1) {
            ctx->nodeIndex = next;
            if (RunNodes(pos, remaining, ctx) == 0) return 0;
        }
        if (max < 1 || ctx->stepLimit == 0) break;
        const int32_t start = ctx->records[0].length;
        if (runBody(pos, remaining, ctx, open, end, nullptr) != 0) break;
        ctx->options = entryOptions;
        const int32_t taken = ctx->records[0].length - start;
        --min;
        --max;
        if (taken == 0) {
            ctx->nodeIndex = next;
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

}  // namespace

int32_t runGroupEntry(const uint8_t* pos, int32_t remaining, MatchContext* ctx) {
    const int32_t open = ctx->nodeIndex;
    const RegExpNode& node = ctx->program[open];
    const int32_t end = open + node.w2 + 1;
    if (node.w1 < 1 || node.w1 >= RegExpGroupSlots || node.w2 < 0 || end >= ctx->nodeCount) return 1;
    const RegExpNode* rep = nullptr;
    if (end + 1 < ctx->nodeCount && isRepeatNode(ctx->program[end + 1].op)) rep = &ctx->program[end + 1];
    GroupActivation act;
    act.openIndex = open;
    act.endIndex = end;
    act.nextIndex = end + (rep != nullptr ? 2 : 1);
    act.minLeft = rep != nullptr ? rep->w1 : 1;
    act.maxLeft = rep != nullptr ? rep->w2 : 1;
    act.lazy = rep != nullptr && rep->op == NodeRepeatLazy;
    if (act.maxLeft == 0) {
        ctx->nodeIndex = act.nextIndex;
        return RunNodes(pos, remaining, ctx);
    }
    const int32_t entryOptions = ctx->options;
    const int32_t cap = node.op == NodeCapture && node.w3 > 0 && node.w3 < ctx->recordCount ? node.w3 : 0;
    act.captureNumber = cap;
    const RegExpRecord saved = ctx->records[cap];
    const int32_t here = static_cast<int32_t>(pos - ctx->subjectStart);
    const RegExpRecord opened = {here, 0};
    if (cap != 0) ctx->records[cap] = opened;
    if (node.op == NodeOptionGroup) ctx->options = node.w3;
    act.openOptions = ctx->options;
    act.iterStart = here;
    GroupActivation* outer = activeGroup(ctx, node.w1);
    setActiveGroup(ctx, node.w1, &act);
    int32_t r = 1;
    if (act.lazy && act.minLeft == 0) {
        // Lazy: zero iterations first.
        if (cap != 0) ctx->records[cap] = saved;
        r = leaveGroup(pos, remaining, ctx, &act);
        if (cap != 0 && r != 0) ctx->records[cap] = opened;
        ctx->options = act.openOptions;
    }
    if (r != 0 && ctx->stepLimit != 0) {
        r = runIteration(pos, remaining, ctx, &act);
        if (r != 0 && ctx->stepLimit != 0) {
            if (cap != 0) ctx->records[cap] = saved;
            if (act.minLeft < 1 && !act.lazy) r = leaveGroup(pos, remaining, ctx, &act);
        }
    }
    setActiveGroup(ctx, node.w1, outer);
    if (r != 0) {
        if (cap != 0) ctx->records[cap] = saved;
        ctx->options = entryOptions;
    }
    return r;
}

int32_t runGroupEnd(const uint8_t* pos, int32_t remaining, MatchContext* ctx, int32_t id) {
    GroupActivation* act = activeGroup(ctx, id);
    if (act == nullptr || ctx->nodeIndex != act->endIndex) return 1;
    const int32_t arrivalOptions = ctx->options;
    const int32_t here = static_cast<int32_t>(pos - ctx->subjectStart);
    const int32_t iterStart = act->iterStart;
    const int32_t cap = act->captureNumber;
    const RegExpRecord arrival = ctx->records[cap];
    const RegExpRecord iteration = {iterStart, here - iterStart};
    if (cap != 0) ctx->records[cap] = iteration;  // a repeated capture holds its last iteration
    --act->minLeft;  // this iteration counts; undone below when everything after it fails
    --act->maxLeft;
    int32_t r = 1;
    if (here == iterStart || (act->maxLeft < 1 && !act->lazy)) {
        // An empty iteration ends the repetition, which keeps patterns like (a*)* finite.
        r = leaveGroup(pos, remaining, ctx, act);
    } else {
        if (act->lazy && act->minLeft < 1) r = leaveGroup(pos, remaining, ctx, act);
        if (r != 0 && act->maxLeft >= 1 && ctx->stepLimit != 0) {
            act->iterStart = here;
            ctx->options = act->openOptions;
            r = runIteration(pos, remaining, ctx, act);
            act->iterStart = iterStart;
            if (r != 0 && act->minLeft < 1 && !act->lazy && ctx->stepLimit != 0) {
                if (cap != 0) ctx->records[cap] = iteration;
                r = leaveGroup(pos, remaining, ctx, act);
            }
        }
    }
    if (r != 0) {
        ++act->minLeft;
        ++act->maxLeft;
        act->iterStart = iterStart;
        if (cap != 0) ctx->records[cap] = arrival;
        ctx->options = arrivalOptions;
    }
    return r;
}

int32_t runAtomic(const uint8_t* pos, int32_t remaining, MatchContext* ctx) {
    const int32_t open = ctx->nodeIndex;
    const RegExpNode& node = ctx->program[open];
    const int32_t end = open + node.w2 + 1;
    if (node.w2 < 0 || end >= ctx->nodeCount) return 1;
    const RegExpNode* rep = nullptr;
    if (end + 1 < ctx->nodeCount && isRepeatNode(ctx->program[end + 1].op)) rep = &ctx->program[end + 1];
    const int32_t next = end + (rep != nullptr ? 2 : 1);
    if (rep == nullptr) {
        // Not repeated: the body once, then what follows, as a greedy repetition {1,1} would run
        // it (a level for the second round after a non-empty body, then the continuation).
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
        ctx->nodeIndex = next;
        return ContinueHere;
    }
    if (rep->op == NodeRepeat) return atomicGreedy(pos, remaining, ctx, open, end, next, rep->w1, rep->w2);
    return atomicLazy(pos, remaining, ctx, open, end, next, rep->w1, rep->w2);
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
