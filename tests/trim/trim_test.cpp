// Trimming: argument checks, feature queries, and every function against a naive trim, on
// sources, sets and destinations flush against guard pages, with both set-trim kernels.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "guarded.h"
#include "ozmbq.h"
#include "rng.h"
#include "test_core.h"
#include "unaligned.h"

namespace {

// Runs the trimming functions over generated and fixed inputs and compares their results with a
// naive model. In the sweeps, fillSource writes a source into a guarded region, naiveTrim derives
// the kept run from it, and expectKept compares that run with the output. Tables pair the
// set-based functions with the ends they trim, so one templated body serves three functions and
// both unit widths. Other tests pin the precedence of argument errors and count feature and level
// queries; those counters accumulate, so a count is relative to the last resetCoreCalls. The last
// test compares results at odd addresses with results at even ones.
enum class Ends { Start, End, Both };

template <typename Unit>
using TrimAny = ozmStatus(OZM_STDCALL*)(const Unit*, int32_t, const Unit*, int32_t, Unit*, int32_t*);

template <typename Unit>
struct TrimAnyCase {
    TrimAny<Unit> fn;
    // Drives the expected result: naiveTrim strips the ends named here, so the value has to match
    // what fn really trims.
    Ends ends;
    const char* name;
};

// Row order matters here and in the 16-bit table: KeepsTheRightRunForEachEnd pairs row k of both
// with its own expected[k], in the order both, start, end.
const TrimAnyCase<uint8_t> kAny8u[] = {{ozmsTrimCAny_8u, Ends::Both, "TrimCAny_8u"},
                                       {ozmsTrimStartCAny_8u, Ends::Start, "TrimStartCAny_8u"},
                                       {ozmsTrimEndCAny_8u, Ends::End, "TrimEndCAny_8u"}};
const TrimAnyCase<uint16_t> kAny16u[] = {{ozmsTrimCAny_16u, Ends::Both, "TrimCAny_16u"},
                                         {ozmsTrimStartCAny_16u, Ends::Start, "TrimStartCAny_16u"},
                                         {ozmsTrimEndCAny_16u, Ends::End, "TrimEndCAny_16u"}};

// Background byte for destinations. It is checked byte by byte, so one value serves both unit
// widths.
constexpr uint8_t kSentinel = 0xA5;

// The kept run [first, first + count) by the plain definition.
template <typename Unit, typename IsTrimmed>
void naiveTrim(const Unit* src, int32_t len, Ends ends, IsTrimmed isTrimmed, int32_t& first, int32_t& count) {
    int32_t lo = 0, hi = len;
    // The start is scanned first and bounds the scan from the end. For {9, 32, 'a', 32, 'b', 9,
    // 32} with the set {9, 32}, lo stops at 2 and hi at 5, which keeps 3 units, the inner 32
    // included.
    if (ends != Ends::End)
        while (lo < hi && isTrimmed(src[lo])) ++lo;
    // Stopping at lo keeps count from going negative: when every unit is trimmed from both ends,
    // lo has already reached len and the count is 0.
    if (ends != Ends::Start)
        while (hi > lo && isTrimmed(src[hi - 1])) --hi;
    first = lo;
    count = hi - lo;
}

// Leading and trailing runs of trimmed units around a middle where about half the units are
// trimmed, so every run length and kept-run shape occurs.
template <typename Unit, typename PickTrimmed, typename PickKept>
void fillSource(ozmtest::Rng& rng, Unit* src, int32_t len, PickTrimmed trimmed, PickKept kept) {
    // lead can be the whole length, which yields a source with nothing to keep.
    int32_t lead = static_cast<int32_t>(rng.range(0, len));
    // Drawn from what lead left over, so the two runs cannot overlap.
    int32_t trail = static_cast<int32_t>(rng.range(0, len - lead));
    for (int32_t i = 0; i < len; ++i) {
        // With len 10, lead 3 and trail 2, units 0 to 2 and 8 to 9 are trimmed and units 3 to 7
        // are a coin flip each. A flip next to a run can lengthen it, so lead and trail are not
        // the expected answer; callers get that from naiveTrim.
        bool trim = i < lead || i >= len - trail || rng.range(0, 1) == 0;
        src[i] = trim ? trimmed() : kept();
    }
}

// Checks the length, the kept run and that no destination unit past it was written.
template <typename Unit>
void expectKept(const Unit* src, int32_t first, int32_t count, const Unit* dst, int32_t dstLen, int32_t capacity) {
    // A failed ASSERT returns from this helper alone, so the calling sweep carries on. Checking
    // the length first avoids comparing units after a wrong length.
    ASSERT_EQ(dstLen, count);
    for (int32_t k = 0; k < count; ++k) ASSERT_EQ(dst[k], src[first + k]) << "unit " << k;
    const uint8_t* rest = reinterpret_cast<const uint8_t*>(dst + count);
    // Needs count <= capacity, since a negative difference would turn into a huge unsigned bound;
    // callers pass the source length as capacity, which naiveTrim's count cannot exceed. With
    // capacity 10 and count 6, 16-bit units leave 8 bytes to check.
    for (size_t b = 0; b < (capacity - count) * sizeof(Unit); ++b) ASSERT_EQ(rest[b], kSentinel);
}

// Sets of four or more get their last member overwritten with a copy of the second, so at least
// one duplicate is certain. Smaller sets stay as drawn, and size 0 gives an empty vector.
template <typename Unit>
std::vector<Unit> randomSet(ozmtest::Rng& rng, int32_t setLen, uint32_t maxUnit) {
    std::vector<Unit> set(setLen);
    for (auto& u : set) u = static_cast<Unit>(rng.range(0, maxUnit));
    // Repeated members must not change the result.
    if (setLen >= 4) set[setLen - 1] = set[1];
    return set;
}

template <typename Unit, size_t N>
void sweepSets(const TrimAnyCase<Unit> (&cases)[N], uint32_t maxUnit) {
    // The 300-member set is larger than the 256 possible byte values, so in the 8-bit sweep it has
    // many repeats.
    const int32_t setSizes[] = {0, 1, 2, 3, 4, 5, 8, 9, 12, 13, 16, 17, 50, 51, 56, 57, 131, 132, 135, 136, 300};
    std::vector<int32_t> lengths;
    for (int32_t len = 0; len <= 40; ++len) lengths.push_back(len);
    // Beyond 40, most lengths come in threes around 48, 64 and 128: one below, exact and one
    // above.
    for (int32_t len : {47, 48, 49, 63, 64, 65, 127, 128, 129, 200}) lengths.push_back(len);
    ozmtest::GuardedRegion srcRegion(4096), setRegion(4096), dstRegion(4096);
    // Lives outside the kernel loop, so its sequence continues from one kernel to the next and
    // they get different data. Each result is judged against naiveTrim, not against the other
    // kernel.
    ozmtest::Rng rng;
    ozmtest::forEachKernel([&] {
        for (int32_t setLen : setSizes) {
            std::vector<Unit> members = randomSet<Unit>(rng, setLen, maxUnit);
            auto isTrimmed = [&](Unit u) { return std::find(members.begin(), members.end(), u) != members.end(); };
            // Indexes members, so it must not be called for an empty set, where setLen - 1 would
            // be -1.
            auto trimmed = [&] { return members[rng.range(0, setLen - 1)]; };
            auto kept = [&] {
                Unit u;
                // Ends only if some value lies outside the set. That holds in practice even for
                // bytes: 300 even draws from 256 values leave about 79 of them unused.
                do u = static_cast<Unit>(rng.range(0, maxUnit)); while (isTrimmed(u));
                return u;
            };
            auto anyUnit = [&] { return static_cast<Unit>(rng.range(0, maxUnit)); };
            // Pass 0 puts the end of the set against its trailing guard and the source at the
            // start of its region; pass 1 swaps the two placements. Together they expose reads
            // past either side of both buffers.
            for (int pass = 0; pass < 2; ++pass) {
                Unit* set = pass == 0 ? setRegion.atEnd<Unit>(setLen) : setRegion.atStart<Unit>();
                std::copy(members.begin(), members.end(), set);
                for (int32_t len : lengths) {
                    Unit* src = pass == 0 ? srcRegion.atStart<Unit>() : srcRegion.atEnd<Unit>(len);
                    // An empty set has no member to draw, so the source is filled with arbitrary
                    // units and the whole of it must be kept.
                    if (setLen > 0) fillSource<Unit>(rng, src, len, trimmed, kept);
                    else for (int32_t i = 0; i < len; ++i) src[i] = anyUnit();
                    for (const auto& c : cases) {
                        int32_t first, count;
                        naiveTrim(src, len, c.ends, isTrimmed, first, count);
                        // The previous case left its output here, so the sentinel has to be
                        // restored before each call.
                        dstRegion.fill(kSentinel);
                        // Room for exactly len units: a write beyond len hits the guard page,
                        // while a write between count and len shows up as a damaged sentinel.
                        Unit* dst = dstRegion.atEnd<Unit>(len);
                        // Not a possible length, so a call that returns ozmOk without storing one
                        // fails the comparison.
                        int32_t dstLen = -5;
                        ASSERT_EQ(c.fn(src, len, set, setLen, dst, &dstLen), ozmOk);
                        SCOPED_TRACE(testing::Message() << c.name << " len " << len << " setLen " << setLen);
                        expectKept(src, first, count, dst, dstLen, len);
                    }
                }
            }
        }
    });
}

TEST(TrimCAny, SweepAgainstNaive8u) { sweepSets(kAny8u, 0xFF); }
TEST(TrimCAny, SweepAgainstNaive16u) { sweepSets(kAny16u, 0xFFFF); }

// Two members, three other units, two members.
TEST(TrimCAny, KeepsTheRightRunForEachEnd) {
    const uint8_t src[7] = {' ', '\t', 'a', ' ', 'b', '\t', ' '};
    const uint8_t set[2] = {'\t', ' '};
    const uint16_t src16[7] = {0xD800, 9, 'a', 0xD800, 'b', 9, 0xD800};  // a lone surrogate is a unit like any
    const uint16_t set16[2] = {9, 0xD800};
    struct Expect {
        int first, count;
    };
    // Both ends: start at 2, keep 3. Start only: from 2 through the end, 5 units. End only: from
    // 0, 5 units. The member inside the middle stays in all three.
    const Expect expected[] = {{2, 3}, {2, 5}, {0, 5}};
    ozmtest::forEachKernel([&] {
        for (int k = 0; k < 3; ++k) {
            uint8_t dst[7] = {};
            uint16_t dst16[7] = {};
            int32_t len = 0, len16 = 0;
            ASSERT_EQ(kAny8u[k].fn(src, 7, set, 2, dst, &len), ozmOk);
            ASSERT_EQ(kAny16u[k].fn(src16, 7, set16, 2, dst16, &len16), ozmOk);
            EXPECT_EQ(len, expected[k].count);
            EXPECT_EQ(len16, expected[k].count);
            EXPECT_TRUE(std::equal(dst, dst + len, src + expected[k].first)) << kAny8u[k].name;
            EXPECT_TRUE(std::equal(dst16, dst16 + len16, src16 + expected[k].first)) << kAny16u[k].name;
        }
    });
}

template <typename Unit, size_t N>
void setArgumentChecks(const TrimAnyCase<Unit> (&cases)[N]) {
    Unit src[4] = {1, 2, 3, 4}, set[1] = {1}, dst[4] = {9, 9, 9, 9};
    int32_t dstLen = 77;
    // Most rows break more than one rule, so the status shows which check comes first: a null
    // pointer wins over a length of -1. A null set is refused even when its length is 0.
    struct Arg {
        const Unit* src;
        int32_t len;
        const Unit* set;
        int32_t setLen;
        Unit* dst;
        int32_t* pDstLen;
        ozmStatus expected;
    } args[] = {
        {nullptr, -1, set, -1, dst, &dstLen, ozmErrNullPtr},
        {src, -1, set, -1, nullptr, &dstLen, ozmErrNullPtr},
        {src, 4, nullptr, 0, dst, &dstLen, ozmErrNullPtr},
        {src, 4, set, 1, dst, nullptr, ozmErrNullPtr},
        {src, -1, set, -1, dst, &dstLen, ozmErrLength},
        {src, 4, set, -1, dst, &dstLen, ozmErrLength},
    };
    for (const auto& c : cases) {
        // The successful calls made for the previous function overwrote both the destination and
        // the length, so the markers are set again.
        std::fill(dst, dst + 4, Unit(9));
        dstLen = 77;
        for (const Arg& a : args) {
            ozmtest::resetCoreCalls();
            EXPECT_EQ(c.fn(a.src, a.len, a.set, a.setLen, a.dst, a.pDstLen), a.expected) << c.name;
            EXPECT_EQ(ozmtest::coreCalls().featureQueries, 0);
        }
        // One check after the whole table is enough: a rejected call that stored a length would
        // have replaced the 77.
        EXPECT_EQ(dstLen, 77);
        EXPECT_EQ(dst[0], 9);
        // Every call that passes the checks asks once, empty inputs included, at every level.
        // The level is asked once by calls that scan, for the scans and the copy of a kept run
        // of any length; a call with an empty set only copies, and asks once when it copies
        // more than 64 bytes.
        std::vector<Unit> longSrc(200, Unit(2)), longDst(200);
        // The only unit equal to the set's single member, as in src, so trimming the start removes
        // exactly one unit from either source.
        longSrc[0] = 1;
        ozmtest::forEachLevel([&](int32_t) {
            for (int32_t len : {0, 4, 200}) {
                for (int32_t setLen : {0, 1}) {
                    const Unit* s = len == 200 ? longSrc.data() : src;
                    Unit* d = len == 200 ? longDst.data() : dst;
                    ozmtest::resetCoreCalls();
                    EXPECT_EQ(c.fn(s, len, set, setLen, d, &dstLen), ozmOk);
                    EXPECT_EQ(ozmtest::coreCalls().featureQueries, 1) << c.name;
                    // With an empty set, 4 units are at most 8 bytes and ask nothing, while 200
                    // units are at least 200 bytes and ask once.
                    const bool asks = len > 0 && (setLen > 0 || len * int32_t(sizeof(Unit)) > 64);
                    EXPECT_EQ(ozmtest::coreCalls().levelQueries, OZM_WIDE && asks ? 1 : 0) << c.name << " " << len;
                    // An empty set keeps everything, and end trimming finds no 1 at the tail. The
                    // other cases lose the leading 1, giving 3 or 199.
                    EXPECT_EQ(dstLen, len == 0 ? 0 : (setLen == 0 || c.ends == Ends::End) ? len : len - 1);
                }
            }
        });
    }
}

TEST(TrimCAny, ArgumentChecksInOrder) {
    setArgumentChecks(kAny8u);
    setArgumentChecks(kAny16u);
}

// ozmsTrimC_*: the separate-buffer form, the in-place form and the separate form with equal
// pointers, at every source alignment modulo 4 (16-bit units at even addresses) and length, with runs of
// the trimmed unit long enough for the word-wise scans.
template <typename Unit>
void sweepSingleUnit(ozmtest::Rng& rng,
                     ozmStatus(OZM_STDCALL* copy)(const Unit*, int32_t, Unit, Unit*, int32_t*),
                     ozmStatus(OZM_STDCALL* inPlace)(Unit*, int32_t*, Unit), uint32_t maxUnit) {
    ozmtest::GuardedRegion srcRegion(8192), dstRegion(8192), workRegion(8192);
    for (int32_t len = 0; len <= 140; ++len) {
        // Bytes use shifts 0 to 3, 16-bit units 0 and 2. An even shift leaves the placement below
        // to the length: for 16-bit units, even lengths go to the trailing end and odd ones to the
        // leading end.
        for (int32_t shift = 0; shift < 4; shift += int32_t(sizeof(Unit))) {
            const Unit trim = static_cast<Unit>(rng.range(0, maxUnit));
            auto trimmed = [&] { return trim; };
            auto kept = [&] {
                Unit u;
                // Terminates because maxUnit is at least 3 in the calls below, so some other value
                // always exists.
                do u = static_cast<Unit>(rng.range(0, maxUnit)); while (u == trim);
                return u;
            };
            auto isTrimmed = [&](Unit u) { return u == trim; };
            // Flush against the trailing guard, or `shift` bytes after the leading one.
            uint8_t* bytes = (len + shift) % 2 == 0 ? srcRegion.end() - len * sizeof(Unit) - shift
                                                    : srcRegion.begin() + shift;
            Unit* src = reinterpret_cast<Unit*>(bytes);
            fillSource<Unit>(rng, src, len, trimmed, kept);
            int32_t first, count;
            naiveTrim(src, len, Ends::Both, isTrimmed, first, count);
            SCOPED_TRACE(testing::Message() << "len " << len << " shift " << shift);

            dstRegion.fill(kSentinel);
            Unit* dst = dstRegion.atEnd<Unit>(len);
            int32_t dstLen = -5;
            ASSERT_EQ(copy(src, len, trim, dst, &dstLen), ozmOk);
            expectKept(src, first, count, dst, dstLen, len);

            // In place, and the separate form given pDst == pSrc: the kept run moves to the start,
            // the units after it keep their contents.
            for (int form = 0; form < 2; ++form) {
                workRegion.fill(kSentinel);
                Unit* work = reinterpret_cast<Unit*>(workRegion.end() - len * sizeof(Unit) - shift);
                std::copy(src, src + len, work);
                int32_t workLen = len;
                // The in-place form reads the length through the pointer and writes the new one
                // back, so workLen must start as len. For the separate form it is output alone,
                // hence the impossible -5.
                if (form == 0) {
                    ASSERT_EQ(inPlace(work, &workLen, trim), ozmOk);
                } else {
                    workLen = -5;
                    ASSERT_EQ(copy(work, len, trim, work, &workLen), ozmOk);
                }
                ASSERT_EQ(workLen, count);
                // Expected is the original with the kept run laid over its start. Trimming 0 from
                // {0, 0, 7, 8, 0} gives {7, 8, 7, 8, 0} with length 2.
                std::vector<Unit> expected(src, src + len);
                // With nothing kept, expected stays equal to the source, so the call must report 0
                // and leave the buffer alone.
                if (count > 0) std::copy(src + first, src + first + count, expected.begin());
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), work)) << "form " << form;
            }
        }
    }
}

TEST(TrimC, SweepAgainstNaive) {
    ozmtest::Rng rng;
    ozmtest::forEachLevel([&](int32_t) {
        // A narrow alphabet as well as the whole one, so kept units often neighbour trimmed ones.
        sweepSingleUnit<uint8_t>(rng, ozmsTrimC_8u, ozmsTrimC_8u_I, 3);
        sweepSingleUnit<uint8_t>(rng, ozmsTrimC_8u, ozmsTrimC_8u_I, 0xFF);
        sweepSingleUnit<uint16_t>(rng, ozmsTrimC_16u, ozmsTrimC_16u_I, 3);
        sweepSingleUnit<uint16_t>(rng, ozmsTrimC_16u, ozmsTrimC_16u_I, 0xFFFF);
    });
}

TEST(TrimC, ArgumentChecksInOrder) {
    uint8_t buf[4] = {0, 1, 0, 0}, dst[4] = {9, 9, 9, 9};
    uint16_t buf16[4] = {0, 1, 0, 0}, dst16[4] = {9, 9, 9, 9};
    // The in-place forms take their length by pointer, so the invalid length needs a variable,
    // which also shows whether a rejected call wrote to it.
    int32_t len = 77, negative = -1;
    EXPECT_EQ(ozmsTrimC_8u(nullptr, -1, 0, dst, &len), ozmErrNullPtr);
    EXPECT_EQ(ozmsTrimC_8u(buf, -1, 0, nullptr, &len), ozmErrNullPtr);
    EXPECT_EQ(ozmsTrimC_8u(buf, -1, 0, dst, nullptr), ozmErrNullPtr);
    EXPECT_EQ(ozmsTrimC_8u(buf, -1, 0, dst, &len), ozmErrLength);
    EXPECT_EQ(ozmsTrimC_16u(nullptr, -1, 0, dst16, &len), ozmErrNullPtr);
    EXPECT_EQ(ozmsTrimC_16u(buf16, -1, 0, nullptr, &len), ozmErrNullPtr);
    EXPECT_EQ(ozmsTrimC_16u(buf16, -1, 0, dst16, nullptr), ozmErrNullPtr);
    EXPECT_EQ(ozmsTrimC_16u(buf16, -1, 0, dst16, &len), ozmErrLength);
    EXPECT_EQ(ozmsTrimC_8u_I(nullptr, &negative, 0), ozmErrNullPtr);
    EXPECT_EQ(ozmsTrimC_8u_I(buf, nullptr, 0), ozmErrNullPtr);
    EXPECT_EQ(ozmsTrimC_8u_I(buf, &negative, 0), ozmErrLength);
    EXPECT_EQ(ozmsTrimC_16u_I(nullptr, &negative, 0), ozmErrNullPtr);
    EXPECT_EQ(ozmsTrimC_16u_I(buf16, nullptr, 0), ozmErrNullPtr);
    EXPECT_EQ(ozmsTrimC_16u_I(buf16, &negative, 0), ozmErrLength);
    // These checks must come before the successful calls below, which change len and dst.
    EXPECT_EQ(len, 77);
    EXPECT_EQ(negative, -1);
    EXPECT_EQ(dst[0], 9);
    EXPECT_EQ(dst16[0], 9);
    EXPECT_EQ(buf[1], 1);
    // The single-unit trims never ask for the feature; the level once, when there are units.
    ozmtest::resetCoreCalls();
    EXPECT_EQ(ozmsTrimC_8u(buf, 4, 0, dst, &len), ozmOk);
    EXPECT_EQ(len, 1);
    EXPECT_EQ(ozmtest::coreCalls().featureQueries, 0);
    EXPECT_EQ(ozmtest::coreCalls().levelQueries, OZM_WIDE ? 1 : 0);
    int32_t empty = 0;
    EXPECT_EQ(ozmsTrimC_16u_I(buf16, &empty, 0), ozmOk);
    // The counters were not reset after the first call. The empty call adds no level query and
    // this one adds one, so the total becomes 2.
    EXPECT_EQ(ozmsTrimC_8u(buf, 4, 0, buf, &len), ozmOk);
    EXPECT_EQ(ozmtest::coreCalls().levelQueries, OZM_WIDE ? 2 : 0);
    // Once as well when the kept run is long enough for the memory kernels, copied or moved.
    std::vector<uint8_t> longBuf(300, 7), longDst(300);
    // The only trimmed unit, so 299 of 300 are kept and, in place, the run moves down by one unit.
    longBuf[0] = 0;
    std::vector<uint16_t> longBuf16(300, 7);
    longBuf16[0] = 0;
    ozmtest::forEachLevel([&](int32_t) {
        ozmtest::resetCoreCalls();
        EXPECT_EQ(ozmsTrimC_8u(longBuf.data(), 300, 0, longDst.data(), &len), ozmOk);
        EXPECT_EQ(len, 299);
        EXPECT_EQ(ozmtest::coreCalls().levelQueries, OZM_WIDE ? 1 : 0);
        // A fresh copy for each level: the in-place trim overwrites the leading 0, and a second
        // run on the same buffer would find nothing to trim.
        std::vector<uint16_t> work = longBuf16;
        int32_t workLen = 300;
        EXPECT_EQ(ozmsTrimC_16u_I(work.data(), &workLen, 0), ozmOk);
        EXPECT_EQ(workLen, 299);
        // Counts both calls since the reset, one query each.
        EXPECT_EQ(ozmtest::coreCalls().levelQueries, OZM_WIDE ? 2 : 0);
        EXPECT_EQ(ozmtest::coreCalls().featureQueries, 0);
    });
}

}  // namespace

// 16-bit strings and sets at odd addresses trim exactly as at even ones, with both kernels.
TEST(Trim16, OddAddressesMatchEvenOnes) {
    ozmtest::Rng rng(7);
    ozmtest::GuardedRegion srcRegion(4096), setRegion(4096), dstRegion(4096);
    using TrimAny = ozmStatus(OZM_STDCALL*)(const uint16_t*, int32_t, const uint16_t*, int32_t, uint16_t*, int32_t*);
    const TrimAny trims[] = {ozmsTrimCAny_16u, ozmsTrimStartCAny_16u, ozmsTrimEndCAny_16u};
    ozmtest::forEachKernel([&] {
        for (int32_t len = 0; len <= 48; ++len) {
            std::vector<uint16_t> src = rng.units<uint16_t>(len, 3);
            std::vector<uint16_t> set = {1, 2};
            // The extra unit keeps data() pointing at real storage when len is 0.
            std::vector<uint16_t> even(len + 1);
            src.reserve(1);  // a valid pointer for the empty source too
            // Stepping back one byte more than the string's 2 * len makes the address odd and
            // leaves one spare byte before the trailing guard.
            const uint16_t* oddSrc = ozmtest::placeAt(srcRegion.end() - 2 * len - 1, src);
            const uint16_t* oddSet = ozmtest::placeAt(setRegion.begin() + 1, set);
            uint16_t* oddDst = reinterpret_cast<uint16_t*>(dstRegion.begin() + 3);
            for (TrimAny trim : trims) {
                int32_t evenLen = -1, oddLen = -1;
                ASSERT_EQ(trim(src.data(), len, set.data(), 2, even.data(), &evenLen), ozmOk);
                ASSERT_EQ(trim(oddSrc, len, oddSet, 2, oddDst, &oddLen), ozmOk);
                ASSERT_EQ(oddLen, evenLen);
                // readBack fetches the units because dereferencing a misaligned uint16_t pointer
                // is undefined behaviour in C++.
                EXPECT_EQ(ozmtest::readBack(oddDst, oddLen), std::vector<uint16_t>(even.begin(), even.begin() + evenLen));
            }
            // The single-unit trims, separate and in place.
            int32_t evenLen = -1, oddLen = -1;
            ASSERT_EQ(ozmsTrimC_16u(src.data(), len, 1, even.data(), &evenLen), ozmOk);
            ASSERT_EQ(ozmsTrimC_16u(oddSrc, len, 1, oddDst, &oddLen), ozmOk);
            ASSERT_EQ(oddLen, evenLen);
            EXPECT_EQ(ozmtest::readBack(oddDst, oddLen), std::vector<uint16_t>(even.begin(), even.begin() + evenLen));
            // Reuses the destination region, so it has to follow the comparison of oddDst, whose
            // bytes it overwrites.
            uint16_t* work = ozmtest::placeAt(dstRegion.begin() + 1, src);
            int32_t workLen = len;
            ASSERT_EQ(ozmsTrimC_16u_I(work, &workLen, 1), ozmOk);
            // The reference is the even-address result of the separate form, so this also checks
            // that both forms agree.
            ASSERT_EQ(workLen, evenLen);
            EXPECT_EQ(ozmtest::readBack(work, workLen), std::vector<uint16_t>(even.begin(), even.begin() + evenLen));
        }
    });
}
