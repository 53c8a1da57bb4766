// Concatenation, insertion and removal: argument checks in their order, nothing written on
// failure (except the lists' earlier elements), and results equal to naive vector edits for
// sweeps of lengths and positions, on buffers flush against guard pages.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "edit/edit_units.h"
#include "edit_api.h"
#include "guarded.h"
#include "rng.h"
#include "test_core.h"

namespace {

// Runs each editing export against a plain std::vector model of the same edit, in 8-bit and 16-bit
// form. The check tests pass bad arguments, often two at once to show which error wins, and then
// confirm that the buffers kept their bytes. The sweep tests build the expected vector, place the
// destination so that it ends at a guard page, and compare the result with the vector. Two further
// tests count the level queries made by one call and exercise the piecewise 16-bit move directly.
// Tests that look for untouched bytes need a fresh or refilled region.
template <typename Api>
class Edit : public ::testing::Test {};
using Widths = ::testing::Types<EditApi8, EditApi16>;
// Instantiates every typed test once per width. Inside them TypeParam is EditApi8 or EditApi16,
// and the unit type is taken from it.
TYPED_TEST_SUITE(Edit, Widths);

constexpr uint8_t kFill = 0xA5;  // a fresh GuardedRegion's bytes

template <typename Unit>
std::vector<Unit> randomUnits(ozmtest::Rng& rng, size_t count) {
    return rng.units<Unit>(count, 200);
}

// Every length to 24, and one whose tail takes the memory primitives' string-move path.
std::vector<int32_t> sourceLengths() {
    std::vector<int32_t> lengths;
    for (int32_t n = 0; n <= 24; ++n) lengths.push_back(n);
    lengths.push_back(40000);
    return lengths;
}

template <typename Unit>
bool untouched(const Unit* p, size_t count) {
    // Compares bytes rather than units, so one fill value serves both widths. A stray write that
    // happens to store 0xA5 would go unnoticed.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(p);
    for (size_t i = 0; i < count * sizeof(Unit); ++i)
        if (bytes[i] != kFill) return false;
    return true;
}

}  // namespace

TYPED_TEST(Edit, ConcatChecksInOrder) {
    using Unit = typename TypeParam::Unit;
    ozmtest::GuardedRegion region(4096);
    Unit* dst = region.atEnd<Unit>(8);
    const Unit src[4] = {1, 2, 3, 4};
    // The length is invalid as well, so the result shows that pointers are checked first. The
    // third call does the same with a null destination.
    EXPECT_EQ(TypeParam::concat(nullptr, -1, src, 2, dst), ozmErrNullPtr);
    EXPECT_EQ(TypeParam::concat(src, 2, nullptr, 2, dst), ozmErrNullPtr);
    EXPECT_EQ(TypeParam::concat(src, 2, src, -1, nullptr), ozmErrNullPtr);
    EXPECT_EQ(TypeParam::concat(src, -1, src, 2, dst), ozmErrLength);
    EXPECT_EQ(TypeParam::concat(src, 2, src, -1, dst), ozmErrLength);
    EXPECT_EQ(TypeParam::concat(src, 0, src, 0, dst), ozmOk);
    // Covers all the calls above, including the accepted one with two empty sources, which has
    // nothing to write.
    EXPECT_TRUE(untouched(dst, 8));
}

TYPED_TEST(Edit, ConcatSweepOnGuardedBuffers) {
    using Unit = typename TypeParam::Unit;
    ozmtest::Rng rng;
    // The largest result is 40,033 units, or 80,066 bytes in the 16-bit form, so one region serves
    // all the cases.
    ozmtest::GuardedRegion region(200000);
    std::vector<std::pair<int32_t, int32_t>> lengths;
    // All 41 * 41 = 1,681 combinations of short lengths, so either source may be empty, or both.
    for (int32_t a = 0; a <= 40; ++a)
        for (int32_t b = 0; b <= 40; ++b) lengths.push_back({a, b});
    lengths.push_back({40000, 33});
    // The long second source starts 7 units into the destination, so its copy does not begin where
    // the destination does.
    lengths.push_back({7, 40000});
    for (auto [len1, len2] : lengths) {
        const std::vector<Unit> a = randomUnits<Unit>(rng, len1), b = randomUnits<Unit>(rng, len2);
        std::vector<Unit> expected = a;
        expected.insert(expected.end(), b.begin(), b.end());
        // Placed by the exact result length, so writing one unit too many hits the guard page.
        Unit* dst = region.atEnd<Unit>(expected.size());
        ASSERT_EQ(TypeParam::concat(ptr(a), len1, ptr(b), len2, dst), ozmOk);
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), dst)) << len1 << "+" << len2;
    }
    // The destination may be the first source: it is extended in place.
    std::vector<Unit> buffer = unitsOf<Unit>("head......");
    const std::vector<Unit> tail = unitsOf<Unit>("tail");
    // The buffer holds ten units and the result needs eight. The first source already stands in
    // place, so only the tail has to be added behind it.
    ASSERT_EQ(TypeParam::concat(buffer.data(), 4, tail.data(), 4, buffer.data()), ozmOk);
    EXPECT_EQ(std::vector<Unit>(buffer.begin(), buffer.begin() + 8), unitsOf<Unit>("headtail"));
}

TYPED_TEST(Edit, ConcatListsWithAndWithoutDelimiter) {
    using Unit = typename TypeParam::Unit;
    ozmtest::Rng rng;
    ozmtest::GuardedRegion region(8192);
    // Starts at 1 because an empty list is an error, which the next test covers.
    for (int32_t numSrc = 1; numSrc <= 12; ++numSrc) {
        std::vector<std::vector<Unit>> parts;
        std::vector<const Unit*> pointers;
        std::vector<int32_t> lengths;
        for (int32_t i = 0; i < numSrc; ++i) {
            parts.push_back(randomUnits<Unit>(rng, rng.range(0, 70)));
            lengths.push_back(static_cast<int32_t>(parts.back().size()));
        }
        for (auto& part : parts) pointers.push_back(ptr(part));
        std::vector<Unit> joined, delimited;
        for (int32_t i = 0; i < numSrc; ++i) {
            // A delimiter goes in front of each element but the first, so n elements get n - 1 of
            // them, even where an element is empty.
            if (i > 0) delimited.push_back(Unit(';'));
            joined.insert(joined.end(), parts[i].begin(), parts[i].end());
            delimited.insert(delimited.end(), parts[i].begin(), parts[i].end());
        }
        Unit* dst = region.atEnd<Unit>(joined.size());
        ASSERT_EQ(TypeParam::concatList(pointers.data(), lengths.data(), numSrc, dst), ozmOk);
        ASSERT_TRUE(std::equal(joined.begin(), joined.end(), dst));
        // The delimited result is numSrc - 1 units longer, so the destination is placed again to
        // end at the guard page.
        dst = region.atEnd<Unit>(delimited.size());
        ASSERT_EQ(TypeParam::concatListDelim(pointers.data(), lengths.data(), numSrc, Unit(';'), dst), ozmOk);
        ASSERT_TRUE(std::equal(delimited.begin(), delimited.end(), dst));
    }
    // Empty elements keep their delimiters: "a", "", "b" give "a,,b".
    const std::vector<Unit> a = unitsOf<Unit>("a"), b = unitsOf<Unit>("b");
    // The empty middle element still needs a non-null pointer. Its length of 0 in the next array
    // is what makes it empty.
    const Unit* pointers[3] = {a.data(), a.data(), b.data()};
    const int32_t lengths[3] = {1, 0, 1};
    Unit* dst = region.atEnd<Unit>(4);
    ASSERT_EQ(TypeParam::concatListDelim(pointers, lengths, 3, Unit(','), dst), ozmOk);
    EXPECT_EQ(std::vector<Unit>(dst, dst + 4), unitsOf<Unit>("a,,b"));
    // One element: no delimiter at all.
    dst = region.atEnd<Unit>(1);
    // Reuses the arrays with a count of 1. The destination has room for a single unit, so a
    // trailing delimiter would land in the guard page.
    ASSERT_EQ(TypeParam::concatListDelim(pointers, lengths, 1, Unit(','), dst), ozmOk);
    EXPECT_EQ(dst[0], Unit('a'));
}

// The lists check each element when they reach it: the elements before a failing one are
// written, nothing after it.
TYPED_TEST(Edit, ConcatListsStopAtTheFailingElement) {
    using Unit = typename TypeParam::Unit;
    const std::vector<Unit> ab = unitsOf<Unit>("ab"), cd = unitsOf<Unit>("cd");
    const Unit* pointers[4] = {ab.data(), cd.data(), nullptr, ab.data()};
    int32_t lengths[4] = {2, 2, 2, 2};
    for (bool delimited : {false, true}) {
        // Gives both list functions one signature, so the same expectations run with and without a
        // delimiter.
        auto call = [&](const Unit* const* p, const int32_t* l, int32_t n, Unit* d) {
            return delimited ? TypeParam::concatListDelim(p, l, n, Unit('-'), d) : TypeParam::concatList(p, l, n, d);
        };
        ozmtest::GuardedRegion region(4096);
        // Placed at the start of the region, which leaves readable filled bytes after the output
        // for the untouched checks.
        Unit* dst = region.atStart<Unit>();
        // The count of 0 is an error too, yet the null pointer is reported, so the pointers are
        // examined before the count.
        EXPECT_EQ(call(nullptr, lengths, 0, dst), ozmErrNullPtr);
        EXPECT_EQ(call(pointers, nullptr, 0, dst), ozmErrNullPtr);
        EXPECT_EQ(call(pointers, lengths, 0, nullptr), ozmErrNullPtr);
        EXPECT_EQ(call(pointers, lengths, 0, dst), ozmErrSize);
        EXPECT_EQ(call(pointers, lengths, -3, dst), ozmErrSize);
        EXPECT_TRUE(untouched(dst, 16));

        EXPECT_EQ(call(pointers, lengths, 4, dst), ozmErrNullPtr);
        // The null third element stops the call after two have been written. The text ends in "cd"
        // with no delimiter, so an element is checked before the delimiter in front of it is
        // stored.
        const std::vector<Unit> written = unitsOf<Unit>(delimited ? "ab-cd" : "abcd");
        EXPECT_TRUE(std::equal(written.begin(), written.end(), dst));
        EXPECT_TRUE(untouched(dst + written.size(), 16));

        // The previous call left its elements in the region, so the fill is restored before
        // untouched bytes can be checked again.
        region.fill(kFill);
        const Unit* valid[3] = {ab.data(), cd.data(), ab.data()};
        lengths[1] = -1;
        EXPECT_EQ(call(valid, lengths, 3, dst), ozmErrLength);
        EXPECT_TRUE(std::equal(ab.begin(), ab.end(), dst));
        EXPECT_TRUE(untouched(dst + 2, 16));  // no delimiter before the rejected element
        // The array lives outside the loop, and the second round expects its lengths to be valid
        // again.
        lengths[1] = 2;
    }
}

TYPED_TEST(Edit, InsertChecksInOrder) {
    using Unit = typename TypeParam::Unit;
    ozmtest::GuardedRegion region(4096);
    Unit* dst = region.atEnd<Unit>(16);
    const Unit src[4] = {1, 2, 3, 4};
    EXPECT_EQ(TypeParam::insert(nullptr, -1, src, 1, dst, 0), ozmErrNullPtr);
    EXPECT_EQ(TypeParam::insert(src, 4, nullptr, 1, dst, 0), ozmErrNullPtr);
    EXPECT_EQ(TypeParam::insert(src, 4, src, 1, nullptr, -1), ozmErrNullPtr);
    EXPECT_EQ(TypeParam::insert(src, -1, src, 1, dst, 0), ozmErrLength);
    EXPECT_EQ(TypeParam::insert(src, 4, src, -1, dst, 0), ozmErrLength);
    EXPECT_EQ(TypeParam::insert(src, 4, src, 1, dst, -1), ozmErrLength);
    // A start equal to the source length is allowed and means appending, so 5 is the first
    // position rejected for a length of 4.
    EXPECT_EQ(TypeParam::insert(src, 4, src, 1, dst, 5), ozmErrLength);
    // Nothing to insert: success, and the destination does not even get the source.
    EXPECT_EQ(TypeParam::insert(src, 4, src, 0, dst, 2), ozmOk);
    // Also covers the rejected calls above: none of them may have written a unit before failing.
    EXPECT_TRUE(untouched(dst, 16));

    Unit buffer[8] = {1, 2, 3, 4, 0, 0, 0, 0};
    int32_t len = 4;
    EXPECT_EQ(TypeParam::insertInPlace(nullptr, -1, buffer, &len, 0), ozmErrNullPtr);
    EXPECT_EQ(TypeParam::insertInPlace(src, 1, nullptr, &len, 0), ozmErrNullPtr);
    EXPECT_EQ(TypeParam::insertInPlace(src, -1, buffer, nullptr, 0), ozmErrNullPtr);
    EXPECT_EQ(TypeParam::insertInPlace(src, -1, buffer, &len, 0), ozmErrLength);
    EXPECT_EQ(TypeParam::insertInPlace(src, 1, buffer, &len, -1), ozmErrLength);
    EXPECT_EQ(TypeParam::insertInPlace(src, 1, buffer, &len, 5), ozmErrLength);
    int32_t negative = -1;
    EXPECT_EQ(TypeParam::insertInPlace(src, 1, buffer, &negative, 0), ozmErrLength);
    // A new length past the 32-bit range cannot be reported: rejected before anything moves.
    int32_t huge = INT32_MAX - 1;
    // INT32_MAX - 1 + 2 is one more than an int32_t can hold. The real buffer has 8 units, so the
    // check has to come before any move that trusts this length.
    EXPECT_EQ(TypeParam::insertInPlace(src, 2, buffer, &huge, 0), ozmErrLength);
    EXPECT_EQ(huge, INT32_MAX - 1);
    EXPECT_EQ(TypeParam::insertInPlace(src, 0, buffer, &len, 4), ozmOk);
    EXPECT_EQ(len, 4);
    const Unit unchanged[8] = {1, 2, 3, 4, 0, 0, 0, 0};
    // The comparison spans the whole buffer, spare units included, and answers for each in-place
    // call above.
    EXPECT_EQ(memcmp(buffer, unchanged, sizeof buffer), 0);
}

// Every source length to 24, every position, insertions of 1 to 5 units (and one long source),
// into a separate guarded destination, into the source itself, and in place.
TYPED_TEST(Edit, InsertSweep) {
    using Unit = typename TypeParam::Unit;
    ozmtest::Rng rng;
    ozmtest::GuardedRegion region(200000);
    for (int32_t srcLen : sourceLengths()) {
        const std::vector<Unit> src = randomUnits<Unit>(rng, srcLen);
        // The long source is sampled at 0, 9999, 19998, 29997 and 39996, so the tail to be moved
        // ranges from the whole text down to 4 units. Short sources are tried at every position,
        // including the end.
        for (int32_t start = 0; start <= srcLen; start += srcLen > 100 ? 9999 : 1) {
            for (int32_t insertLen = 1; insertLen <= 5; ++insertLen) {
                const std::vector<Unit> ins = randomUnits<Unit>(rng, insertLen);
                std::vector<Unit> expected = src;
                expected.insert(expected.begin() + start, ins.begin(), ins.end());

                Unit* dst = region.atEnd<Unit>(expected.size());
                ASSERT_EQ(TypeParam::insert(ptr(src), srcLen, ins.data(), insertLen, dst, start), ozmOk);
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), dst)) << srcLen << " at " << start;

                std::vector<Unit> same = src;
                // The caller provides the room: the vector is grown to the result's length before
                // source and destination are the same memory. The tail must then be moved before
                // the new units overwrite it.
                same.resize(expected.size());
                ASSERT_EQ(TypeParam::insert(same.data(), srcLen, ins.data(), insertLen, same.data(), start), ozmOk);
                ASSERT_EQ(same, expected);

                Unit* inPlace = region.atEnd<Unit>(expected.size());
                std::copy(src.begin(), src.end(), inPlace);
                // A fresh copy each time, because the call replaces it with the new length.
                int32_t len = srcLen;
                ASSERT_EQ(TypeParam::insertInPlace(ins.data(), insertLen, inPlace, &len, start), ozmOk);
                ASSERT_EQ(len, static_cast<int32_t>(expected.size()));
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), inPlace));
            }
        }
    }
}

TYPED_TEST(Edit, RemoveChecksInOrder) {
    using Unit = typename TypeParam::Unit;
    ozmtest::GuardedRegion region(4096);
    Unit* dst = region.atEnd<Unit>(8);
    const Unit src[4] = {1, 2, 3, 4};
    EXPECT_EQ(TypeParam::remove(nullptr, -1, dst, 0, 1), ozmErrNullPtr);
    EXPECT_EQ(TypeParam::remove(src, 4, nullptr, -1, 1), ozmErrNullPtr);
    EXPECT_EQ(TypeParam::remove(src, 4, dst, 0, -1), ozmErrLength);
    EXPECT_EQ(TypeParam::remove(src, 4, dst, -1, 1), ozmErrLength);
    // 2 + 3 runs one unit past the end of 4, although each value alone would be in range.
    EXPECT_EQ(TypeParam::remove(src, 4, dst, 2, 3), ozmErrLength);
    EXPECT_EQ(TypeParam::remove(src, -1, dst, 0, 0), ozmErrLength);
    // The sum is taken as a mathematical sum: no wrap to a negative value that would pass.
    EXPECT_EQ(TypeParam::remove(src, 4, dst, INT32_MAX, INT32_MAX), ozmErrLength);
    // The source length is itself the largest possible value, so the sum 1 + INT32_MAX is too
    // large by one and has to be computed in something wider than 32 bits.
    EXPECT_EQ(TypeParam::remove(src, INT32_MAX, dst, 1, INT32_MAX), ozmErrLength);
    EXPECT_TRUE(untouched(dst, 8));

    Unit buffer[4] = {1, 2, 3, 4};
    int32_t len = 4;
    EXPECT_EQ(TypeParam::removeInPlace(nullptr, &len, 0, -1), ozmErrNullPtr);
    EXPECT_EQ(TypeParam::removeInPlace(buffer, nullptr, 0, -1), ozmErrNullPtr);
    EXPECT_EQ(TypeParam::removeInPlace(buffer, &len, 0, -1), ozmErrLength);
    EXPECT_EQ(TypeParam::removeInPlace(buffer, &len, -1, 0), ozmErrLength);
    EXPECT_EQ(TypeParam::removeInPlace(buffer, &len, 1, 4), ozmErrLength);  // one past the end
    EXPECT_EQ(TypeParam::removeInPlace(buffer, &len, 1, INT32_MAX), ozmErrLength);
    int32_t negative = -1;
    EXPECT_EQ(TypeParam::removeInPlace(buffer, &negative, 0, 0), ozmErrLength);
    EXPECT_EQ(len, 4);
    const Unit unchanged[4] = {1, 2, 3, 4};
    EXPECT_EQ(memcmp(buffer, unchanged, sizeof buffer), 0);
    // Removing everything is valid and leaves a length of 0. It comes after the memory comparison
    // because it is the first in-place call here that succeeds.
    EXPECT_EQ(TypeParam::removeInPlace(buffer, &len, 0, 4), ozmOk);
    EXPECT_EQ(len, 0);
}

TYPED_TEST(Edit, RemoveSweep) {
    using Unit = typename TypeParam::Unit;
    ozmtest::Rng rng;
    ozmtest::GuardedRegion region(200000);
    for (int32_t srcLen : sourceLengths()) {
        const std::vector<Unit> src = randomUnits<Unit>(rng, srcLen);
        // For 40,000 units both the start and the removed length advance by 4,999, giving 45
        // combinations. Short sources try each valid pair, including removing nothing and removing
        // everything.
        const int32_t stride = srcLen > 100 ? 4999 : 1;
        for (int32_t start = 0; start <= srcLen; start += stride) {
            for (int32_t removeLen = 0; start + removeLen <= srcLen; removeLen += stride) {
                std::vector<Unit> expected = src;
                expected.erase(expected.begin() + start, expected.begin() + start + removeLen);

                Unit* dst = region.atEnd<Unit>(expected.size());
                ASSERT_EQ(TypeParam::remove(ptr(src), srcLen, dst, start, removeLen), ozmOk);
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), dst)) << srcLen << " " << start;

                // Placed by the source length, not the result's, because the buffer has to hold
                // the whole text before the removal. The shorter result then ends before the guard
                // page.
                Unit* inPlace = region.atEnd<Unit>(src.size());
                std::copy(src.begin(), src.end(), inPlace);
                int32_t len = srcLen;
                ASSERT_EQ(TypeParam::removeInPlace(inPlace, &len, start, removeLen), ozmOk);
                ASSERT_EQ(len, srcLen - removeLen);
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), inPlace));
            }
        }
    }
}

// Each editing call asks for the kernel level at most once, however many long pieces it copies
// and moves, and not at all when every piece is short.
TYPED_TEST(Edit, AskForTheLevelAtMostOncePerCall) {
    using Unit = typename TypeParam::Unit;
    // One query is expected where OZM_WIDE is nonzero and none elsewhere, where the long cases
    // also expect 0.
    const int32_t wide = OZM_WIDE ? 1 : 0;
    // Sized for the largest results: the delimited list needs 3 * 300 + 2 = 902 units of dst, and
    // the in-place insertion 600 + 200 = 800 units of big.
    std::vector<Unit> a(300, 1), b(300, 2), dst(1000), big(900);
    const Unit* list[] = {a.data(), b.data(), a.data()};
    const int32_t lens[] = {300, 300, 300};
    // Only the in-place insertion uses this length, and it changes it, so that case can run just
    // once with these values.
    int32_t len = 600;
    struct Case {
        const char* name;
        int expected;
        // A plain function pointer, so the lambdas cannot capture anything and receive every
        // buffer as a parameter, used or not.
        ozmStatus (*run)(std::vector<Unit>&, std::vector<Unit>&, std::vector<Unit>&, std::vector<Unit>&,
                         const Unit* const*, const int32_t*, int32_t&);
    };
    const Case cases[] = {
        {"concat", wide, [](auto& a, auto& b, auto& dst, auto&, auto, auto, int32_t&) {
             return TypeParam::concat(a.data(), 300, b.data(), 300, dst.data());
         }},
        {"concat list", wide, [](auto&, auto&, auto& dst, auto&, auto list, auto lens, int32_t&) {
             return TypeParam::concatListDelim(list, lens, 3, Unit(9), dst.data());
         }},
        {"insert", wide, [](auto& a, auto& b, auto& dst, auto&, auto, auto, int32_t&) {
             return TypeParam::insert(a.data(), 300, b.data(), 200, dst.data(), 100);
         }},
        {"insert in place", wide, [](auto&, auto& b, auto&, auto& big, auto, auto, int32_t& len) {
             return TypeParam::insertInPlace(b.data(), 200, big.data(), &len, 100);
         }},
        {"remove", wide, [](auto& a, auto&, auto& dst, auto&, auto, auto, int32_t&) {
             return TypeParam::remove(a.data(), 300, dst.data(), 100, 20);
         }},
        {"short pieces", 0, [](auto& a, auto& b, auto& dst, auto&, auto, auto, int32_t&) {
             return TypeParam::insert(a.data(), 20, b.data(), 10, dst.data(), 5);
         }},
    };
    for (const Case& c : cases) {
        // The counters are cleared right before each call, so the number read afterwards belongs
        // to that call alone.
        ozmtest::resetCoreCalls();
        ASSERT_EQ(c.run(a, b, dst, big, list, lens, len), ozmOk) << c.name;
        EXPECT_EQ(ozmtest::coreCalls().levelQueries, c.expected) << c.name;
    }
}

// Tails too long for one 16-bit move go in pieces in the move's direction; shown with small
// pieces against a naive move, both directions, overlapping by less and more than a piece.
TEST(EditUnits, SixteenBitMoveInPieces) {
    ozmtest::Rng rng;
    ozm::CallLevel level;
    // Chosen around the piece size of 6 passed below: just under, equal and just over, then 30 as
    // exactly five pieces and 31 with one unit left over.
    for (int32_t len : {1, 5, 6, 7, 30, 31}) {
        // Negative distances move towards lower addresses and positive ones towards higher. At 40
        // even the longest run no longer overlaps its destination.
        for (int32_t distance : {-7, -3, -1, 1, 2, 3, 7, 40}) {
            std::vector<uint16_t> buffer = rng.units<uint16_t>(120);
            std::vector<uint16_t> expected = buffer;
            // Starting at 45 keeps every move inside the 120 units: the lowest destination is 38
            // and the highest end is 45 + 40 + 31 = 116.
            const int32_t from = 45, to = from + distance;
            // Reads from buffer and writes to a separate vector, so the expected result does not
            // depend on the copy's direction.
            std::copy(buffer.begin() + from, buffer.begin() + from + len, expected.begin() + to);
            ozm::moveUnits(buffer.data() + from, buffer.data() + to, len, level, 6);
            // Compares the whole vector, so units written outside the destination fail the test as
            // well.
            ASSERT_EQ(buffer, expected) << len << " by " << distance;
        }
    }
}
