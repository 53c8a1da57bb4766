// Searches that reach the full default depth (10000 levels) run on a thread with a 1 MiB stack,
// the default thread stack of the library's own platform. The stack is painted beforehand, so the
// test also reports how many bytes each level took. Sanitizers enlarge frames, so the test is
// skipped under them.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "match_program.h"

#if defined(__SANITIZE_ADDRESS__)
#define OZM_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define OZM_TEST_SANITIZED 1
#endif
#endif

using namespace ozm;
using ozmtest::Program;

namespace {

const int32_t Inf = RegExpUnbounded;
constexpr size_t kStackBytes = 1 << 20;

struct Job {
    std::vector<uint8_t> block;
    std::string subject;
    ozmStatus status;
    ozmRegExpFind find[2];
    int32_t count;
};

void* runJob(void* arg) {
    Job* job = static_cast<Job*>(arg);
    job->count = 2;
    job->status = ozmsRegExpFind_8u(reinterpret_cast<const uint8_t*>(job->subject.data()),
                                    static_cast<int32_t>(job->subject.size()),
                                    reinterpret_cast<ozmRegExpState*>(job->block.data()), job->find, &job->count);
    return nullptr;
}

// Runs the search on a 1 MiB thread stack; returns the bytes of stack it used.
size_t runOnSmallStack(Job& job) {
    void* stack = mmap(nullptr, kStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    EXPECT_NE(stack, MAP_FAILED);
    memset(stack, 0xCD, kStackBytes);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstack(&attr, stack, kStackBytes);
    pthread_t thread;
    EXPECT_EQ(pthread_create(&thread, &attr, runJob, &job), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    size_t untouched = 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(stack);
    while (untouched < kStackBytes && bytes[untouched] == 0xCD) ++untouched;
    munmap(stack, kStackBytes);
    return kStackBytes - untouched;
}

}  // namespace

TEST(MatchStack, FullDepthFitsInOneMebibyte) {
#ifdef OZM_TEST_SANITIZED
    GTEST_SKIP() << "sanitizers enlarge stack frames";
#else
    struct Case {
        const char* pattern;
        Program program;
        std::string subject;
        int32_t length;   // of the match
        int32_t records;  // the match delivers
        std::string deeper;  // one more iteration, which needs a level beyond the limit
    };
    std::vector<Case> cases = {
        {"(a)+", Program().records(2).open(NodeCapture, 1, 1).chr('a').close().rep(1, Inf), std::string(4999, 'a'), 4999, 2, std::string(5000, 'a')},
        {"(?:a|b)+c", Program().open(NodeGroup, 1).chr('a').alt(1).chr('b').close().rep(1, Inf).chr('c'),
         std::string(4998, 'a') + "c", 4999, 1, std::string(4999, 'a') + "c"},
        {"(?>a)+", Program().open(NodeAtomic, -1).chr('a').close().rep(1, Inf), std::string(9998, 'a'), 9998, 1, std::string(9999, 'a')},
        {"(?:(?=a)a)+", Program().open(NodeGroup, 1).open(NodeLookahead, -2).chr('a').close().chr('a').close().rep(1, Inf),
         std::string(3332, 'a'), 3332, 1, std::string(3333, 'a')},
        {"(?:(?>a)b)+", Program().open(NodeGroup, 1).open(NodeAtomic, -2).chr('a').close().chr('b').close().rep(1, Inf),
         [] {
             std::string s;
             for (int i = 0; i < 2499; ++i) s += "ab";
             return s;
         }(),
         4998, 1, [] {
             std::string s;
             for (int i = 0; i < 2500; ++i) s += "ab";
             return s;
         }()},
        {"(a)+?\\z", Program().records(2).open(NodeCapture, 1, 1).chr('a').close().lazy(1, Inf).assertion('z'),
         std::string(4999, 'a'), 4999, 2, std::string(5000, 'a')},
    };
    for (Case& c : cases) {
        Job job;
        job.block = c.program.block();
        job.subject = c.subject;
        size_t used = runOnSmallStack(job);
        EXPECT_EQ(job.status, ozmOk) << c.pattern;
        EXPECT_EQ(job.count, c.records) << c.pattern;
        EXPECT_EQ(job.find[0].matchLen, c.length) << c.pattern;
        printf("[ stack    ] %-12s %zu bytes, %.1f per level\n", c.pattern, used, used / 10000.0);
        // The search was at full depth: one more iteration needs a level beyond the limit.
        job.subject = c.deeper;
        runOnSmallStack(job);
        EXPECT_EQ(job.status, ozmErrMatchLimit) << c.pattern;
    }
#endif
}
