// Unicode case conversion: the table checked over all 65,536 units, both directions, in place and
// out of place, at every byte alignment, against a mapping built here from the pair list and the
// three uppercase rules; then the named units and short lengths at every alignment; the kernel
// sweeps at every kernel level.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "frame/units.h"
#include "guarded.h"
#include "ozmbq.h"
#include "placement.h"
#include "rng.h"
#include "test_core.h"

namespace {

// Compares the library's 16-bit lowercase and uppercase conversions with an expected mapping that
// is computed independently of them. The pair list and the extra uppercase list feed the Mapping
// constructor, and mapping() hands the finished tables to the tests as one shared constant object.
// The sweeping tests place source and destination close to a guard page, fill the source, convert
// it into the destination and then convert the source in place. That order matters, because the
// in-place call destroys the input, so the source is refilled before each direction. The two
// random tests share expectBothForms and must look for its fatal failures themselves.
struct Pairs {
    uint16_t first, last, step, lower;
};

// The lowercase pairs: code points first..last every step, lowercased to lower + (cp - first).
const Pairs kLowerPairs[] = {
    {0x0041, 0x005A, 1, 0x0061}, {0x00C0, 0x00D6, 1, 0x00E0}, {0x00D8, 0x00DE, 1, 0x00F8},
    {0x0100, 0x012E, 2, 0x0101}, {0x0130, 0x0130, 1, 0x0069}, {0x0132, 0x0136, 2, 0x0133},
    {0x0139, 0x0147, 2, 0x013A}, {0x014A, 0x0176, 2, 0x014B}, {0x0178, 0x0178, 1, 0x00FF},
    {0x0179, 0x017D, 2, 0x017A}, {0x0181, 0x0181, 1, 0x0253}, {0x0182, 0x0184, 2, 0x0183},
    {0x0186, 0x0186, 1, 0x0254}, {0x0187, 0x0187, 1, 0x0188}, {0x0189, 0x018A, 1, 0x0256},
    {0x018B, 0x018B, 1, 0x018C}, {0x018E, 0x018F, 1, 0x0258}, {0x0190, 0x0190, 1, 0x025B},
    {0x0191, 0x0191, 1, 0x0192}, {0x0193, 0x0193, 1, 0x0260}, {0x0194, 0x0194, 1, 0x0263},
    {0x0196, 0x0196, 1, 0x0269}, {0x0197, 0x0197, 1, 0x0268}, {0x0198, 0x0198, 1, 0x0199},
    {0x019C, 0x019C, 1, 0x026F}, {0x019D, 0x019D, 1, 0x0272}, {0x01A0, 0x01A4, 2, 0x01A1},
    {0x01A7, 0x01A7, 1, 0x01A8}, {0x01A9, 0x01A9, 1, 0x0283}, {0x01AC, 0x01AC, 1, 0x01AD},
    {0x01AE, 0x01AE, 1, 0x0288}, {0x01AF, 0x01AF, 1, 0x01B0}, {0x01B1, 0x01B2, 1, 0x028A},
    {0x01B3, 0x01B5, 2, 0x01B4}, {0x01B7, 0x01B7, 1, 0x0292}, {0x01B8, 0x01B8, 1, 0x01B9},
    {0x01BC, 0x01BC, 1, 0x01BD}, {0x01C4, 0x01C4, 1, 0x01C6}, {0x01C5, 0x01C5, 1, 0x01C6},
    {0x01C7, 0x01C7, 1, 0x01C9}, {0x01C8, 0x01C8, 1, 0x01C9}, {0x01CA, 0x01CA, 1, 0x01CC},
    {0x01CB, 0x01DB, 2, 0x01CC}, {0x01DE, 0x01EE, 2, 0x01DF}, {0x01F1, 0x01F1, 1, 0x01F3},
    {0x01F2, 0x01F4, 2, 0x01F3}, {0x01FA, 0x0216, 2, 0x01FB}, {0x0386, 0x0386, 1, 0x03AC},
    {0x0388, 0x038A, 1, 0x03AD}, {0x038C, 0x038C, 1, 0x03CC}, {0x038E, 0x038F, 1, 0x03CD},
    {0x0391, 0x03A1, 1, 0x03B1}, {0x03A3, 0x03AB, 1, 0x03C3}, {0x03E2, 0x03EE, 2, 0x03E3},
    {0x0401, 0x040C, 1, 0x0451}, {0x040E, 0x040F, 1, 0x045E}, {0x0410, 0x042F, 1, 0x0430},
    {0x0460, 0x0480, 2, 0x0461}, {0x0490, 0x04BE, 2, 0x0491}, {0x04C1, 0x04C3, 2, 0x04C2},
    {0x04C7, 0x04C7, 1, 0x04C8}, {0x04CB, 0x04CB, 1, 0x04CC}, {0x04D0, 0x04EA, 2, 0x04D1},
    {0x04EE, 0x04F4, 2, 0x04EF}, {0x04F8, 0x04F8, 1, 0x04F9}, {0x0531, 0x0556, 1, 0x0561},
    {0x10A0, 0x10C5, 1, 0x10D0}, {0x1E00, 0x1E94, 2, 0x1E01}, {0x1EA0, 0x1EF8, 2, 0x1EA1},
    {0x1F08, 0x1F0F, 1, 0x1F00}, {0x1F18, 0x1F1D, 1, 0x1F10}, {0x1F28, 0x1F2F, 1, 0x1F20},
    {0x1F38, 0x1F3F, 1, 0x1F30}, {0x1F48, 0x1F4D, 1, 0x1F40}, {0x1F59, 0x1F5F, 2, 0x1F51},
    {0x1F68, 0x1F6F, 1, 0x1F60}, {0x1F88, 0x1F8F, 1, 0x1F80}, {0x1F98, 0x1F9F, 1, 0x1F90},
    {0x1FA8, 0x1FAF, 1, 0x1FA0}, {0x1FB8, 0x1FB9, 1, 0x1FB0}, {0x1FBA, 0x1FBB, 1, 0x1F70},
    {0x1FBC, 0x1FBC, 1, 0x1FB3}, {0x1FC8, 0x1FCB, 1, 0x1F72}, {0x1FCC, 0x1FCC, 1, 0x1FC3},
    {0x1FD8, 0x1FD9, 1, 0x1FD0}, {0x1FDA, 0x1FDB, 1, 0x1F76}, {0x1FE8, 0x1FE9, 1, 0x1FE0},
    {0x1FEA, 0x1FEB, 1, 0x1F7A}, {0x1FEC, 0x1FEC, 1, 0x1FE5}, {0x1FF8, 0x1FF9, 1, 0x1F78},
    {0x1FFA, 0x1FFB, 1, 0x1F7C}, {0x1FFC, 0x1FFC, 1, 0x1FF3}, {0x2160, 0x216F, 1, 0x2170},
    {0x24B6, 0x24CF, 1, 0x24D0}, {0xFF21, 0xFF3A, 1, 0xFF41},
};

// Each entry is a unit and its uppercase. They are applied last and replace what the pair list
// gave. 0x01C5, for instance, is itself lowercased to 0x01C6, so inverting the pairs gives it no
// uppercase, and only this list sends it to 0x01C4.
const uint16_t kExtraUpper[][2] = {
    {0x0131, 0x0049}, {0x017F, 0x0053}, {0x01C5, 0x01C4}, {0x01C8, 0x01C7}, {0x01CB, 0x01CA}, {0x01F2, 0x01F1},
    {0x03D0, 0x0392}, {0x03D1, 0x0398}, {0x03D5, 0x03A6}, {0x03D6, 0x03A0}, {0x03F0, 0x039A}, {0x03F1, 0x03A1},
};

// Expected results indexed by unit. The constructor's steps depend on their order: identity first,
// then lower from the pairs, then upper by inverting lower, then the two sets of exceptions that
// overwrite parts of upper.
struct Mapping {
    std::array<uint16_t, 65536> lower, upper;
    Mapping() {
        // Units that no pair or rule mentions must map to themselves, so both tables start as the
        // identity. The counter is wider than 16 bits because a uint16_t could never reach 65536
        // and the loop would not end.
        for (unsigned u = 0; u < 65536; ++u) lower[u] = upper[u] = static_cast<uint16_t>(u);
        std::array<bool, 65536> hasUpper{};
        // With step 2 the range holds alternating upper and lower units: {0x0139, 0x0147, 2,
        // 0x013A} sends 0x0139 to 0x013A and 0x013B to 0x013C, and leaves 0x013A itself alone.
        for (const Pairs& p : kLowerPairs)
            for (unsigned c = p.first; c <= p.last; c += p.step) lower[c] = static_cast<uint16_t>(p.lower + (c - p.first));
        // Rule 1: the lowest original wins, so the first pair seen in ascending order is kept.
        for (unsigned c = 0; c < 65536; ++c) {
            uint16_t l = lower[c];
            // Both 0x0049 and 0x0130 lowercase to 0x0069. The ascending scan meets 0x0049 first
            // and marks 0x0069 as taken, so 0x0130 cannot replace it. Units that lowercase to
            // themselves are skipped, or they would claim their own slot.
            if (l != c && !hasUpper[l]) {
                upper[l] = static_cast<uint16_t>(c);
                hasUpper[l] = true;
            }
        }
        // Rule 2: the Georgian pairs map one way only.
        for (unsigned c = 0x10D0; c <= 0x10F5; ++c) upper[c] = static_cast<uint16_t>(c);
        // Rule 3: uppercase-only units.
        for (const auto& e : kExtraUpper) upper[e[0]] = e[1];
    }
};

// The tables are built on the first call and then shared, so references to them stay valid for the
// whole run. The two arrays take 256 KB, which is better kept in static storage than on a test's
// stack.
const Mapping& mapping() {
    static const Mapping m;
    return m;
}

using Convert = ozmStatus(OZM_STDCALL*)(const uint16_t*, uint16_t*, int32_t);
using ConvertInPlace = ozmStatus(OZM_STDCALL*)(uint16_t*, int32_t);

}  // namespace

TEST(UnicodeCase, ArgumentChecks) {
    uint16_t w[2] = {'A', 'B'};
    // A null pointer is reported even when the length is invalid too, so the pointer checks have
    // to come before the length check.
    EXPECT_EQ(ozmsLowercase_16u(nullptr, w, -1), ozmErrNullPtr);
    EXPECT_EQ(ozmsLowercase_16u(w, nullptr, 1), ozmErrNullPtr);
    EXPECT_EQ(ozmsUppercase_16u(w, w, -1), ozmErrLength);
    EXPECT_EQ(ozmsLowercase_16u_I(nullptr, 1), ozmErrNullPtr);
    EXPECT_EQ(ozmsUppercase_16u_I(w, -1), ozmErrLength);
    EXPECT_EQ(ozmsLowercase_16u_I(w, 0), ozmOk);
    // With length 0 nothing may be written. Had the call converted even one unit, the 'B' at w + 1
    // would have arrived in w[0] as 'b', which the next line would notice.
    EXPECT_EQ(ozmsLowercase_16u(w + 1, w, 0), ozmOk);
    EXPECT_EQ(w[0], 'A');
}

TEST(UnicodeCase, MappingCounts) {
    int lowered = 0, uppered = 0;
    for (unsigned u = 0; u < 65536; ++u) {
        lowered += mapping().lower[u] != u;
        uppered += mapping().upper[u] != u;
    }
    EXPECT_EQ(lowered, 704);
    // The count follows from the 704 lowercase changes. Five of them share a target with an
    // earlier unit (0x0069, 0x01C6, 0x01C9, 0x01CC, 0x01F3), which leaves 699. Removing the 38
    // Georgian units gives 661, and the 12 extra entries make 673. A change to either list has to
    // be carried into these totals here and in the sweep below.
    EXPECT_EQ(uppered, 673);
}

TEST(UnicodeCase, AllUnitsEveryAlignmentBothForms) {
    const Mapping& m = mapping();
    // 65,536 units take 131,072 bytes. The 64 spare bytes leave room for nearEnd to move the start
    // down by up to 15 bytes.
    ozmtest::GuardedRegion rs(65536 * 2 + 64), rd(65536 * 2 + 64);
    struct Direction {
        Convert copy;
        ConvertInPlace inPlace;
        const std::array<uint16_t, 65536>* expect;
    } dirs[] = {{ozmsLowercase_16u, ozmsLowercase_16u_I, &m.lower}, {ozmsUppercase_16u, ozmsUppercase_16u_I, &m.upper}};
    ozmtest::forEachLevel([&](int32_t level) {
        // Declared inside the callback so that the counts start from zero at each kernel level.
        int changed[2] = {0, 0};
        for (int d = 0; d < 2; ++d) {
            for (unsigned align = 0; align < 16; ++align) {
                uint16_t* src = casetest::nearEnd<uint16_t>(rs, 65536, align);
                // Since 7 is odd, align * 7 modulo 16 takes each of the 16 values once: 1 gives 7,
                // 2 gives 14, 3 gives 5. The destination therefore also meets every alignment, and
                // it matches the source's only at 0 and 8.
                uint16_t* dst = casetest::nearEnd<uint16_t>(rd, 65536, (align * 7) & 15);
                // Odd alignments make src a misaligned uint16_t pointer, so units are stored and
                // loaded through helpers instead of being dereferenced. The fill is repeated each
                // round because the in-place call below leaves converted text behind.
                for (unsigned u = 0; u < 65536; ++u) ozm::storeUnit(src + u, static_cast<uint16_t>(u));
                ASSERT_EQ(dirs[d].copy(src, dst, 65536), ozmOk);
                ASSERT_EQ(dirs[d].inPlace(src, 65536), ozmOk);
                for (unsigned u = 0; u < 65536; ++u) {
                    ASSERT_EQ(ozm::loadUnit(dst + u), (*dirs[d].expect)[u]) << std::hex << "unit " << u << " align " << align << " level " << level;
                    ASSERT_EQ(ozm::loadUnit(src + u), (*dirs[d].expect)[u]) << std::hex << "in place, unit " << u;
                    // Counted at a single alignment, or each changed unit would be added 16 times.
                    // By this point the outputs have been asserted equal to the table, so the
                    // count holds for them as well.
                    if (align == 0) changed[d] += (*dirs[d].expect)[u] != u;
                }
            }
        }
        EXPECT_EQ(changed[0], 704);
        EXPECT_EQ(changed[1], 673);
    });
}

TEST(UnicodeCase, NamedUnits) {
    // The parameter is a private copy, so converting it in place and returning it turns the call
    // into a plain function of one unit.
    auto lower = [](uint16_t u) { ozmsLowercase_16u_I(&u, 1); return u; };
    auto upper = [](uint16_t u) { ozmsUppercase_16u_I(&u, 1); return u; };
    EXPECT_EQ(lower(0x0041), 0x0061);
    EXPECT_EQ(upper(0x0061), 0x0041);
    EXPECT_EQ(lower(0x00C0), 0x00E0);
    EXPECT_EQ(upper(0x00FF), 0x0178);
    EXPECT_EQ(lower(0x0178), 0x00FF);
    EXPECT_EQ(lower(0x0130), 0x0069);
    EXPECT_EQ(upper(0x0069), 0x0049);
    EXPECT_EQ(upper(0x0131), 0x0049);
    EXPECT_EQ(lower(0x0131), 0x0131);
    // The three forms of one letter fold together: whichever one goes in, lowercase gives the last
    // and uppercase the first, so the middle form is never a result.
    for (uint16_t u : {0x01C4, 0x01C5, 0x01C6}) {
        EXPECT_EQ(lower(u), 0x01C6);
        EXPECT_EQ(upper(u), 0x01C4);
    }
    EXPECT_EQ(lower(0x03A3), 0x03C3);
    EXPECT_EQ(lower(0x10A0), 0x10D0);
    EXPECT_EQ(lower(0x24B6), 0x24D0);
    EXPECT_EQ(lower(0xFF21), 0xFF41);
    EXPECT_EQ(lower(0x2160), 0x2170);
    // Units next to or between the listed ranges that must stay fixed in both directions. 0x01F6,
    // for example, falls in the gap between 0x01F4 and 0x01FA, and 0x0400 lies just before 0x0401.
    for (uint16_t u : {0x00DF, 0x00B5, 0x2126, 0x212A, 0x212B, 0x1E9E, 0x0220, 0x01F6, 0x0400}) {
        EXPECT_EQ(lower(u), u) << std::hex << u;
        EXPECT_EQ(upper(u), u) << std::hex << u;
    }
    for (uint16_t u : {0x03C2, 0x10D0, 0x01DD, 0x0345, 0x03F2, 0x1E9B, 0x1FBE}) EXPECT_EQ(upper(u), u) << std::hex << u;
    // Conversion works on single units, so surrogates have to pass through unchanged. Altering one
    // half would turn a pair into a different character.
    for (unsigned u = 0xD800; u <= 0xDFFF; ++u) {
        ASSERT_EQ(lower(static_cast<uint16_t>(u)), u);
        ASSERT_EQ(upper(static_cast<uint16_t>(u)), u);
    }
}

namespace {

// Both directions of `orig`, converted from src into dst and then in place in src, unit for
// unit against the mapping.
void expectBothForms(const Mapping& m, const std::vector<uint16_t>& orig, uint16_t* src, uint16_t* dst) {
    const int32_t len = static_cast<int32_t>(orig.size());
    for (int dir = 0; dir < 2; ++dir) {
        const auto& expect = dir == 0 ? m.lower : m.upper;
        // Written again for each direction, because the in-place call of the first pass has
        // already lowercased src.
        for (int32_t i = 0; i < len; ++i) ozm::storeUnit(src + i, orig[i]);
        ASSERT_EQ((dir == 0 ? ozmsLowercase_16u : ozmsUppercase_16u)(src, dst, len), ozmOk);
        ASSERT_EQ((dir == 0 ? ozmsLowercase_16u_I : ozmsUppercase_16u_I)(src, len), ozmOk);
        for (int32_t i = 0; i < len; ++i) {
            // The expected value is looked up from orig, since src no longer holds the input by
            // now.
            ASSERT_EQ(ozm::loadUnit(dst + i), expect[orig[i]]) << "unit " << i << " dir " << dir;
            ASSERT_EQ(ozm::loadUnit(src + i), expect[orig[i]]) << "in place, unit " << i << " dir " << dir;
        }
    }
}

}  // namespace

TEST(UnicodeCase, ShortLengthsEveryAlignment) {
    ozmtest::forEachLevel([](int32_t) {
        const Mapping& m = mapping();
        ozmtest::GuardedRegion rs(4096), rd(4096);
        ozmtest::Rng rng;
        for (int32_t len = 0; len <= 100; ++len) {
            for (unsigned align = 0; align < 16; ++align) {
                uint16_t* src = casetest::nearEnd<uint16_t>(rs, len, align);
                // The two alignments add up to 15, so one is even and the other odd. Source and
                // destination are never both aligned to a 16-bit unit.
                uint16_t* dst = casetest::nearEnd<uint16_t>(rd, len, 15 - align);
                std::vector<uint16_t> orig(len);
                // Mixes ASCII with units up to about 0x2200. The circled and fullwidth letters lie
                // above that and are left to the full sweep.
                for (auto& u : orig) u = static_cast<uint16_t>(rng.range(0, 2) == 0 ? rng.range(0x20, 0x7F) : rng.range(0, 0x2200));
                SCOPED_TRACE(testing::Message() << "len " << len << " align " << align);
                expectBothForms(m, orig, src, dst);
                // A failed ASSERT inside expectBothForms returns only from that helper. Without
                // this test the loops would carry on and repeat the failure for each remaining
                // length.
                if (HasFatalFailure()) return;
            }
        }
    });
}

// Text drawn from a few 64-unit ranges at a time (one to nine, with ASCII between), so that
// blocks meet every number of ranges a wide kernel maps range by range before it falls back to
// unit-by-unit lookups, and ranges recur at any lane.
TEST(UnicodeCase, FewRangesPerBlock) {
    ozmtest::forEachLevel([](int32_t) {
        const Mapping& m = mapping();
        ozmtest::GuardedRegion rs(4096), rd(4096);
        ozmtest::Rng rng(12);
        for (int32_t ranges = 1; ranges <= 9; ++ranges) {
            for (int trial = 0; trial < 20; ++trial) {
                // Each start is a multiple of 64: 2 << 6 is 0x80 and 0x88 << 6 is 0x2200. The same
                // start can be drawn twice, so the loop's count is an upper bound on the distinct
                // ranges.
                std::vector<uint16_t> starts(ranges);
                // Mostly the ranges from Latin-1 to the Greek extensions, some the fullwidth forms.
                for (auto& s : starts)
                    s = static_cast<uint16_t>(rng.range(0, 1023) < 900 ? rng.range(2, 0x88) << 6 : 0xFF00);
                const int32_t len = static_cast<int32_t>(rng.range(1, 200));
                // Gives 1 or 3, so the source is at an odd address in every trial, while the
                // destination below is 16-byte aligned.
                const unsigned align = static_cast<unsigned>(rng.range(0, 1)) * 2 + 1;
                uint16_t* src = casetest::nearEnd<uint16_t>(rs, len, align);
                uint16_t* dst = casetest::nearEnd<uint16_t>(rd, len, 0);
                std::vector<uint16_t> orig(len);
                for (auto& u : orig) {
                    const bool ascii = rng.range(0, 3) == 0;
                    const int64_t other = starts[rng.range(0, ranges - 1)] + rng.range(0, 63);
                    u = static_cast<uint16_t>(ascii ? rng.range(0x20, 0x7F) : other);
                }
                SCOPED_TRACE(testing::Message() << "ranges " << ranges << " len " << len);
                expectBothForms(m, orig, src, dst);
                if (HasFatalFailure()) return;
            }
        }
    });
}
