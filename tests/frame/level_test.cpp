// The kernel level: OZMBQ_LEVEL's cap, and the test core's forced answer.
#include <gtest/gtest.h>

#include "core/cpu_info.h"
#include "frame/core.h"
#include "test_core.h"

namespace {

TEST(KernelLevel, CapNamesLowerTheWidestOnly) {
    struct Case {
        int32_t widest;
        const char* cap;
        int32_t want;
    };
    const Case cases[] = {
        {2, nullptr, 2}, {2, "sse2", 0}, {2, "avx2", 1}, {2, "avx512", 2},
        {1, "avx512", 1}, {1, "sse2", 0}, {0, "avx2", 0}, {0, "avx512", 0},
        // "avx512" keeps the level with VBMI and VBMI2 where the processor has it.
        {3, nullptr, 3}, {3, "avx512", 3}, {3, "avx2", 1}, {3, "sse2", 0}, {3, "avx512vbmi", 3},
        // Anything but the three names is ignored, the widest level kept.
        {2, "", 2}, {2, "AVX2", 2}, {2, "avx2 ", 2}, {2, "avx", 2}, {1, "0", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ozm::core::cappedLevel(c.widest, c.cap), c.want) << c.widest << " " << (c.cap ? c.cap : "(null)");
    }
}

#if defined(__x86_64__) && !defined(_WIN32)
// The widest level agrees with the compiler's own processor query (which checks the enabled
// register state too): VBMI and VBMI2 make level 3 only on top of level 2.
TEST(KernelLevel, WidestAgreesWithTheCompilersQuery) {
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                        __builtin_cpu_supports("avx512vl");
    const bool vbmi = avx512 && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2");
    EXPECT_EQ(ozm::core::cpuWidestLevel(), vbmi ? 3 : avx512 ? 2 : avx2 ? 1 : 0);
}
#endif

TEST(KernelLevel, WithinTheProcessorsAndForcedByTheTestCore) {
    const int32_t real = ozmtest::realLevel();
    EXPECT_GE(real, 0);
    EXPECT_LE(real, ozm::core::cpuWidestLevel());
    ozmtest::resetCoreCalls();
    EXPECT_EQ(ownGetLevel(), real);
    {
        ozmtest::CoreOverride core;
        core.level(0);
        EXPECT_EQ(ownGetLevel(), 0);
    }
    EXPECT_EQ(ownGetLevel(), real);
    EXPECT_EQ(ozmtest::coreCalls().levelQueries, 3);
    int32_t next = 0;
    ozmtest::forEachLevel([&](int32_t level) {
        EXPECT_EQ(level, next++);
        EXPECT_EQ(ownGetLevel(), level);
    });
    EXPECT_EQ(next, real + 1);
    EXPECT_EQ(ownGetLevel(), real);
#if !OZM_WIDE
    // Builds without the wider kernels never ask.
    ozmtest::resetCoreCalls();
    EXPECT_EQ(ozm::ownLevel(), ozm::kLevel128);
    EXPECT_EQ(ozmtest::coreCalls().levelQueries, 0);
#endif
}

}  // namespace
