// Single-unit search: checks, results against a naive scan on guard-page buffers.
#include <gtest/gtest.h>

#include "guarded.h"
#include "ozmbq.h"
#include "rng.h"
#include "search/find_char.h"

TEST(FindC, ArgumentChecks) {
    uint8_t b[4] = {1, 2, 3, 0};
    int32_t index = 77;
    EXPECT_EQ(ozmsFindC_8u(nullptr, -1, 1, &index), ozmErrNullPtr);
    EXPECT_EQ(ozmsFindC_8u(b, 3, 1, nullptr), ozmErrNullPtr);
    EXPECT_EQ(ozmsFindC_8u(b, -1, 1, &index), ozmErrLength);
    EXPECT_EQ(index, 77);
    EXPECT_EQ(ozmsFindC_Z_8u(b, 0, nullptr), ozmErrNullPtr);
    EXPECT_EQ(ozmsFindC_Z_8u(b, 0, &index), ozmOk);
    EXPECT_EQ(index, 3);
}

TEST(FindC, SweepAgainstScalarOnGuardedBuffers) {
    ozmtest::GuardedRegion region(4096);
    ozmtest::Rng rng;
    for (int32_t len = 0; len <= 200; ++len) {
        uint8_t* p = region.atEnd<uint8_t>(len);
        for (int32_t i = 0; i < len; ++i) p[i] = static_cast<uint8_t>(rng.range(0, 7));
        for (uint8_t ch = 0; ch < 9; ++ch) {
            int32_t fwd = -2, rev = -2;
            ASSERT_EQ(ozmsFindC_8u(p, len, ch, &fwd), ozmOk);
            ASSERT_EQ(ozmsFindRevC_8u(p, len, ch, &rev), ozmOk);
            EXPECT_EQ(fwd, ozm::findC_8u_scalar(p, len, ch));
            EXPECT_EQ(rev, ozm::findRevC_8u_scalar(p, len, ch));
        }
    }
}
