// Searches that reach the full default depth (10000 levels) run on a thread with a 1 MiB stack,
// the default thread stack of the library's own platform, with an eighth of it to spare. The
// stack is painted beforehand, so the test also reports how many bytes each level took. Every
// kind of level is covered: each group kind repeated, and chains of repeated single items, whose
// levels are nested repetitions rather than iterations of one. Sanitizers enlarge frames, so the
// test is skipped under them.
#include <gtest/gtest.h>

#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

#include "match_program.h"
#include "painted_stack.h"

#if defined(__SANITIZE_ADDRESS__)
#define OZM_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define OZM_TEST_SANITIZED 1
#endif
#endif
// The frames of an unoptimized build (the debug preset) are not the ones the library ships.
#if defined(__GNUC__) && !defined(__OPTIMIZE__)
#define OZM_TEST_UNOPTIMIZED 1
#endif

using namespace ozm;
using ozmtest::Program;

// The helpers below go unused where the test is skipped.
namespace {

const int32_t Inf = RegExpUnbounded;
constexpr size_t kStackBytes = 1 << 20;
constexpr size_t kAllowedBytes = kStackBytes / 8 * 7;

struct Job {
    const std::vector<uint8_t>* block;
    std::string subject;
    ozmStatus status;
    ozmRegExpFind find[2];
    int32_t count;
};

void runJob(void* arg) {
    Job* job = static_cast<Job*>(arg);
    std::vector<uint8_t> block = *job->block;  // a search writes its working regions
    job->count = 2;
    job->status = ozmsRegExpFind_8u(reinterpret_cast<const uint8_t*>(job->subject.data()),
                                    static_cast<int32_t>(job->subject.size()),
                                    reinterpret_cast<ozmRegExpState*>(block.data()), job->find, &job->count);
}

struct Case {
    const char* pattern;
    std::function<Program(int32_t n)> program;  // for n units
    std::string unit;    // the subject is n units and the suffix, matched whole
    std::string suffix;
};

// A chain of n repeated items: each item opens one more level, whatever the subject.
[[maybe_unused]] std::function<Program(int32_t)> chain(std::function<void(Program&)> item, bool toEnd = false) {
    return [item, toEnd](int32_t n) {
        Program p;
        for (int32_t i = 0; i < n; ++i) item(p);
        if (toEnd) p.assertion('z');
        return p;
    };
}

[[maybe_unused]] std::function<Program(int32_t)> fixed(Program p) {
    return [p](int32_t) { return p; };
}

std::string subjectOf(const Case& c, int32_t n) {
    std::string s;
    for (int32_t i = 0; i < n; ++i) s += c.unit;
    return s + c.suffix;
}

// Runs the search on n units with the stack given; false when the thread did not finish.
[[maybe_unused]] bool runCase(const Case& c, int32_t n, size_t stackBytes, Job* job, size_t* used) {
    const std::vector<uint8_t> block = c.program(n).block();
    job->block = &block;
    job->subject = subjectOf(c, n);
    return ozmtest::runOnPaintedStack(stackBytes, runJob, job, used);
}

}  // namespace

TEST(MatchStack, FullDepthFitsInOneMebibyte) {
#if defined(OZM_TEST_SANITIZED)
    GTEST_SKIP() << "sanitizers enlarge stack frames";
#elif defined(OZM_TEST_UNOPTIMIZED)
    GTEST_SKIP() << "an unoptimized build has larger stack frames";
#else
    std::vector<Case> cases = {
        {"(a)+", fixed(Program().records(2).open(NodeCapture, 1, 1).chr('a').close().rep(1, Inf)), "a", ""},
        {"(a)+?\\z", fixed(Program().records(2).open(NodeCapture, 1, 1).chr('a').close().lazy(1, Inf).assertion('z')),
         "a", ""},
        {"(?:a|b)+c", fixed(Program().open(NodeGroup, 1).chr('a').alt(1).chr('b').close().rep(1, Inf).chr('c')), "a", "c"},
        {"(?i:a)+", fixed(Program().open(NodeOptionGroup, 1, RegExpIgnoreCase).chr('a').close().rep(1, Inf)), "A", ""},
        {"(?(9)a|b)+",
         fixed(Program().open(NodeCondition, 1).node(NodeBackref, 9).chr('a').alt(1).chr('b').close().rep(1, Inf)), "b",
         ""},
        {"(?>a)+", fixed(Program().open(NodeAtomic, -1).chr('a').close().rep(1, Inf)), "a", ""},
        {"(?:(?>a)b)+",
         fixed(Program().open(NodeGroup, 1).open(NodeAtomic, -2).chr('a').close().chr('b').close().rep(1, Inf)), "ab", ""},
        {"(?:(?=a)a)+",
         fixed(Program().open(NodeGroup, 1).open(NodeLookahead, -2).chr('a').close().chr('a').close().rep(1, Inf)), "a",
         ""},
        {"(?:(?!b)a)+",
         fixed(Program().open(NodeGroup, 1).open(NodeNegLookahead, -2).chr('b').close().chr('a').close().rep(1, Inf)),
         "a", ""},
        {"(?:a(?<=a))+",
         fixed(Program().open(NodeGroup, 1).chr('a').open(NodeLookbehind, -2, 1).chr('a').close().close().rep(1, Inf)),
         "a", ""},
        {"(?:a(?<!b))+",
         fixed(Program().open(NodeGroup, 1).chr('a').open(NodeNegLookbehind, -2, 1).chr('b').close().close().rep(1, Inf)),
         "a", ""},
        {"a?a?a?...", chain([](Program& p) { p.chr('a').rep(0, 1); }), "a", ""},
        {"a+?a+?...\\z", chain([](Program& p) { p.chr('a').lazy(1, Inf); }, true), "a", ""},
        {"[ab]?[ab]?...", chain([](Program& p) { p.node(NodeClass, 0, 2).chr('a').chr('b').rep(0, 1); }), "b", ""},
        {"\\w?\\w?...", chain([](Program& p) { p.type('w').rep(0, 1); }), "x", ""},
        {"(?:a)?(?:a)?...", chain([](Program& p) { p.open(NodeGroup, 1).chr('a').close().rep(0, 1); }), "a", ""},
    };
    for (const Case& c : cases) {
        Job job;
        size_t used = 0;
        // The most units that stay within the levels allowed, found on a stack with room to spare.
        int32_t lo = 0, hi = 10000;
        while (lo < hi) {
            int32_t mid = (lo + hi + 1) / 2;
            ASSERT_TRUE(runCase(c, mid, 8 * kStackBytes, &job, &used)) << c.pattern;
            if (job.status == ozmOk) lo = mid; else hi = mid - 1;
        }
        ASSERT_GT(lo, 1000) << c.pattern;
        ASSERT_TRUE(runCase(c, lo + 1, 8 * kStackBytes, &job, &used)) << c.pattern;
        EXPECT_EQ(job.status, ozmErrMatchLimit) << c.pattern;
        ASSERT_TRUE(runCase(c, lo, kStackBytes, &job, &used)) << c.pattern << ": the stack overflowed";
        EXPECT_EQ(job.status, ozmOk) << c.pattern;
        EXPECT_GE(job.count, 1) << c.pattern;
        EXPECT_EQ(job.find[0].matchLen, static_cast<int32_t>(subjectOf(c, lo).size())) << c.pattern;
        EXPECT_LE(used, kAllowedBytes) << c.pattern;
        printf("[ stack    ] %-16s %6d units %7zu bytes, %.1f per level\n", c.pattern, lo, used, used / 10000.0);
        fflush(stdout);
    }
#endif
}
