// Compare and Equal: checks, worked values, and every difference position of lengths 1 to 160 at
// every alignment pair of the two strings, against the unit-by-unit definition.
#include <gtest/gtest.h>

#include <string.h>

#include "case/compare.h"
#include "frame/units.h"
#include "guarded.h"
#include "ozmbq.h"
#include "placement.h"
#include "rng.h"

TEST(Compare, ArgumentChecksWriteNothing) {
    uint8_t a[2] = {1, 2};
    uint16_t w[2] = {1, 2};
    int32_t r = 77;
    EXPECT_EQ(ozmsCompare_8u(nullptr, a, -1, &r), ozmErrNullPtr);
    EXPECT_EQ(ozmsCompare_8u(a, nullptr, 2, &r), ozmErrNullPtr);
    EXPECT_EQ(ozmsCompare_8u(a, a, 2, nullptr), ozmErrNullPtr);
    EXPECT_EQ(ozmsCompare_8u(a, a, -1, &r), ozmErrLength);
    EXPECT_EQ(ozmsEqual_8u(nullptr, a, 2, &r), ozmErrNullPtr);
    EXPECT_EQ(ozmsEqual_8u(a, a, -5, &r), ozmErrLength);
    EXPECT_EQ(ozmsCompare_16u(w, nullptr, -1, &r), ozmErrNullPtr);
    EXPECT_EQ(ozmsCompare_16u(w, w, -1, &r), ozmErrLength);
    EXPECT_EQ(ozmsEqual_16u(w, w, 2, nullptr), ozmErrNullPtr);
    EXPECT_EQ(ozmsEqual_16u(w, w, -1, &r), ozmErrLength);
    EXPECT_EQ(r, 77);
}

TEST(Compare, WorkedValues) {
    const uint8_t x01[1] = {0x01}, xff[1] = {0xFF};
    const uint16_t w0[1] = {0x0000}, wf[1] = {0xFFFF};
    int32_t r = 7;
    EXPECT_EQ(ozmsCompare_8u(x01, xff, 0, &r), ozmOk);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(ozmsEqual_8u(x01, xff, 0, &r), ozmOk);
    EXPECT_EQ(r, 1);
    ozmsCompare_8u(x01, xff, 1, &r);
    EXPECT_EQ(r, -254);
    ozmsCompare_16u(w0, wf, 1, &r);
    EXPECT_EQ(r, -65535);
    ozmsCompare_16u(wf, w0, 1, &r);
    EXPECT_EQ(r, 65535);
    ozmsCompare_8u(reinterpret_cast<const uint8_t*>("ab"), reinterpret_cast<const uint8_t*>("ba"), 2, &r);
    EXPECT_EQ(r, -1);
}

template <typename Unit>
void sweepDifferences(ozmStatus(OZM_STDCALL* compare)(const Unit*, const Unit*, int32_t, int32_t*),
                      ozmStatus(OZM_STDCALL* equal)(const Unit*, const Unit*, int32_t, int32_t*), unsigned alignStep) {
    ozmtest::GuardedRegion ra(4096), rb(4096);
    ozmtest::Rng rng;
    for (int32_t len = 1; len <= 160; ++len) {
        for (unsigned aa = 0; aa < 16; aa += alignStep) {
            for (unsigned ab = 0; ab < 16; ab += alignStep) {
                Unit* a = casetest::nearEnd<Unit>(ra, len, aa);
                Unit* b = casetest::nearEnd<Unit>(rb, len, ab);
                for (int32_t i = 0; i < len; ++i) {
                    Unit u = static_cast<Unit>(rng.next());
                    ozm::storeUnit(a + i, u);
                    ozm::storeUnit(b + i, u);
                }
                int32_t r = 99;
                ASSERT_EQ(compare(a, b, len, &r), ozmOk);
                ASSERT_EQ(r, 0);
                ASSERT_EQ(equal(a, b, len, &r), ozmOk);
                ASSERT_EQ(r, 1);
                for (int32_t pos = 0; pos < len; ++pos) {
                    Unit keep = ozm::loadUnit(b + pos);
                    // A difference at pos, and one later that must not decide the result.
                    Unit changed = static_cast<Unit>(keep + 1 + rng.range(0, 0xFFFE) % Unit(~Unit(0)));
                    ozm::storeUnit(b + pos, changed);
                    Unit later = len > pos + 1 ? ozm::loadUnit(b + len - 1) : 0;
                    if (len > pos + 1) ozm::storeUnit(b + len - 1, static_cast<Unit>(later ^ 0x5A));
                    int32_t expect = static_cast<int32_t>(keep) - static_cast<int32_t>(changed);
                    compare(a, b, len, &r);
                    ASSERT_EQ(r, expect) << "len " << len << " pos " << pos << " align " << aa << "/" << ab;
                    equal(a, b, len, &r);
                    ASSERT_EQ(r, 0) << "len " << len << " pos " << pos;
                    ozm::storeUnit(b + pos, keep);
                    if (len > pos + 1) ozm::storeUnit(b + len - 1, later);
                }
            }
        }
    }
}

TEST(Compare, EveryDifferencePosition_8u) { sweepDifferences<uint8_t>(ozmsCompare_8u, ozmsEqual_8u, 1); }
// Every byte alignment, odd ones included.
TEST(Compare, EveryDifferencePosition_16u) { sweepDifferences<uint16_t>(ozmsCompare_16u, ozmsEqual_16u, 1); }

TEST(Compare, RandomLongAgainstScalar) {
    ozmtest::Rng rng;
    for (int trial = 0; trial < 200; ++trial) {
        int32_t len = static_cast<int32_t>(rng.range(0, 3000));
        auto a = rng.units<uint16_t>(len, 3);
        auto b = a;
        for (int k = 0; k < 2 && len > 0; ++k) b[rng.range(0, len - 1)] = static_cast<uint16_t>(rng.range(0, 3));
        int32_t r;
        ozmsCompare_16u(a.data(), b.data(), len, &r);
        EXPECT_EQ(r, ozm::compare_16u_scalar(a.data(), b.data(), len));
        std::vector<uint8_t> a8(a.begin(), a.end()), b8(b.begin(), b.end());
        ozmsCompare_8u(a8.data(), b8.data(), len, &r);
        EXPECT_EQ(r, ozm::compare_8u_scalar(a8.data(), b8.data(), len));
        ozmsEqual_8u(a8.data(), b8.data(), len, &r);
        EXPECT_EQ(r, ozm::equal_8u_scalar(a8.data(), b8.data(), len));
    }
}
