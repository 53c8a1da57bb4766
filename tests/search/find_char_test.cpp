// Single-unit search: checks, results against a naive scan on guard-page buffers, at every
// kernel level the machine has.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string.h>

#include <vector>

#include "guarded.h"
#include "ozmbq.h"
#include "rng.h"
#include "search/find_char.h"
#include "test_core.h"

namespace {

struct Found {
    int32_t fwd, rev;
};

// The exports, and the kernels of the level the test core grants called directly (the exports
// search strings of at most 64 bytes inline, the kernels serve internal callers at any length):
// both must give the same result.
Found findBoth(const uint8_t* p, int32_t len, uint8_t ch) {
    Found f{-2, -2};
    EXPECT_EQ(ozmsFindC_8u(p, len, ch, &f.fwd), ozmOk);
    EXPECT_EQ(ozmsFindRevC_8u(p, len, ch, &f.rev), ozmOk);
    const int32_t level = ownGetLevel();
    EXPECT_EQ(ozm::findC(level, p, len, ch), f.fwd) << "level " << level << " len " << len;
    EXPECT_EQ(ozm::findRevC(level, p, len, ch), f.rev) << "level " << level << " len " << len;
    return f;
}

Found findBoth(const uint16_t* p, int32_t len, uint16_t ch) {
    Found f{-2, -2};
    EXPECT_EQ(ozmsFindC_16u(p, len, ch, &f.fwd), ozmOk);
    EXPECT_EQ(ozmsFindRevC_16u(p, len, ch, &f.rev), ozmOk);
    const int32_t level = ownGetLevel();
    EXPECT_EQ(ozm::findC(level, p, len, ch), f.fwd) << "level " << level << " len " << len;
    EXPECT_EQ(ozm::findRevC(level, p, len, ch), f.rev) << "level " << level << " len " << len;
    return f;
}

// Every length 0..200, then lengths around the wider kernels' steps (the first vector, 128- and
// 256-byte steps from an aligned boundary, whole vectors, the overlapping final vector), at every
// byte offset 0..15 after the leading guard and flush against the trailing guard: a background of
// `bg` with one `ch` at every position in turn (and none), then `ch` at the first and last
// position together.
template <typename Unit>
void put(Unit* p, int32_t i, Unit u) {
    memcpy(p + i, &u, sizeof u);  // p may be odd for 16-bit units
}

std::vector<int32_t> sweepLengths() {
    std::vector<int32_t> lens;
    for (int32_t len = 0; len <= 200; ++len) lens.push_back(len);
    for (int32_t len : {255, 256, 257, 319, 320, 321, 383, 384, 385, 447, 511, 512, 513, 575, 576, 577, 640, 767, 769, 1000})
        lens.push_back(len);
    return lens;
}

template <typename Unit>
void sweepPlaced(Unit bg, Unit ch) {
    const std::vector<int32_t> lens = sweepLengths();
    const int32_t maxLen = lens.back();
    ozmtest::GuardedRegion region((maxLen + 16) * sizeof(Unit));
    for (int32_t len : lens) {
        for (int32_t place = 0; place <= 16; ++place) {
            Unit* p = place < 16 ? reinterpret_cast<Unit*>(region.atStart<uint8_t>(place)) : region.atEnd<Unit>(len);
            for (int32_t i = 0; i < len; ++i) put(p, i, bg);
            Found none = findBoth(p, len, ch);
            ASSERT_EQ(none.fwd, -1) << "len " << len << " place " << place;
            ASSERT_EQ(none.rev, -1) << "len " << len << " place " << place;
            for (int32_t pos = 0; pos < len; ++pos) {
                put(p, pos, ch);
                Found one = findBoth(p, len, ch);
                ASSERT_EQ(one.fwd, pos) << "len " << len << " place " << place;
                ASSERT_EQ(one.rev, pos) << "len " << len << " place " << place;
                put(p, pos, bg);
            }
            if (len >= 2) {
                put(p, 0, ch);
                put(p, len - 1, ch);
                Found two = findBoth(p, len, ch);
                ASSERT_EQ(two.fwd, 0);
                ASSERT_EQ(two.rev, len - 1);
            }
        }
    }
}

// Strings around 32 KiB, where the wide backward kernel changes its step: every position
// within 600 units of either end and every 61st between (a match in each step and at each end
// of the string), at byte offsets 0, 1 and 13 after the leading guard and flush against the
// trailing one.
template <typename Unit>
void sweepLong(Unit bg, Unit ch) {
    const int32_t base = static_cast<int32_t>(32768 / sizeof(Unit));
    const int32_t lens[] = {base - 1, base, base + 1, base + 63, base + 129};
    ozmtest::GuardedRegion region((base + 129 + 16) * sizeof(Unit));
    for (int32_t len : lens) {
        for (int32_t place : {0, 1, 13, -1}) {
            Unit* p = place >= 0 ? reinterpret_cast<Unit*>(region.atStart<uint8_t>(place)) : region.atEnd<Unit>(len);
            for (int32_t i = 0; i < len; ++i) put(p, i, bg);
            Found none = findBoth(p, len, ch);
            ASSERT_EQ(none.fwd, -1) << "len " << len << " place " << place;
            ASSERT_EQ(none.rev, -1) << "len " << len << " place " << place;
            for (int32_t pos = 0; pos < len; pos += (pos < 600 || pos >= len - 600) ? 1 : 61) {
                put(p, pos, ch);
                Found one = findBoth(p, len, ch);
                ASSERT_EQ(one.fwd, pos) << "len " << len << " place " << place;
                ASSERT_EQ(one.rev, pos) << "len " << len << " place " << place;
                put(p, pos, bg);
            }
        }
    }
}

}  // namespace

TEST(FindC, ArgumentChecks) {
    uint8_t b[4] = {1, 2, 3, 0};
    uint16_t w[4] = {1, 2, 3, 0};
    int32_t index = 77;
    EXPECT_EQ(ozmsFindC_8u(nullptr, -1, 1, &index), ozmErrNullPtr);
    EXPECT_EQ(ozmsFindC_8u(b, 3, 1, nullptr), ozmErrNullPtr);
    EXPECT_EQ(ozmsFindC_8u(b, -1, 1, &index), ozmErrLength);
    EXPECT_EQ(ozmsFindRevC_8u(nullptr, -1, 1, &index), ozmErrNullPtr);
    EXPECT_EQ(ozmsFindRevC_8u(b, -1, 1, nullptr), ozmErrNullPtr);
    EXPECT_EQ(ozmsFindRevC_8u(b, -1, 1, &index), ozmErrLength);
    EXPECT_EQ(ozmsFindC_16u(nullptr, -1, 1, &index), ozmErrNullPtr);
    EXPECT_EQ(ozmsFindC_16u(w, -1, 1, nullptr), ozmErrNullPtr);
    EXPECT_EQ(ozmsFindC_16u(w, -1, 1, &index), ozmErrLength);
    EXPECT_EQ(ozmsFindRevC_16u(nullptr, -1, 1, &index), ozmErrNullPtr);
    EXPECT_EQ(ozmsFindRevC_16u(w, 3, 1, nullptr), ozmErrNullPtr);
    EXPECT_EQ(ozmsFindRevC_16u(w, -1, 1, &index), ozmErrLength);
    EXPECT_EQ(ozmsFindC_Z_8u(nullptr, 1, &index), ozmErrNullPtr);
    EXPECT_EQ(ozmsFindC_Z_8u(b, 0, nullptr), ozmErrNullPtr);
    EXPECT_EQ(ozmsFindC_Z_16u(nullptr, 1, &index), ozmErrNullPtr);
    EXPECT_EQ(ozmsFindC_Z_16u(w, 0, nullptr), ozmErrNullPtr);
    // Lengths whose byte count would wrap into the short range (16 to 64 bytes) or overflow.
    for (int32_t len : {INT32_MIN, INT32_MIN + 8, INT32_MIN + 16, -16, -64}) {
        EXPECT_EQ(ozmsFindC_8u(b, len, 1, &index), ozmErrLength) << len;
        EXPECT_EQ(ozmsFindRevC_8u(b, len, 1, &index), ozmErrLength) << len;
        EXPECT_EQ(ozmsFindC_16u(w, len, 1, &index), ozmErrLength) << len;
        EXPECT_EQ(ozmsFindRevC_16u(w, len, 1, &index), ozmErrLength) << len;
    }
    EXPECT_EQ(index, 77);  // nothing stored by a failed check
}

TEST(FindC, ZeroTerminatedForms) {
    const uint8_t abc[] = "abc";
    const uint8_t empty[] = "";
    const uint16_t wabc[] = {'a', 'b', 'c', 0, 'x', 0};
    int32_t index = 77;
    EXPECT_EQ(ozmsFindC_Z_8u(abc, 0, &index), ozmOk);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(ozmsFindC_Z_8u(abc, 'x', &index), ozmOk);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(ozmsFindC_Z_8u(abc, 'c', &index), ozmOk);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(ozmsFindC_Z_8u(empty, 'a', &index), ozmOk);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(ozmsFindC_Z_8u(empty, 0, &index), ozmOk);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(ozmsFindC_Z_16u(wabc, 0, &index), ozmOk);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(ozmsFindC_Z_16u(wabc, 'x', &index), ozmOk);  // beyond the terminator
    EXPECT_EQ(index, -1);
    EXPECT_EQ(ozmsFindC_Z_16u(wabc, 'b', &index), ozmOk);
    EXPECT_EQ(index, 1);
}

TEST(FindC, BackwardZeroOnlyCountsStringLanes) {
    // Short strings leave lanes beyond the string in their vectors; a zero ch must not hit them.
    uint8_t twelve[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    uint8_t seven[7] = {1, 1, 0, 1, 1, 0, 1};
    ozmtest::forEachLevel([&](int32_t level) {
        EXPECT_EQ(findBoth(twelve, 12, 0).rev, 11) << "level " << level;
        EXPECT_EQ(findBoth(seven, 7, 0).rev, 5) << "level " << level;
        EXPECT_EQ(findBoth(seven, 7, 0).fwd, 2) << "level " << level;
        EXPECT_EQ(findBoth(seven, 0, 1).fwd, -1) << "level " << level;
    });
}

// Lengths 78/79/80 and 142/143 cross the byte kernels' thresholds, 7/8 and 39/40 the 16-bit ones.
TEST(FindC, BytesEveryPositionLengthAndAlignment) {
    ozmtest::forEachLevel([](int32_t level) {
        SCOPED_TRACE(level);
        sweepPlaced<uint8_t>(0x41, 0);
        sweepPlaced<uint8_t>(0, 0xFF);
    });
}

TEST(FindC, UnitsEveryPositionLengthAndAlignment) {
    // Byte offsets 0..15 include the odd addresses.
    ozmtest::forEachLevel([](int32_t level) {
        SCOPED_TRACE(level);
        sweepPlaced<uint16_t>(0x0041, 0);
        sweepPlaced<uint16_t>(0x4100, 0x0041);  // same low byte, different unit
    });
}

TEST(FindC, LongStringsAroundTheBackwardStepChange) {
    ozmtest::forEachLevel([](int32_t level) {
        SCOPED_TRACE(level);
        sweepLong<uint8_t>(0x41, 0);
        sweepLong<uint16_t>(0x4100, 0x0041);
    });
}

TEST(FindC, RandomAgainstScalar) {
    ozmtest::GuardedRegion region(8192);
    ozmtest::forEachLevel([&](int32_t level) {
        ozmtest::Rng rng;
        for (int round = 0; round < 3000; ++round) {
            const int32_t len = static_cast<int32_t>(rng.range(0, 1000));
            const int32_t off = static_cast<int32_t>(rng.range(0, 15));
            uint8_t* p = region.atStart<uint8_t>(off);
            for (int32_t i = 0; i < len; ++i)
                p[i] = static_cast<uint8_t>(rng.range(0, 255) < 250 ? rng.range(1, 60) : 0);
            const uint8_t ch = static_cast<uint8_t>(rng.range(0, 64));
            Found b = findBoth(p, len, ch);
            ASSERT_EQ(b.fwd, ozm::findC_8u_scalar(p, len, ch)) << "level " << level;
            ASSERT_EQ(b.rev, ozm::findRevC_8u_scalar(p, len, ch)) << "level " << level;
            uint16_t* w = reinterpret_cast<uint16_t*>(p);
            const int32_t units = len / 2;
            const uint16_t wch = static_cast<uint16_t>(ch | (rng.range(0, 1) << 8));
            Found u = findBoth(w, units, wch);
            ASSERT_EQ(u.fwd, ozm::findC_16u_scalar(w, units, wch)) << "level " << level;
            ASSERT_EQ(u.rev, ozm::findRevC_16u_scalar(w, units, wch)) << "level " << level;
        }
    });
}

// The zero-terminated forms search with the same kernels: a terminator flush against the guard,
// a unit sought before it, at it and after it.
TEST(FindC, ZeroTerminatedAtEveryLevel) {
    ozmtest::GuardedRegion region(4096);
    ozmtest::forEachLevel([&](int32_t level) {
        for (int32_t len : {0, 1, 31, 32, 63, 64, 65, 300, 1000}) {
            uint8_t* p = region.atEnd<uint8_t>(len + 1);
            memset(p, 'a', len);
            p[len] = 0;
            int32_t index = -2;
            ASSERT_EQ(ozmsFindC_Z_8u(p, 'b', &index), ozmOk);
            EXPECT_EQ(index, -1) << "level " << level << " len " << len;
            if (len > 0) {
                p[len - 1] = 'b';
                ASSERT_EQ(ozmsFindC_Z_8u(p, 'b', &index), ozmOk);
                EXPECT_EQ(index, len - 1) << "level " << level << " len " << len;
            }
            uint16_t* w = region.atEnd<uint16_t>(len + 1);
            for (int32_t i = 0; i < len; ++i) w[i] = 0x0100;
            w[len] = 0;
            ASSERT_EQ(ozmsFindC_Z_16u(w, 0x0101, &index), ozmOk);
            EXPECT_EQ(index, -1) << "level " << level << " len " << len;
            if (len > 0) {
                w[len / 2] = 0x0101;
                ASSERT_EQ(ozmsFindC_Z_16u(w, 0x0101, &index), ozmOk);
                EXPECT_EQ(index, len / 2) << "level " << level << " len " << len;
            }
        }
    });
}

// A call that runs a kernel on more than 64 bytes asks for the level once, and never for the
// processor feature; shorter strings, a failed check and the zero-terminated forms' zero ch ask
// nothing.
TEST(FindC, AsksForTheLevelOnlyForLongStrings) {
    std::vector<uint8_t> b(200, 'a');
    std::vector<uint16_t> w(200, 'a');
    b.back() = 0;
    w.back() = 0;
    int32_t index = 0;
    ozmtest::resetCoreCalls();
    ozmsFindC_8u(b.data(), 65, 'c', &index);
    ozmsFindRevC_8u(b.data(), 65, 'c', &index);
    ozmsFindC_16u(w.data(), 33, 'c', &index);
    ozmsFindRevC_16u(w.data(), 33, 'c', &index);
    ozmsFindC_Z_8u(b.data(), 'c', &index);
    ozmsFindC_Z_16u(w.data(), 'c', &index);
    EXPECT_EQ(ozmtest::coreCalls().levelQueries, OZM_WIDE ? 6 : 0);
    ozmtest::resetCoreCalls();
    ozmsFindC_8u(b.data(), 64, 'c', &index);
    ozmsFindRevC_8u(b.data(), 0, 'c', &index);
    ozmsFindC_16u(w.data(), 32, 'c', &index);
    ozmsFindRevC_16u(w.data(), 1, 'c', &index);
    ozmsFindC_8u(b.data(), -1, 'c', &index);
    ozmsFindRevC_16u(w.data(), 100, 'c', nullptr);
    ozmsFindC_Z_8u(b.data(), 0, &index);
    ozmsFindC_Z_16u(w.data(), 0, &index);
    EXPECT_EQ(ozmtest::coreCalls().levelQueries, 0);
    EXPECT_EQ(ozmtest::coreCalls().featureQueries, 0);
}
