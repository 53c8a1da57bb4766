// Case-insensitive comparisons: checks, worked values, and every difference position of lengths
// 1 to 160 at every alignment pair (and longer lengths at a few), against the unit-by-unit
// definition, on strings that differ in case throughout, at every kernel level.
#include <gtest/gtest.h>

#include <vector>

#include "case/unicode_case_table.h"
#include "frame/units.h"
#include "guarded.h"
#include "ozmbq.h"
#include "placement.h"
#include "rng.h"
#include "test_core.h"

namespace {

// Only A to Z move, by 0x20: 0x41 becomes 0x61. Taking int32_t lets one function pointer type
// serve both unit widths.
int32_t foldLatin(int32_t u) { return (u >= 0x41 && u <= 0x5A) ? u + 0x20 : u; }
// The cast loses nothing, because the callers pass values loaded from units of at most 16 bits.
int32_t foldUnicode(int32_t u) { return ozm::lowerUnit(static_cast<uint16_t>(u)); }

// The reference result: the first nonzero difference of folded units, or 0. Subtracting as int32_t
// keeps the sign over the full 16-bit range.
template <typename Unit>
int32_t naive(const Unit* a, const Unit* b, int32_t len, int32_t (*fold)(int32_t)) {
    for (int32_t i = 0; i < len; ++i) {
        int32_t d = fold(ozm::loadUnit(a + i)) - fold(ozm::loadUnit(b + i));
        if (d != 0) return d;
    }
    return 0;
}

// Mixes four sources so that folds and near misses are both frequent: the letters with their
// neighbours, a range where the two foldings disagree or apply, capitals only, and arbitrary
// units. For Latin, 0xC0 to 0xE0 holds accented letters that must not fold.
template <typename Unit>
Unit pick(ozmtest::Rng& rng, bool unicode) {
    switch (rng.range(0, 3)) {
        case 0: return static_cast<Unit>(rng.range(0x40, 0x7B));
        case 1: return static_cast<Unit>(unicode ? rng.range(0x370, 0x3FF) : rng.range(0xC0, 0xE0));
        case 2: return static_cast<Unit>(rng.range(0x41, 0x5A));
        default: return static_cast<Unit>(rng.next());
    }
}

// The other case of u, or u.
template <typename Unit>
Unit swapCase(Unit u, bool unicode) {
    if (!unicode) return (u >= 0x41 && u <= 0x5A) ? Unit(u + 0x20) : (u >= 0x61 && u <= 0x7A) ? Unit(u - 0x20) : u;
    // Lowercase is tried first, and uppercase only when that changes nothing. The result need not
    // fold back to the same unit as u, so callers must not assume that the two compare equal.
    uint16_t l = ozm::lowerUnit(u);
    return static_cast<Unit>(l != u ? l : ozm::upperUnit(u));
}

// Compares random strings that differ mostly in case, then replaces each unit of b in turn. The
// expected result is derived from the unchanged strings where possible, so that a full naive
// comparison is not needed at every position.
template <typename Unit>
void sweep(ozmStatus(OZM_STDCALL* compare)(const Unit*, const Unit*, int32_t, int32_t*), bool unicode, int32_t minLen,
           int32_t maxLen, std::initializer_list<unsigned> aligns) {
    int32_t (*fold)(int32_t) = unicode ? foldUnicode : foldLatin;
    ozmtest::GuardedRegion ra(4096), rb(4096);
    ozmtest::Rng rng;
    for (int32_t len = minLen; len <= maxLen; ++len) {
        for (unsigned aa : aligns) {
            for (unsigned ab : aligns) {
                Unit* a = casetest::nearEnd<Unit>(ra, len, aa);
                Unit* b = casetest::nearEnd<Unit>(rb, len, ab);
                for (int32_t i = 0; i < len; ++i) {
                    Unit u = pick<Unit>(rng, unicode);
                    ozm::storeUnit(a + i, u);
                    // A random choice per unit decides between the same unit and its other case,
                    // so most pairs fold equal without being identical.
                    ozm::storeUnit(b + i, rng.range(0, 1) ? swapCase(u, unicode) : u);
                }
                int32_t r = 99;
                ASSERT_EQ(compare(a, b, len, &r), ozmOk);
                // Ends at len when the strings fold equal throughout; base is then 0 and each pos
                // lies before first.
                int32_t first = 0;  // the first folded difference of the unchanged strings
                while (first < len && fold(ozm::loadUnit(a + first)) == fold(ozm::loadUnit(b + first))) ++first;
                const int32_t base = naive(a, b, len, fold);
                ASSERT_EQ(r, base);
                for (int32_t pos = 0; pos < len; ++pos) {
                    Unit keep = ozm::loadUnit(b + pos);
                    Unit other = pick<Unit>(rng, unicode);
                    ozm::storeUnit(b + pos, other);
                    int32_t here = fold(ozm::loadUnit(a + pos)) - fold(other);
                    // If first is 5, a change at 8 leaves base, since index 5 still decides. A
                    // change at 2 with here = -3 gives -3, and with here = 0 gives base. A change
                    // at 5 that folds equal removes the old deciding difference, so only then must
                    // naive search the rest of the string.
                    int32_t expect = pos > first ? base : here != 0 ? here : pos < first ? base : naive(a, b, len, fold);
                    ASSERT_EQ(compare(a, b, len, &r), ozmOk);
                    ASSERT_EQ(r, expect) << "len " << len << " pos " << pos << " align " << aa << "/" << ab;
                    // first and base describe the unchanged strings, so they stay valid for the
                    // next position only if b is restored.
                    ozm::storeUnit(b + pos, keep);
                }
            }
        }
    }
}

// Takes the length from x, so y must hold at least as many units. The start value 12345 comes back
// if the call stores nothing. It uses EXPECT, as ASSERT cannot be used in a function that returns
// a value.
template <typename Unit>
int32_t cmp(ozmStatus(OZM_STDCALL* f)(const Unit*, const Unit*, int32_t, int32_t*), std::initializer_list<Unit> x,
            std::initializer_list<Unit> y) {
    int32_t r = 12345;
    EXPECT_EQ(f(x.begin(), y.begin(), static_cast<int32_t>(x.size()), &r), ozmOk);
    return r;
}

}  // namespace

TEST(IgnoreCase, ArgumentChecksWriteNothing) {
    uint8_t b[1] = {1};
    uint16_t w[1] = {1};
    int32_t r = 77;
    // With two faults at once the null pointer is reported, and the next call shows that this also
    // holds for a null result pointer.
    EXPECT_EQ(ozmsCompareIgnoreCaseLatin_8u(nullptr, b, -1, &r), ozmErrNullPtr);
    EXPECT_EQ(ozmsCompareIgnoreCaseLatin_8u(b, b, -1, nullptr), ozmErrNullPtr);
    EXPECT_EQ(ozmsCompareIgnoreCaseLatin_8u(b, b, -1, &r), ozmErrLength);
    EXPECT_EQ(ozmsCompareIgnoreCaseLatin_16u(w, nullptr, 1, &r), ozmErrNullPtr);
    EXPECT_EQ(ozmsCompareIgnoreCaseLatin_16u(w, w, -1, &r), ozmErrLength);
    EXPECT_EQ(ozmsCompareIgnoreCase_16u(nullptr, w, 1, &r), ozmErrNullPtr);
    EXPECT_EQ(ozmsCompareIgnoreCase_16u(w, w, -1, &r), ozmErrLength);
    EXPECT_EQ(r, 77);
    // Zero length is valid and replaces the 77 with 0.
    EXPECT_EQ(ozmsCompareIgnoreCase_16u(w, w, 0, &r), ozmOk);
    EXPECT_EQ(r, 0);
}

TEST(IgnoreCase, WorkedValues) {
    using B = uint8_t;
    EXPECT_EQ(cmp<B>(ozmsCompareIgnoreCaseLatin_8u, {'H', 'e', 'l', 'l', 'o'}, {'h', 'E', 'L', 'L', 'O'}), 0);
    // Both sides fold to lowercase, so 'A' with 'b' is 97 - 98 = -1. The raw bytes would give -33
    // here, and +31 for 'a' with 'B' below.
    EXPECT_EQ(cmp<B>(ozmsCompareIgnoreCaseLatin_8u, {'A'}, {'b'}), -1);
    EXPECT_EQ(cmp<B>(ozmsCompareIgnoreCaseLatin_8u, {'a'}, {'B'}), -1);
    // 'A' folds to 97 and 0x5B is 91, giving 6. Folding to uppercase instead would give 65 - 91 =
    // -26, so the direction of the fold is part of the result.
    EXPECT_EQ(cmp<B>(ozmsCompareIgnoreCaseLatin_8u, {'A'}, {0x5B}), 6);
    // Accented letters do not fold in the Latin form: 192 - 224 = -32.
    EXPECT_EQ(cmp<B>(ozmsCompareIgnoreCaseLatin_8u, {0xC0}, {0xE0}), -32);
    EXPECT_EQ(cmp<B>(ozmsCompareIgnoreCaseLatin_8u, {'a', 'b'}, {'b', 'a'}), -1);
    using W = uint16_t;
    EXPECT_EQ(cmp<W>(ozmsCompareIgnoreCaseLatin_16u, {0xC0}, {0xE0}), -32);
    // The low bytes are 'A' and 'a', but the units are not letters A to Z. A fold that looked only
    // at the low byte would return 0.
    EXPECT_EQ(cmp<W>(ozmsCompareIgnoreCaseLatin_16u, {0x141}, {0x161}), -32);
    EXPECT_EQ(cmp<W>(ozmsCompareIgnoreCase_16u, {0x0391}, {0x03B1}), 0);
    EXPECT_EQ(cmp<W>(ozmsCompareIgnoreCase_16u, {0x0130}, {0x0069}), 0);
    // 0x0131 stays 305 while 0x0049 folds to 105, hence 200. The pair above folds equal because
    // 0x0130 lowercases to 0x0069.
    EXPECT_EQ(cmp<W>(ozmsCompareIgnoreCase_16u, {0x0131}, {0x0049}), 200);
    // One unit folds to one unit, so sharp s is not expanded to "ss": 223 - 115 = 108.
    EXPECT_EQ(cmp<W>(ozmsCompareIgnoreCase_16u, {0x00DF}, {0x0073}), 108);
    EXPECT_EQ(cmp<W>(ozmsCompareIgnoreCase_16u, {0xFFFF}, {0x0000}), 65535);
}

// The flag picks both the reference fold and the kind of input, so it must match the folding of
// the function passed in. Alignment 5 gives the longer 16-bit strings odd addresses.
template <typename Unit>
void sweepAtEveryLevel(ozmStatus(OZM_STDCALL* compare)(const Unit*, const Unit*, int32_t, int32_t*), bool unicode) {
    static const std::initializer_list<unsigned> kEveryAlignment = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    ozmtest::forEachLevel([&](int32_t) {
        sweep<Unit>(compare, unicode, 1, 160, kEveryAlignment);
        sweep<Unit>(compare, unicode, 161, 300, {0, 5});
    });
}

TEST(IgnoreCase, EveryDifferencePositionLatin_8u) { sweepAtEveryLevel<uint8_t>(ozmsCompareIgnoreCaseLatin_8u, false); }
TEST(IgnoreCase, EveryDifferencePositionLatin_16u) { sweepAtEveryLevel<uint16_t>(ozmsCompareIgnoreCaseLatin_16u, false); }
TEST(IgnoreCase, EveryDifferencePositionUnicode_16u) { sweepAtEveryLevel<uint16_t>(ozmsCompareIgnoreCase_16u, true); }

// All 65,536 units against their other-case forms (the unit itself where that folds apart), in
// one string that the wide kernels read in whole blocks: equal throughout; then a difference at
// every 97th position decides the result, whatever differs after it. At every level.
TEST(IgnoreCase, AllUnitsAgainstTheirOtherCase) {
    std::vector<uint16_t> all(0x10000), other(0x10000);
    for (unsigned u = 0; u < 0x10000; ++u) {
        all[u] = static_cast<uint16_t>(u);
        uint16_t swapped = swapCase<uint16_t>(static_cast<uint16_t>(u), true);
        // Where the swapped unit folds to something else, the unit is paired with itself, so the
        // whole string folds equal and 0 can be expected.
        other[u] = foldUnicode(swapped) == foldUnicode(u) ? swapped : static_cast<uint16_t>(u);
    }
    ozmtest::forEachLevel([&](int32_t level) {
        int32_t r = 99;
        ASSERT_EQ(ozmsCompareIgnoreCase_16u(all.data(), other.data(), 0x10000, &r), ozmOk);
        ASSERT_EQ(r, 0) << "level " << level;
        other[0xFFFF] = 0;  // a later difference that must not decide
        // The loop stops short of 0xFFFF, so the later difference set above is never overwritten.
        for (unsigned pos = 0; pos < 0xFFFF; pos += 97) {
            uint16_t keep = other[pos];
            // The XOR always gives a different unit, but it may still fold to the same value, in
            // which case a later difference decides. naive therefore supplies the expected value.
            other[pos] = static_cast<uint16_t>(pos ^ 0x5A5A);
            ASSERT_EQ(ozmsCompareIgnoreCase_16u(all.data(), other.data(), 0x10000, &r), ozmOk);
            ASSERT_EQ(r, naive(all.data(), other.data(), 0x10000, foldUnicode)) << "pos " << pos << " level " << level;
            other[pos] = keep;
        }
        // Put back so that the next level again starts from strings that fold equal.
        other[0xFFFF] = 0xFFFF;
    });
}
