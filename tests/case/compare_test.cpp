// Compare and Equal: checks, worked values, and every difference position of lengths 1 to 160 at
// every alignment pair of the two strings (and of longer lengths at a few pairs, past the widest
// kernel's unrolled steps), against the unit-by-unit definition, at every kernel level.
#include <gtest/gtest.h>

#include <string.h>

#include "case/compare.h"
#include "frame/units.h"
#include "guarded.h"
#include "ozmbq.h"
#include "placement.h"
#include "rng.h"
#include "test_core.h"

// Passes one bad argument at a time, or two at once, and checks which status wins. The result
// variable starts at 77, a value no call here would produce by accident, and is checked once at
// the end, so a failing call that still stored a result would show.
TEST(Compare, ArgumentChecksWriteNothing) {
    uint8_t a[2] = {1, 2};
    uint16_t w[2] = {1, 2};
    int32_t r = 77;
    // A null pointer together with a negative length reports the null pointer: the pointer check
    // comes before the length check.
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
    // Far negative lengths and negative multiples of 16. The low four bits of each are zero, so
    // code that masked or counted blocks before testing the sign would see no remainder here.
    for (int32_t len : {INT32_MIN, INT32_MIN + 16, -32, -64}) {
        EXPECT_EQ(ozmsCompare_8u(a, a, len, &r), ozmErrLength) << len;
        EXPECT_EQ(ozmsEqual_8u(a, a, len, &r), ozmErrLength) << len;
        EXPECT_EQ(ozmsCompare_16u(w, w, len, &r), ozmErrLength) << len;
        EXPECT_EQ(ozmsEqual_16u(w, w, len, &r), ozmErrLength) << len;
    }
    EXPECT_EQ(r, 77);
}

// Compare yields the first unequal pair's difference, taken as unsigned units and widened to 32
// bits; Equal yields 1 or 0.
TEST(Compare, WorkedValues) {
    const uint8_t x01[1] = {0x01}, xff[1] = {0xFF};
    const uint16_t w0[1] = {0x0000}, wf[1] = {0xFFFF};
    int32_t r = 7;
    // Zero length succeeds even though the first bytes differ. r starts at 7, so reading 0 and
    // then 1 proves that both calls stored a result.
    EXPECT_EQ(ozmsCompare_8u(x01, xff, 0, &r), ozmOk);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(ozmsEqual_8u(x01, xff, 0, &r), ozmOk);
    EXPECT_EQ(r, 1);
    ozmsCompare_8u(x01, xff, 1, &r);
    // 0x01 - 0xFF is 1 - 255 = -254. Signed bytes would give 1 - (-1) = 2, with the wrong sign.
    EXPECT_EQ(r, -254);
    ozmsCompare_16u(w0, wf, 1, &r);
    // The full 16-bit span needs a 32-bit result: -65535 cut to 16 bits would become 1.
    EXPECT_EQ(r, -65535);
    ozmsCompare_16u(wf, w0, 1, &r);
    EXPECT_EQ(r, 65535);
    ozmsCompare_8u(reinterpret_cast<const uint8_t*>("ab"), reinterpret_cast<const uint8_t*>("ba"), 2, &r);
    // 'a' - 'b' is -1, and the second pair, which would give +1, is not reached. Comparing the two
    // bytes as one little-endian word would order them the other way: 0x6261 is above 0x6162.
    EXPECT_EQ(r, -1);
}

// Fills both strings with the same random units, checks that they compare equal, then changes one
// position at a time and restores it. It returns void because the ASSERT macros leave the function
// on failure; a failure therefore ends this sweep but not the caller's next one.
template <typename Unit>
void sweepDifferences(ozmStatus(OZM_STDCALL* compare)(const Unit*, const Unit*, int32_t, int32_t*),
                      ozmStatus(OZM_STDCALL* equal)(const Unit*, const Unit*, int32_t, int32_t*), int32_t minLen,
                      int32_t maxLen, std::initializer_list<unsigned> aligns) {
    ozmtest::GuardedRegion ra(4096), rb(4096);
    ozmtest::Rng rng;
    for (int32_t len = minLen; len <= maxLen; ++len) {
        for (unsigned aa : aligns) {
            for (unsigned ab : aligns) {
                Unit* a = casetest::nearEnd<Unit>(ra, len, aa);
                Unit* b = casetest::nearEnd<Unit>(rb, len, ab);
                for (int32_t i = 0; i < len; ++i) {
                    Unit u = static_cast<Unit>(rng.next());
                    // Units go through storeUnit and loadUnit rather than plain dereferences,
                    // since the alignments include odd addresses for 16-bit units.
                    ozm::storeUnit(a + i, u);
                    ozm::storeUnit(b + i, u);
                }
                // Neither 0 nor 1, so a call that returned success without storing its result
                // would be caught.
                int32_t r = 99;
                ASSERT_EQ(compare(a, b, len, &r), ozmOk);
                ASSERT_EQ(r, 0);
                ASSERT_EQ(equal(a, b, len, &r), ozmOk);
                ASSERT_EQ(r, 1);
                for (int32_t pos = 0; pos < len; ++pos) {
                    Unit keep = ozm::loadUnit(b + pos);
                    // A difference at pos, and one later that must not decide the result.
                    Unit changed = static_cast<Unit>(keep + 1 + rng.range(0, 0xFFFE) % Unit(~Unit(0)));
                    // The amount added to keep is 1 plus a remainder of at most 254 for bytes
                    // (65534 for 16-bit units), so it is never a multiple of the unit's range and
                    // changed always differs from keep. For a byte of 200 and a remainder of 254,
                    // 200 + 255 wraps to 199.
                    ozm::storeUnit(b + pos, changed);
                    // At the last position there is no later unit; the 0 is then neither stored
                    // nor compared.
                    Unit later = len > pos + 1 ? ozm::loadUnit(b + len - 1) : 0;
                    // XOR with a nonzero constant always yields another value, so the last units
                    // now differ too. At pos = len - 2 this second difference directly follows the
                    // first.
                    if (len > pos + 1) ozm::storeUnit(b + len - 1, static_cast<Unit>(later ^ 0x5A));
                    // keep is also the unit of a at pos, as the strings were equal, so this is
                    // a[pos] - b[pos]. Widening first keeps the sign; it cannot be 0.
                    int32_t expect = static_cast<int32_t>(keep) - static_cast<int32_t>(changed);
                    compare(a, b, len, &r);
                    ASSERT_EQ(r, expect) << "len " << len << " pos " << pos << " align " << aa << "/" << ab;
                    // r still holds the nonzero difference from the compare, so the 0 expected
                    // next must have been stored by this call.
                    equal(a, b, len, &r);
                    ASSERT_EQ(r, 0) << "len " << len << " pos " << pos;
                    // Both changes are undone before the next position. A difference left at pos
                    // would decide the results of all later positions.
                    ozm::storeUnit(b + pos, keep);
                    if (len > pos + 1) ozm::storeUnit(b + len - 1, later);
                }
            }
        }
    }
}

// The braces initialize this list directly, so their backing array lives as long as the list does.
// A list assigned from a temporary would dangle.
const std::initializer_list<unsigned> kEveryAlignment = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Lengths up to 160 run at all 256 pairs of alignments, which is about 3.3 million changed
// positions per level. The longer lengths use only the four pairs of 0 and 7 to keep the time
// bounded.
TEST(Compare, EveryDifferencePosition_8u) {
    ozmtest::forEachLevel([](int32_t) {
        sweepDifferences<uint8_t>(ozmsCompare_8u, ozmsEqual_8u, 1, 160, kEveryAlignment);
        sweepDifferences<uint8_t>(ozmsCompare_8u, ozmsEqual_8u, 161, 600, {0, 7});
    });
}
// Every byte alignment, odd ones included.
TEST(Compare, EveryDifferencePosition_16u) {
    // The longer sweep stops at 300 units, which is the same 600 bytes as the byte version
    // reaches. Alignment 9 puts one or both strings at an odd address.
    ozmtest::forEachLevel([](int32_t) {
        sweepDifferences<uint16_t>(ozmsCompare_16u, ozmsEqual_16u, 1, 160, kEveryAlignment);
        sweepDifferences<uint16_t>(ozmsCompare_16u, ozmsEqual_16u, 161, 300, {0, 9});
    });
}

// Checks against the scalar functions of the library, at lengths up to 3000 that the position
// sweep does not reach.
TEST(Compare, RandomLongAgainstScalar) {
    ozmtest::forEachLevel([](int32_t) {
        ozmtest::Rng rng;
        for (int trial = 0; trial < 200; ++trial) {
            int32_t len = static_cast<int32_t>(rng.range(0, 3000));
            auto a = rng.units<uint16_t>(len, 3);
            auto b = a;
            // At most two units are overwritten, and the new value may equal the old one, so equal
            // strings can occur as well as early and late differences. The len > 0 test avoids
            // asking for a position in an empty string.
            for (int k = 0; k < 2 && len > 0; ++k) b[rng.range(0, len - 1)] = static_cast<uint16_t>(rng.range(0, 3));
            int32_t r;
            ozmsCompare_16u(a.data(), b.data(), len, &r);
            EXPECT_EQ(r, ozm::compare_16u_scalar(a.data(), b.data(), len));
            ozmsEqual_16u(a.data(), b.data(), len, &r);
            EXPECT_EQ(r, ozm::equal_16u_scalar(a.data(), b.data(), len));
            // The same strings narrowed to bytes. The expected values are computed anew from the
            // narrowed data, so units that lose their high bits do no harm.
            std::vector<uint8_t> a8(a.begin(), a.end()), b8(b.begin(), b.end());
            ozmsCompare_8u(a8.data(), b8.data(), len, &r);
            EXPECT_EQ(r, ozm::compare_8u_scalar(a8.data(), b8.data(), len));
            ozmsEqual_8u(a8.data(), b8.data(), len, &r);
            EXPECT_EQ(r, ozm::equal_8u_scalar(a8.data(), b8.data(), len));
        }
    });
}

// Each export of the family asks the kernel level once per call, after its checks (builds without
// the wider kernels never ask), and never asks the processor-feature question. Compare, Equal and
// the Latin byte case-insensitive compare ask only above 64 bytes: shorter inputs are compared
// inline at every level.
TEST(Compare, LevelAskedOncePerCallAfterTheChecks) {
    // All zeros and compared with themselves: no early difference ends a comparison, and the
    // in-place conversions below leave the buffers unchanged between lengths.
    uint8_t b[100] = {};
    uint16_t w[100] = {};
    int32_t r;
    const int wide = OZM_WIDE ? 1 : 0;
    // The values sit on both sides of the two thresholds: 64 bytes is 64 byte units but only 32
    // units of 16 bits.
    for (int32_t len : {0, 1, 32, 33, 64, 65, 99}) {
        ozmtest::resetCoreCalls();
        ozmsCompare_8u(b, b, len, &r);
        ozmsEqual_8u(b, b, len, &r);
        ozmsCompare_16u(w, w, len, &r);
        ozmsEqual_16u(w, w, len, &r);
        // Each 2 stands for Compare and Equal of one width. At 64 only the 16-bit pair asks,
        // giving 2; at 65 both pairs ask, giving 4.
        const int compareAsks = (len > 64 ? 2 : 0) + (len > 32 ? 2 : 0);
        EXPECT_EQ(ozmtest::coreCalls().levelQueries, compareAsks * wide) << "len " << len;
        ozmtest::resetCoreCalls();
        ozmsCompareIgnoreCaseLatin_8u(b, b, len, &r);
        ozmsCompareIgnoreCaseLatin_16u(w, w, len, &r);
        ozmsCompareIgnoreCase_16u(w, w, len, &r);
        ozmsLowercaseLatin_8u(b, b, len);
        ozmsUppercaseLatin_8u_I(b, len);
        ozmsLowercaseLatin_16u_I(w, len);
        ozmsUppercaseLatin_16u(w, w, len);
        ozmsLowercase_16u(w, w, len);
        ozmsUppercase_16u_I(w, len);
        // Nine calls, of which only the Latin byte compare has a threshold. The other eight ask at
        // every length, 0 included.
        EXPECT_EQ(ozmtest::coreCalls().levelQueries, (len > 64 ? 9 : 8) * wide) << "len " << len;
        EXPECT_EQ(ozmtest::coreCalls().featureQueries, 0);
    }
    ozmtest::resetCoreCalls();
    EXPECT_EQ(ozmsCompare_8u(b, b, -1, &r), ozmErrLength);
    // 100 units is above the 32-unit threshold, so asking for the level before the null check
    // would raise the count tested below.
    EXPECT_EQ(ozmsEqual_16u(w, w, 100, nullptr), ozmErrNullPtr);
    EXPECT_EQ(ozmsCompareIgnoreCase_16u(w, nullptr, 1, &r), ozmErrNullPtr);
    EXPECT_EQ(ozmsLowercase_16u(w, w, -1), ozmErrLength);
    EXPECT_EQ(ozmsUppercaseLatin_8u(nullptr, b, 1), ozmErrNullPtr);
    EXPECT_EQ(ozmtest::coreCalls().levelQueries, 0);
}
