// Latin case conversions: checks, the range edges, and lengths 0 to 40 at every alignment (and
// longer lengths at a few, past the widest kernel's blocks), in place and out of place, against a
// unit-by-unit loop, on guard-page buffers, at every kernel level.
#include <gtest/gtest.h>

#include <vector>

#include "frame/units.h"
#include "guarded.h"
#include "ozmbq.h"
#include "placement.h"
#include "rng.h"
#include "test_core.h"

namespace {

// The sum is computed as int and cast back to Unit; the range test keeps it from overflowing, as
// 0x5A + 0x20 is 0x7A.
template <typename Unit>
Unit lowerLatin(Unit u) { return (u >= 0x41 && u <= 0x5A) ? static_cast<Unit>(u + 0x20) : u; }
// The reverse step, for 0x61 to 0x7A only. Accented letters such as 0xE0 pass unchanged.
template <typename Unit>
Unit upperLatin(Unit u) { return (u >= 0x61 && u <= 0x7A) ? static_cast<Unit>(u - 0x20) : u; }

// Groups the copying form, the in-place form and the reference function for one unit, so one sweep
// can check both directions.
template <typename Unit>
struct Forms {
    ozmStatus(OZM_STDCALL* copy)(const Unit*, Unit*, int32_t);
    ozmStatus(OZM_STDCALL* inPlace)(Unit*, int32_t);
    Unit (*unit)(Unit);
};

// Each entry must pair two exports with the reference of the same direction, since the sweep takes
// its expected values from the third member.
const Forms<uint8_t> kForms8[] = {{ozmsLowercaseLatin_8u, ozmsLowercaseLatin_8u_I, lowerLatin<uint8_t>},
                                  {ozmsUppercaseLatin_8u, ozmsUppercaseLatin_8u_I, upperLatin<uint8_t>}};
const Forms<uint16_t> kForms16[] = {{ozmsLowercaseLatin_16u, ozmsLowercaseLatin_16u_I, lowerLatin<uint16_t>},
                                    {ozmsUppercaseLatin_16u, ozmsUppercaseLatin_16u_I, upperLatin<uint16_t>}};

// Units biased towards the letters and the units around them.
template <typename Unit>
Unit pick(ozmtest::Rng& rng) {
    // Both ends of each letter range with the unit just outside, such as 0x40 and 0x41, where a
    // wrong comparison bound shows, plus accented letters that must not change. The draw below
    // uses indices 0 to 11, so it must follow the size of this table.
    static const Unit special[] = {0x40, 0x41, 0x5A, 0x5B, 0x60, 0x61, 0x7A, 0x7B, 0xC0, 0xC9, 0xDE, 0xE0};
    switch (rng.range(0, 3)) {
        case 0: return special[rng.range(0, 11)];
        case 1: return static_cast<Unit>(rng.range(0x40, 0x7F));
        // Reached for 2 and 3, so units from the whole range are drawn as often as the two biased
        // kinds together.
        default: return static_cast<Unit>(rng.next());
    }
}

const std::initializer_list<unsigned> kEveryAlignment = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// For each length and pair of alignments, converts a random string out of place and checks the
// result, the source and the byte before the destination; the in-place form then runs on the same
// source.
template <typename Unit>
void sweep(const Forms<Unit>& f, int32_t minLen, int32_t maxLen, std::initializer_list<unsigned> aligns) {
    ozmtest::GuardedRegion rs(4096), rd(4096);
    ozmtest::Rng rng;
    for (int32_t len = minLen; len <= maxLen; ++len) {
        for (unsigned as : aligns) {
            for (unsigned ad : aligns) {
                Unit* src = casetest::nearEnd<Unit>(rs, len, as);
                Unit* dst = casetest::nearEnd<Unit>(rd, len, ad);
                std::vector<Unit> orig(len), expect(len);
                for (int32_t i = 0; i < len; ++i) {
                    // Keeps a copy of the input, so that changes to the source can be detected
                    // after the call.
                    orig[i] = pick<Unit>(rng);
                    ozm::storeUnit(src + i, orig[i]);
                    expect[i] = f.unit(orig[i]);
                }
                // The bytes before the destination must stay untouched.
                uint8_t* before = reinterpret_cast<uint8_t*>(dst) - 1;
                // For some placements the preceding byte may lie before the region, where it must
                // not be touched; the check is then skipped.
                bool guardBefore = before >= rd.begin();
                if (guardBefore) *before = 0x5A;
                ASSERT_EQ(f.copy(src, dst, len), ozmOk);
                for (int32_t i = 0; i < len; ++i) {
                    // The source must survive the copying form. The in-place run below also
                    // depends on this, since it converts src and compares with the same expected
                    // units.
                    ASSERT_EQ(ozm::loadUnit(src + i), orig[i]);
                    ASSERT_EQ(ozm::loadUnit(dst + i), expect[i]) << "len " << len << " at " << i << " align " << as << "/" << ad;
                }
                if (guardBefore) {
                    ASSERT_EQ(*before, 0x5A);
                }
                // The in-place form has only one pointer, so one run per source alignment is
                // enough. It must come after the checks above because it overwrites src.
                if (ad == 0) {
                    ASSERT_EQ(f.inPlace(src, len), ozmOk);
                    for (int32_t i = 0; i < len; ++i)
                        ASSERT_EQ(ozm::loadUnit(src + i), expect[i]) << "in place, len " << len << " align " << as;
                    // A second run must change nothing, because converted letters lie outside the
                    // range that is converted: 'A' becomes 0x61, which is above 0x5A.
                    ASSERT_EQ(f.inPlace(src, len), ozmOk);  // idempotent
                    for (int32_t i = 0; i < len; ++i) ASSERT_EQ(ozm::loadUnit(src + i), expect[i]);
                }
            }
        }
    }
}

}  // namespace

TEST(LatinCase, ArgumentChecks) {
    uint8_t b[2] = {'A', 'b'};
    uint16_t w[2] = {'A', 'b'};
    // A null pointer outranks a negative length here too.
    EXPECT_EQ(ozmsLowercaseLatin_8u(nullptr, b, -1), ozmErrNullPtr);
    EXPECT_EQ(ozmsLowercaseLatin_8u(b, nullptr, 2), ozmErrNullPtr);
    EXPECT_EQ(ozmsUppercaseLatin_8u(b, b, -1), ozmErrLength);
    EXPECT_EQ(ozmsLowercaseLatin_8u_I(nullptr, 1), ozmErrNullPtr);
    EXPECT_EQ(ozmsUppercaseLatin_8u_I(b, -1), ozmErrLength);
    EXPECT_EQ(ozmsLowercaseLatin_16u(w, nullptr, -1), ozmErrNullPtr);
    EXPECT_EQ(ozmsUppercaseLatin_16u(w, w, -1), ozmErrLength);
    EXPECT_EQ(ozmsLowercaseLatin_16u_I(nullptr, 1), ozmErrNullPtr);
    EXPECT_EQ(ozmsUppercaseLatin_16u_I(w, -1), ozmErrLength);
    // Zero length succeeds and writes nothing: b[0] stays 'A', which a lowercase of even one unit
    // would have changed to 'a'.
    EXPECT_EQ(ozmsLowercaseLatin_8u_I(b, 0), ozmOk);
    EXPECT_EQ(b[0], 'A');
    EXPECT_EQ(w[0], 'A');
}

TEST(LatinCase, OnlyTheBasicLettersChange) {
    // One unit at a time, and all 65,536 units as one string, at every level.
    std::vector<uint16_t> all(0x10000), lower(0x10000), upper(0x10000);
    // Each index holds its own value, so the string contains every 16-bit unit exactly once.
    for (unsigned u = 0; u < 0x10000; ++u) all[u] = static_cast<uint16_t>(u);
    ozmtest::forEachLevel([&](int32_t level) {
        ASSERT_EQ(ozmsLowercaseLatin_16u(all.data(), lower.data(), 0x10000), ozmOk);
        ASSERT_EQ(ozmsUppercaseLatin_16u(all.data(), upper.data(), 0x10000), ozmOk);
        for (unsigned u = 0; u < 0x10000; ++u) {
            ASSERT_EQ(lower[u], lowerLatin(all[u])) << "level " << level;
            ASSERT_EQ(upper[u], upperLatin(all[u])) << "level " << level;
        }
    });
    // Strings of length 1 exercise the handling of single units, which the long string above need
    // not reach. This part runs once, outside the loop over levels.
    for (unsigned u = 0; u < 0x10000; ++u) {
        uint16_t w = static_cast<uint16_t>(u), lo, up;
        ozmsLowercaseLatin_16u(&w, &lo, 1);
        ozmsUppercaseLatin_16u(&w, &up, 1);
        ASSERT_EQ(lo, lowerLatin(w));
        ASSERT_EQ(up, upperLatin(w));
        // Bytes have only 256 values, so the 8-bit forms are covered by the first 256 rounds.
        if (u < 256) {
            uint8_t b = static_cast<uint8_t>(u), bl, bu;
            ozmsLowercaseLatin_8u(&b, &bl, 1);
            ozmsUppercaseLatin_8u(&b, &bu, 1);
            ASSERT_EQ(bl, lowerLatin(b));
            ASSERT_EQ(bu, upperLatin(b));
        }
    }
}

TEST(LatinCase, LengthsAndAlignmentsAgainstUnitLoop_8u) {
    ozmtest::forEachLevel([](int32_t) {
        for (const auto& f : kForms8) {
            // Starts at length 0, where the call must succeed and leave the byte before the
            // destination alone.
            sweep(f, 0, 40, kEveryAlignment);
            sweep(f, 41, 300, {0, 3, 8});
        }
    });
}

TEST(LatinCase, LengthsAndAlignmentsAgainstUnitLoop_16u) {
    ozmtest::forEachLevel([](int32_t) {
        for (const auto& f : kForms16) {
            sweep(f, 0, 40, kEveryAlignment);
            // 150 units of 16 bits are 300 bytes, so both widths reach the same size in bytes.
            sweep(f, 41, 150, {0, 3, 8});
        }
    });
}

TEST(LatinCase, LongBuffers) {
    ozmtest::forEachLevel([](int32_t) {
        ozmtest::Rng rng;
        // 4099 is 4096 + 3, so a tail of three units remains after blocks of any power of two from
        // 4 up to 4096.
        for (int32_t len : {100, 1000, 4099}) {
            std::vector<uint8_t> s(len), d(len);
            for (auto& u : s) u = pick<uint8_t>(rng);
            ozmsUppercaseLatin_8u(s.data(), d.data(), len);
            for (int32_t i = 0; i < len; ++i) ASSERT_EQ(d[i], upperLatin(s[i]));
            std::vector<uint16_t> w(len), e(len);
            // The assignment yields the unit just stored, so w receives the input and e its
            // lowercase form in one step.
            for (int32_t i = 0; i < len; ++i) e[i] = lowerLatin(w[i] = pick<uint16_t>(rng));
            // Starting at the second element moves the pointer 2 bytes from the start of the
            // vector's storage. Element 0 is not passed to the call, so the check below begins at
            // 1.
            ozmsLowercaseLatin_16u_I(w.data() + 1, len - 1);
            for (int32_t i = 1; i < len; ++i) ASSERT_EQ(w[i], e[i]);
        }
    });
}
