// UTF-8 <-> UTF-16 conversion: the rules on hand-picked cases, the exports (vector kernels on x86)
// against the rule path on exhaustive and fixed-seed random input, well-formed text against ICU,
// round trips, and every destination capacity on guard-page buffers.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "guarded.h"
#include "ozmbq.h"
#include "rng.h"
#include "test_core.h"
#include "unaligned.h"
#include "transcode/utf.h"

#if OZM_HAVE_ICU
#include <unicode/ustring.h>
#endif

namespace {

using Bytes = std::vector<uint8_t>;
using Units = std::vector<uint16_t>;

uint16_t swapped(uint16_t u) { return static_cast<uint16_t>((u << 8) | (u >> 8)); }

struct To16 {
    uint32_t srcUsed, dstUsed;
    Units out;
};
struct To8 {
    uint32_t srcUsed, dstUsed;
    Bytes out;
};
bool operator==(const To16& a, const To16& b) { return a.srcUsed == b.srcUsed && a.dstUsed == b.dstUsed && a.out == b.out; }
bool operator==(const To8& a, const To8& b) { return a.srcUsed == b.srcUsed && a.dstUsed == b.dstUsed && a.out == b.out; }

// Through the export, into a buffer of exactly `capacity` units; checks that nothing past the
// reported count changed.
To16 export8To16(const Bytes& src, uint32_t capacity, bool bigEndian) {
    Units dst(capacity + 1, 0x5A5A);
    uint32_t srcLen = static_cast<uint32_t>(src.size()), dstLen = capacity;
    static const uint8_t empty = 0;
    EXPECT_EQ(ozmsConvertUTF_8u16u(src.empty() ? &empty : src.data(), &srcLen, dst.data(), &dstLen, bigEndian), ozmOk);
    for (size_t i = dstLen; i < dst.size(); ++i) EXPECT_EQ(dst[i], 0x5A5A) << "unit " << i << " written";
    dst.resize(dstLen);
    return To16{srcLen, dstLen, dst};
}
To8 export16To8(const Units& src, uint32_t capacity, bool bigEndian) {
    Bytes dst(capacity + 1, 0x5A);
    uint32_t srcLen = static_cast<uint32_t>(src.size()), dstLen = capacity;
    static const uint16_t empty = 0;
    EXPECT_EQ(ozmsConvertUTF_16u8u(src.empty() ? &empty : src.data(), &srcLen, dst.data(), &dstLen, bigEndian), ozmOk);
    for (size_t i = dstLen; i < dst.size(); ++i) EXPECT_EQ(dst[i], 0x5A) << "byte " << i << " written";
    dst.resize(dstLen);
    return To8{srcLen, dstLen, dst};
}
// The rule path, the oracle.
To16 rules8To16(const Bytes& src, uint32_t capacity, bool bigEndian) {
    Units dst(capacity);
    ozm::UtfCursor c = ozm::utf8To16_scalar(src.data(), static_cast<uint32_t>(src.size()), dst.data(), capacity, bigEndian);
    dst.resize(c.dst);
    return To16{c.src, c.dst, dst};
}
To8 rules16To8(const Units& src, uint32_t capacity, bool bigEndian) {
    Bytes dst(capacity);
    ozm::UtfCursor c = ozm::utf16To8_scalar(src.data(), static_cast<uint32_t>(src.size()), dst.data(), capacity, bigEndian);
    dst.resize(c.dst);
    return To8{c.src, c.dst, dst};
}

// Random UTF-8 made of pieces that exercise every rule: long regular runs of each script with
// 4-byte characters, surrogate values, 5- and 6-byte forms, overlong, cut and stray sequences.
Bytes randomUtf8(ozmtest::Rng& rng, size_t count, bool wellFormed, int asciiPercent = 40) {
    Bytes out;
    auto cont = [&] { return static_cast<uint8_t>(0x80 | rng.range(0, 0x3F)); };
    auto encode = [&](uint32_t v) {
        if (v < 0x80) {
            out.push_back(static_cast<uint8_t>(v));
        } else if (v < 0x800) {
            out.insert(out.end(), {uint8_t(0xC0 | v >> 6), uint8_t(0x80 | (v & 0x3F))});
        } else if (v < 0x10000) {
            out.insert(out.end(), {uint8_t(0xE0 | v >> 12), uint8_t(0x80 | ((v >> 6) & 0x3F)), uint8_t(0x80 | (v & 0x3F))});
        } else {
            out.insert(out.end(), {uint8_t(0xF0 | v >> 18), uint8_t(0x80 | ((v >> 12) & 0x3F)),
                                   uint8_t(0x80 | ((v >> 6) & 0x3F)), uint8_t(0x80 | (v & 0x3F))});
        }
    };
    // A script for the whole string keeps long regular runs, as real text has.
    const int script = static_cast<int>(rng.range(0, 3));
    while (out.size() < count) {
        int kind = static_cast<int>(rng.range(0, 99));
        if (kind < asciiPercent) {
            encode(static_cast<uint32_t>(rng.range(0x20, 0x7E)));
        } else if (kind < 80) {
            static const uint32_t base[4] = {0xC0, 0x400, 0x3040, 0x4E00};
            encode(base[script] + static_cast<uint32_t>(rng.range(0, 0xFF)));
        } else if (kind < 86) {
            uint32_t v = static_cast<uint32_t>(rng.range(0x80, 0xFFFF)) | (rng.range(0, 1) ? 0 : 0x800);
            if (v >= 0xD800 && v <= 0xDFFF) v ^= 0x4000;
            encode(v);
        } else if (kind < 90 || wellFormed) {
            uint32_t v = static_cast<uint32_t>(rng.range(0x10000, 0x10FFFF));
            if (kind < 88) v = 0x1F600 + static_cast<uint32_t>(rng.range(0, 0x4F));
            encode(v);
        } else {
            switch (kind) {
                case 90: out.insert(out.end(), {0xED, uint8_t(0xA0 | rng.range(0, 0x1F)), cont()}); break;  // surrogate value
                case 91: out.insert(out.end(), {uint8_t(0xF8 | rng.range(0, 3)), cont(), cont(), cont(), cont()}); break;
                case 92: out.insert(out.end(), {uint8_t(0xFC | rng.range(0, 1)), cont(), cont(), cont(), cont(), cont()}); break;
                case 93: out.insert(out.end(), {uint8_t(0xC0 | rng.range(0, 1)), cont()}); break;  // overlong
                case 94: out.insert(out.end(), {0xE0, uint8_t(0x80 | rng.range(0, 0x1F)), cont()}); break;
                case 95: out.insert(out.end(), {uint8_t(0xF4 | rng.range(0, 3)), uint8_t(0x90 | rng.range(0, 0x2F)), cont(), cont()}); break;
                case 96: out.push_back(cont()); break;  // stray
                case 97: out.push_back(static_cast<uint8_t>(0xFE | rng.range(0, 1))); break;
                case 98: out.insert(out.end(), {uint8_t(0xE0 | rng.range(0, 15)), cont()}); break;  // cut
                default: out.push_back(static_cast<uint8_t>(rng.range(0x80, 0xFF))); break;
            }
        }
    }
    return out;
}

// Random UTF-16: runs of one script, pairs, and (unless wellFormed) lone or reversed surrogates.
Units randomUtf16(ozmtest::Rng& rng, size_t count, bool wellFormed, int asciiPercent = 40) {
    Units out;
    const int script = static_cast<int>(rng.range(0, 3));
    while (out.size() < count) {
        int kind = static_cast<int>(rng.range(0, 99));
        if (kind < asciiPercent) {
            out.push_back(static_cast<uint16_t>(rng.range(0x20, 0x7E)));
        } else if (kind < 80) {
            static const uint16_t base[4] = {0xC0, 0x400, 0x3040, 0x4E00};
            out.push_back(static_cast<uint16_t>(base[script] + rng.range(0, 0xFF)));
        } else if (kind < 86) {
            uint16_t u = static_cast<uint16_t>(rng.range(0x80, 0xFFFF));
            if (u >= 0xD800 && u <= 0xDFFF) u ^= 0x4000;
            out.push_back(u);
        } else if (kind < 94 || wellFormed) {
            out.push_back(static_cast<uint16_t>(rng.range(0xD800, 0xDBFF)));
            out.push_back(static_cast<uint16_t>(rng.range(0xDC00, 0xDFFF)));
        } else {
            out.push_back(static_cast<uint16_t>(rng.range(0xD800, 0xDFFF)));
        }
    }
    return out;
}

Units swappedUnits(Units u) {
    for (auto& x : u) x = swapped(x);
    return u;
}

}  // namespace

// Every conversion test runs with the core library's feature answer forced to zero (the SSE2
// kernels) and to nonzero (the kernels with byte shuffles), the latter at each kernel level from
// the 128-bit one to the widest the machine has (a level it lacks is skipped); with a zero answer
// the level is not asked.
struct Setting {
    ozmtest::Feature feature;
    int32_t level;
};
void PrintTo(const Setting& setting, std::ostream* os) {
    *os << (setting.feature == ozmtest::Feature::Zero ? "feature answer 0" : "feature answer 1, level ") << setting.level;
}

class ConvertUtf : public ::testing::TestWithParam<Setting> {
protected:
    ConvertUtf() {
        core_.feature(GetParam().feature);
        if (GetParam().level <= ozmtest::realLevel()) core_.level(GetParam().level);
    }
    void SetUp() override {
        if (GetParam().level > ozmtest::realLevel()) GTEST_SKIP() << "kernel level " << GetParam().level << " not on this machine";
    }

private:
    ozmtest::CoreOverride core_;
};

const Setting kSettings[] = {
    {ozmtest::Feature::Zero, 0},    {ozmtest::Feature::NonZero, 0}, {ozmtest::Feature::NonZero, 1},
    {ozmtest::Feature::NonZero, 2}, {ozmtest::Feature::NonZero, 3}};

std::string settingName(const ::testing::TestParamInfo<Setting>& info) {
    if (info.param.feature == ozmtest::Feature::Zero) return "Sse2";
    static const char* const names[] = {"Shuffles", "Avx2", "Avx512", "Avx512Vbmi"};
    return names[info.param.level];
}

INSTANTIATE_TEST_SUITE_P(Feature, ConvertUtf, ::testing::ValuesIn(kSettings), settingName);

TEST_P(ConvertUtf, NullPointersInOrderAndCountsUntouched) {
    uint8_t bytes[4] = {'a', 'b', 0, 0};
    uint16_t units[4] = {'a', 'b', 0, 0};
    uint32_t srcLen = 2, dstLen = 4;
    EXPECT_EQ(ozmsConvertUTF_8u16u(nullptr, &srcLen, units, &dstLen, 0), ozmErrNullPtr);
    EXPECT_EQ(ozmsConvertUTF_8u16u(bytes, nullptr, units, &dstLen, 0), ozmErrNullPtr);
    EXPECT_EQ(ozmsConvertUTF_8u16u(bytes, &srcLen, nullptr, &dstLen, 0), ozmErrNullPtr);
    EXPECT_EQ(ozmsConvertUTF_8u16u(bytes, &srcLen, units, nullptr, 0), ozmErrNullPtr);
    EXPECT_EQ(ozmsConvertUTF_16u8u(nullptr, &srcLen, bytes, &dstLen, 1), ozmErrNullPtr);
    EXPECT_EQ(ozmsConvertUTF_16u8u(units, nullptr, bytes, &dstLen, 1), ozmErrNullPtr);
    EXPECT_EQ(ozmsConvertUTF_16u8u(units, &srcLen, nullptr, &dstLen, 1), ozmErrNullPtr);
    EXPECT_EQ(ozmsConvertUTF_16u8u(units, &srcLen, bytes, nullptr, 1), ozmErrNullPtr);
    EXPECT_EQ(srcLen, 2u);
    EXPECT_EQ(dstLen, 4u);
    EXPECT_EQ(units[0], 'a');
    EXPECT_EQ(bytes[0], 'a');
}

TEST_P(ConvertUtf, Utf8To16Rules) {
    struct Case {
        Bytes src;
        uint32_t capacity;
        uint32_t srcUsed;
        Units out;  // little-endian units
    };
    const Case cases[] = {
        {{}, 0, 0, {}},
        {{}, 5, 0, {}},
        {{'a', 'b'}, 0, 0, {}},
        {{0xC3, 0xA9}, 4, 2, {0x00E9}},
        {{0xC0, 0x80}, 4, 2, {0x00C0, 0x0080}},                      // overlong two-byte form
        {{0xC1, 0xBF}, 4, 2, {0x00C1, 0x00BF}},
        {{0xE0, 0x9F, 0xBF}, 4, 3, {0x00E0, 0x009F, 0x00BF}},        // overlong three-byte form
        {{0xE0, 0xA0, 0x80}, 4, 3, {0x0800}},
        {{0xF0, 0x8F, 0xBF, 0xBF}, 8, 4, {0xF0, 0x8F, 0xBF, 0xBF}},  // overlong four-byte form
        {{0xFF}, 4, 1, {0x00FF}},
        {{0xFE, 0x80}, 4, 2, {0x00FE, 0x0080}},
        {{0x80, 0xBF, 'x'}, 4, 3, {0x0080, 0x00BF, 'x'}},             // stray continuation bytes
        {{0xF0, 0x9F, 0x98, 0x80}, 4, 4, {0xD83D, 0xDE00}},
        {{0xF4, 0x8F, 0xBF, 0xBF}, 4, 4, {0xDBFF, 0xDFFF}},          // U+10FFFF
        {{0xF4, 0x90, 0x80, 0x80}, 4, 4, {0xD800, 0xDC00}},          // 0x110000 folds to U+10000
        {{0xF7, 0xBF, 0xBF, 0xBF}, 4, 4, {0xDBBF, 0xDFFF}},          // 0x1FFFFF
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, 4, 5, {0xDBC0, 0xDC00}},    // 0x200000, five bytes
        {{0xF8, 0x87, 0xBF, 0xBF, 0xBF}, 8, 5, {0xF8, 0x87, 0xBF, 0xBF, 0xBF}},  // overlong five
        {{0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}, 4, 6, {0xDBBF, 0xDFFF}},  // 0x7FFFFFFF, six bytes
        {{0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, 4, 6, {0xD800 | ((0x4000000 - 0x10000) >> 10 & 0x3FF), 0xDC00}},
        {{0xFC, 0x83, 0xBF, 0xBF, 0xBF, 0xBF}, 8, 6, {0xFC, 0x83, 0xBF, 0xBF, 0xBF, 0xBF}},  // overlong six
        {{0xED, 0xA0, 0x80, 0xED, 0xB0, 0x80}, 4, 6, {0xD800, 0xDC00}},  // surrogate values as units
        {{'a', 0xE2, 0x82}, 4, 3, {'a', 0x00E2, 0x0082}},             // cut off by the end
        {{0xE2, 0x82, 'a', 0xAC}, 8, 4, {0x00E2, 0x0082, 'a', 0x00AC}},
        {{0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80}, 2, 2, {0x00E9}},      // the pair does not fit
        {{0xF0, 0x9F, 0x98, 0x80}, 1, 0, {}},
        {{0xE2, 0x82, 0xAC, 'x'}, 1, 3, {0x20AC}},
    };
    for (const Case& c : cases) {
        for (int bigEndian = 0; bigEndian <= 1; ++bigEndian) {
            const To16 expected{c.srcUsed, static_cast<uint32_t>(c.out.size()), bigEndian ? swappedUnits(c.out) : c.out};
            EXPECT_EQ(export8To16(c.src, c.capacity, bigEndian), expected) << "case of " << c.src.size() << " bytes, first "
                                                                         << (c.src.empty() ? 0 : int(c.src[0]));
            EXPECT_EQ(rules8To16(c.src, c.capacity, bigEndian), expected);
        }
    }
    // The stored bytes of a big-endian pair.
    const To16 be = export8To16({0xF0, 0x9F, 0x98, 0x80}, 2, 1);
    uint8_t stored[4];
    memcpy(stored, be.out.data(), 4);
    EXPECT_EQ(Bytes(stored, stored + 4), (Bytes{0xD8, 0x3D, 0xDE, 0x00}));
}

TEST_P(ConvertUtf, Utf16To8Rules) {
    struct Case {
        Units src;  // little-endian units
        uint32_t capacity;
        uint32_t srcUsed;
        Bytes out;
    };
    const Case cases[] = {
        {{}, 0, 0, {}},
        {{'a'}, 0, 0, {}},
        {{0x00E9}, 2, 1, {0xC3, 0xA9}},
        {{0xD83D, 0xDE00}, 4, 2, {0xF0, 0x9F, 0x98, 0x80}},
        {{0xDBFF, 0xDFFF}, 4, 2, {0xF4, 0x8F, 0xBF, 0xBF}},
        {{0xDC00}, 3, 1, {0xED, 0xB0, 0x80}},                       // lone low surrogate
        {{'a', 0xD83D}, 4, 2, {'a', 0xED, 0xA0, 0xBD}},              // high surrogate last
        {{0xD83D, 'a'}, 4, 2, {0xED, 0xA0, 0xBD, 'a'}},              // high surrogate not followed by a low one
        {{0xDE00, 0xD83D}, 6, 2, {0xED, 0xB8, 0x80, 0xED, 0xA0, 0xBD}},  // reversed pair
        {{0xD800, 0xD800, 0xDC00}, 8, 3, {0xED, 0xA0, 0x80, 0xF0, 0x90, 0x80, 0x80}},
        {{0x20AC}, 2, 0, {}},                                       // three bytes do not fit in two
        {{'a', 0x20AC}, 3, 1, {'a'}},
        {{0xD83D, 0xDE00}, 3, 0, {}},
        {{0x07FF, 0x0800, 0xFFFF}, 8, 3, {0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF}},
    };
    for (const Case& c : cases) {
        for (int bigEndian = 0; bigEndian <= 1; ++bigEndian) {
            const To8 expected{c.srcUsed, static_cast<uint32_t>(c.out.size()), c.out};
            const Units src = bigEndian ? swappedUnits(c.src) : c.src;
            EXPECT_EQ(export16To8(src, c.capacity, bigEndian), expected) << "case of " << c.src.size() << " units";
            EXPECT_EQ(rules16To8(src, c.capacity, bigEndian), expected);
        }
    }
}

// Every unit alone, and among ASCII and at every lane of a vector block, against the plain
// encoding of its value; and every surrogate pair.
TEST_P(ConvertUtf, EveryUnitAndEveryPair) {
    for (uint32_t u = 0; u <= 0xFFFF; ++u) {
        Bytes expected;
        if (u < 0x80) expected = {uint8_t(u)};
        else if (u < 0x800) expected = {uint8_t(0xC0 | u >> 6), uint8_t(0x80 | (u & 0x3F))};
        else expected = {uint8_t(0xE0 | u >> 12), uint8_t(0x80 | ((u >> 6) & 0x3F)), uint8_t(0x80 | (u & 0x3F))};
        const size_t lane = u % 24;
        Units src(24, 'x');
        src[lane] = static_cast<uint16_t>(u);
        Bytes whole(lane, 'x');
        whole.insert(whole.end(), expected.begin(), expected.end());
        whole.insert(whole.end(), 23 - lane, 'x');
        for (int bigEndian = 0; bigEndian <= 1; ++bigEndian) {
            const Units in = bigEndian ? swappedUnits(src) : src;
            ASSERT_EQ(export16To8(in, 80, bigEndian), (To8{24, static_cast<uint32_t>(whole.size()), whole})) << u;
            const To16 back = export8To16(whole, 30, bigEndian);
            ASSERT_EQ(back.out, in) << u;
        }
    }
    for (uint32_t high = 0xD800; high <= 0xDBFF; ++high) {
        for (uint32_t low = 0xDC00; low <= 0xDFFF; low += (high & 7) + 1) {
            const uint32_t v = 0x10000 + ((high & 0x3FF) << 10) + (low & 0x3FF);
            const Bytes expected = {uint8_t(0xF0 | v >> 18), uint8_t(0x80 | ((v >> 12) & 0x3F)),
                                    uint8_t(0x80 | ((v >> 6) & 0x3F)), uint8_t(0x80 | (v & 0x3F))};
            const Units pair = {uint16_t(high), uint16_t(low)};
            ASSERT_EQ(export16To8(pair, 4, 0), (To8{2, 4, expected}));
            ASSERT_EQ(export8To16(expected, 2, 0), (To16{4, 2, pair}));
        }
    }
}

// Every unit below U+0800 at every lane of the 32-unit steps of long text: the values in order
// after 0 to 31 ASCII units, and among ASCII units at random (so that halves of ASCII and of
// two-byte forms mix); the rule path's result, whole and at capacities inside a step.
TEST_P(ConvertUtf, EveryTwoByteUnitAtEveryLaneOfLongTextMatchesRules) {
    ozmtest::Rng rng(5);
    for (int mixed = 0; mixed <= 1; ++mixed) {
        for (uint32_t shift = 0; shift < 32; ++shift) {
            Units src(shift, 'a');
            for (uint32_t u = 0; u < 0x800; ++u) {
                if (mixed) src.insert(src.end(), rng.range(0, 3) == 0 ? rng.range(1, 20) : 0, 'e');
                src.push_back(static_cast<uint16_t>(u));
            }
            src.insert(src.end(), 64, 'z');
            for (int bigEndian = 0; bigEndian <= 1; ++bigEndian) {
                const Units in = bigEndian ? swappedUnits(src) : src;
                const uint32_t full = uint32_t(3 * in.size());
                ASSERT_EQ(export16To8(in, full, bigEndian), rules16To8(in, full, bigEndian)) << shift;
                const uint32_t capacity = static_cast<uint32_t>(rng.range(1000, 3000));
                ASSERT_EQ(export16To8(in, capacity, bigEndian), rules16To8(in, capacity, bigEndian)) << shift << " " << capacity;
            }
        }
    }
}

// 32-unit steps whose first half is regular (ASCII, two-byte, three-byte or with pairs) and
// whose second half holds a pair, ends in a high surrogate (its low unit first in the next
// step, or missing) or holds a lone surrogate: the rule path's result, whole and at every
// capacity around the step.
TEST_P(ConvertUtf, StepsWithSurrogatesInTheirSecondHalfMatchRules) {
    static const uint16_t firsts[][2] = {{'a', 'b'}, {0x430, 'c'}, {0x4E00, 'd'}, {0xD83D, 0xDE00}};
    static const uint16_t seconds[][3] = {{0xD83D, 0xDE00, 'x'}, {'x', 0xD83D, 0xDE00}, {'x', 'x', 0xDBFF},
                                          {0xDC00, 'x', 'x'}, {'x', 0xD800, 'x'}, {0x4E00, 0xDFFF, 0xDBFF}};
    for (const auto& first : firsts) {
        for (const auto& second : seconds) {
            for (uint32_t at = 0; at < 14; at += 3) {
                Units src(64, 'q');
                for (uint32_t i = 0; i < 16; i += 2) {
                    src[32 + i] = first[0];
                    src[33 + i] = first[1];
                }
                src[48 + at] = second[0];
                src[49 + at] = second[1];
                src[63] = second[2];  // unit 31 of the step
                src.insert(src.end(), {0xDE01, 'w'});
                src.insert(src.end(), 200, 0x3042);
                for (int bigEndian = 0; bigEndian <= 1; ++bigEndian) {
                    const Units in = bigEndian ? swappedUnits(src) : src;
                    const uint32_t full = uint32_t(3 * in.size());
                    const To8 whole = rules16To8(in, full, bigEndian);
                    ASSERT_EQ(export16To8(in, full, bigEndian), whole) << at;
                    for (uint32_t capacity = 20; capacity <= 140 && capacity <= whole.dstUsed; ++capacity) {
                        ASSERT_EQ(export16To8(in, capacity, bigEndian), rules16To8(in, capacity, bigEndian)) << at << " " << capacity;
                    }
                    for (uint32_t less = 0; less < 200 && less < whole.dstUsed; less += 7) {
                        const uint32_t capacity = whole.dstUsed - less;
                        ASSERT_EQ(export16To8(in, capacity, bigEndian), rules16To8(in, capacity, bigEndian)) << at << " " << capacity;
                    }
                }
            }
        }
    }
}

// Every two- and three-byte sequence (any second byte, any continuation third), placed at each
// offset of a 16-byte block and across the block's end, and at each offset of a 64-byte step and
// across its end, against the rule path.
TEST_P(ConvertUtf, EveryShortSequenceInBlocksMatchesRules) {
    Bytes src(160, 'y');
    for (uint32_t first = 0x80; first <= 0xFF; ++first) {
        for (uint32_t second = 0; second <= 0xFF; ++second) {
            const uint32_t third = 0x80 | ((first * 7 + second) & 0x3F);
            const size_t at = (first + second) % 18;
            std::fill(src.begin(), src.end(), 'y');
            src[at] = uint8_t(first);
            src[at + 1] = uint8_t(second);
            src[at + 2] = uint8_t(third);
            // A second copy with a 2-byte character in front shifts the lanes by an odd count.
            src[20] = 0xD0;
            src[21] = 0x96;
            src[22 + at % 16] = uint8_t(first);
            src[23 + at % 16] = uint8_t(second);
            // A third copy among three-byte characters, at any offset of the 64 bytes from 40.
            for (size_t i = 40; i < 157; i += 3) src.at(i) = 0xE4, src.at(i + 1) = 0xB8, src.at(i + 2) = 0x80;
            const size_t wideAt = 40 + (first * 3 + second) % 66;
            src[wideAt] = uint8_t(first);
            src[wideAt + 1] = uint8_t(second);
            src[wideAt + 2] = uint8_t(third);
            for (int bigEndian = 0; bigEndian <= 1; ++bigEndian) {
                ASSERT_EQ(export8To16(src, 160, bigEndian), rules8To16(src, 160, bigEndian)) << first << " " << second;
            }
        }
    }
}

// Fixed-seed random input, valid and malformed: the exports against the rule path, for the
// whole input and for every split of it into two pieces.
TEST_P(ConvertUtf, RandomInputMatchesRulesWholeAndInPieces) {
    ozmtest::Rng rng;
    for (int round = 0; round < 400; ++round) {
        const bool wellFormed = round % 4 == 0;
        const size_t size = static_cast<size_t>(rng.range(0, round < 300 ? 120 : 3000));
        const Bytes bytes = randomUtf8(rng, size, wellFormed);
        const Units units = randomUtf16(rng, size, wellFormed);
        for (int bigEndian = 0; bigEndian <= 1; ++bigEndian) {
            ASSERT_EQ(export8To16(bytes, uint32_t(bytes.size() * 2), bigEndian), rules8To16(bytes, uint32_t(bytes.size() * 2), bigEndian));
            ASSERT_EQ(export16To8(units, uint32_t(units.size() * 3), bigEndian), rules16To8(units, uint32_t(units.size() * 3), bigEndian));
            if (size > 120) continue;
            for (size_t split = 0; split <= bytes.size(); ++split) {
                const Bytes a(bytes.begin(), bytes.begin() + split), b(bytes.begin() + split, bytes.end());
                ASSERT_EQ(export8To16(a, 300, bigEndian), rules8To16(a, 300, bigEndian));
                ASSERT_EQ(export8To16(b, 300, bigEndian), rules8To16(b, 300, bigEndian));
            }
            for (size_t split = 0; split <= units.size(); ++split) {
                const Units a(units.begin(), units.begin() + split), b(units.begin() + split, units.end());
                ASSERT_EQ(export16To8(a, 400, bigEndian), rules16To8(a, 400, bigEndian));
                ASSERT_EQ(export16To8(b, 400, bigEndian), rules16To8(b, 400, bigEndian));
            }
        }
    }
}

// One non-ASCII unit at each offset of an ASCII run (the shape of Latin text), for every capacity
// around the end of its output: the rule path's result and nothing written past it.
TEST_P(ConvertUtf, OneUnitAmongAsciiMatchesRules) {
    for (const uint16_t value : {0x80, 0xE9, 0x7FF, 0x800, 0xFFFF, 0xD800}) {
        for (size_t at = 0; at < 34; ++at) {
            Units src(40);
            for (size_t i = 0; i < src.size(); ++i) src[i] = uint16_t('a' + i % 26);
            src[at] = value;
            for (int bigEndian = 0; bigEndian <= 1; ++bigEndian) {
                if (bigEndian) {
                    for (uint16_t& u : src) u = uint16_t((u << 8) | (u >> 8));
                }
                for (uint32_t capacity = 0; capacity <= 44; ++capacity) {
                    ASSERT_EQ(export16To8(src, capacity, bigEndian), rules16To8(src, capacity, bigEndian))
                        << value << " at " << at << " capacity " << capacity;
                }
            }
        }
    }
}

// Text of 32-unit chunks of one kind each (ASCII, up to two-byte, up to three-byte, with pairs)
// with one odd unit at each position (a lone or reversed surrogate, a pair's half, the values
// around the form-length limits): the chunks before it, the one holding it and those after it
// give the rule path's result, whole and at capacities that stop inside a chunk.
TEST_P(ConvertUtf, ChunksWithOneOddUnitAtEveryPositionMatchRules) {
    ozmtest::Rng rng(11);
    static const uint16_t kinds[4][4] = {{'a', 'q', ' ', '~'}, {'e', 0xE9, 0x7FF, 0x430}, {'x', 0x3042, 0xFFFF, 0x800}, {'z', 0x4E00, 0xD83D, 0xDE00}};
    for (int layout = 0; layout < 4; ++layout) {
        Units base;
        for (int chunk = 0; chunk < 7; ++chunk) {
            const uint16_t* kind = kinds[(chunk + layout) % 4];
            for (int i = 0; i < 32; ++i) {
                if (kind[2] == 0xD83D && i % 8 == 5) {
                    base.push_back(0xD83D);
                    base.push_back(0xDE00);
                    ++i;
                } else {
                    base.push_back(kind[rng.range(0, 1) ? 1 : (i % 3 == 0 ? 0 : 3)]);
                }
            }
        }
        for (const uint16_t odd : {0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xE000}) {
            for (size_t at = 0; at < base.size(); ++at) {
                Units src = base;
                src[at] = odd;
                for (int bigEndian = 0; bigEndian <= 1; ++bigEndian) {
                    const Units in = bigEndian ? swappedUnits(src) : src;
                    const uint32_t full = uint32_t(3 * in.size());
                    ASSERT_EQ(export16To8(in, full, bigEndian), rules16To8(in, full, bigEndian)) << odd << " at " << at;
                    for (int k = 0; k < 4; ++k) {
                        const uint32_t capacity = static_cast<uint32_t>(rng.range(0, full));
                        ASSERT_EQ(export16To8(in, capacity, bigEndian), rules16To8(in, capacity, bigEndian))
                            << odd << " at " << at << " capacity " << capacity;
                    }
                }
            }
        }
    }
}

// A pair (or a lone high or low surrogate) at each position of the first three 32-unit blocks of
// text of each kind, so that one meets every lane and a block's end, with a second one 33 units
// on: the rule path's result, whole and at capacities around the room the blocks need.
TEST_P(ConvertUtf, PairsAtEveryLaneOfLongTextMatchRules) {
    static const uint16_t fills[] = {'a', 0x430, 0x4E00};
    static const uint16_t seconds[] = {0xDE00, 'b', 0xD83D};  // a pair, a lone high, a high before a high
    for (const uint16_t fill : fills) {
        for (const uint16_t second : seconds) {
            for (size_t at = 0; at < 100; ++at) {
                Units src(240);
                for (size_t i = 0; i < src.size(); ++i) src[i] = i % 5 == 4 ? uint16_t(' ') : fill;
                src[at] = 0xD83D;
                src[at + 1] = second;
                src[at + 33] = 0xDBFF;
                src[at + 34] = 0xDFFF;
                if (at % 7 == 3) src[at + 70] = 0xDC00;  // a lone low one
                for (int bigEndian = 0; bigEndian <= 1; ++bigEndian) {
                    const Units in = bigEndian ? swappedUnits(src) : src;
                    const uint32_t full = uint32_t(3 * in.size());
                    ASSERT_EQ(export16To8(in, full, bigEndian), rules16To8(in, full, bigEndian)) << fill << " " << at;
                    const uint32_t need = rules16To8(in, full, bigEndian).dstUsed;
                    for (const uint32_t less : {1u, 100u, 160u, 163u, 250u}) {
                        const uint32_t capacity = need > less ? need - less : 0;
                        ASSERT_EQ(export16To8(in, capacity, bigEndian), rules16To8(in, capacity, bigEndian))
                            << fill << " " << at << " capacity " << capacity;
                    }
                }
            }
        }
    }
}

// Long CJK text with a surrogate pair (or a lone high surrogate) near where a piece of a few
// thousand units handed on may end, after ASCII of a few lengths: the rule path's result.
TEST_P(ConvertUtf, LongThreeByteTextWithPairsMatchesRules) {
    for (const size_t ascii : {0, 1, 31, 32, 33}) {
        for (size_t at = 4060; at < 4140; ++at) {
            Units src(ascii, 'a');
            for (size_t i = 0; src.size() < 5000; ++i) src.push_back(static_cast<uint16_t>(0x4E00 + i % 200));
            src[ascii + at] = 0xD83D;
            if (at % 3 != 0) src[ascii + at + 1] = 0xDE00;
            for (int bigEndian = 0; bigEndian <= 1; ++bigEndian) {
                const Units in = bigEndian ? swappedUnits(src) : src;
                const uint32_t full = uint32_t(3 * in.size());
                ASSERT_EQ(export16To8(in, full, bigEndian), rules16To8(in, full, bigEndian)) << ascii << " " << at;
            }
        }
    }
}

// Text of ASCII and two-byte characters (the shape of Cyrillic text), and of ASCII, two- and
// three-byte characters, 64-byte chunks of it, with one odd byte at each position (a stray continuation, a lead that starts another form or none,
// a cut sequence, an ASCII byte that cuts a pair): the rule path's result, whole and at
// capacities that stop inside a chunk.
TEST_P(ConvertUtf, TwoByteChunksWithOneOddByteAtEveryPositionMatchRules) {
    ozmtest::Rng rng(13);
    for (int round = 0; round < 5; ++round) {
        Bytes base;
        while (base.size() < 300) {
            if (rng.range(0, 99) < 30 + 30 * (round % 3)) {
                base.push_back(static_cast<uint8_t>(rng.range(0x20, 0x7E)));
            } else if (round >= 3 && rng.range(0, 1)) {
                // Rounds of three-byte characters too (CJK text), from the lowest (0xE0 0xA0)
                // through the surrogate values to the highest.
                const uint32_t v = static_cast<uint32_t>(rng.range(0, 3) ? rng.range(0x3000, 0x9FFF) : rng.range(0x800, 0xFFFF));
                base.insert(base.end(), {uint8_t(0xE0 | v >> 12), uint8_t(0x80 | ((v >> 6) & 0x3F)), uint8_t(0x80 | (v & 0x3F))});
            } else {
                const uint32_t v = static_cast<uint32_t>(rng.range(0x80, 0x7FF));
                base.insert(base.end(), {uint8_t(0xC0 | v >> 6), uint8_t(0x80 | (v & 0x3F))});
            }
        }
        for (const uint8_t odd : {0x80, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE3, 0xF0, 0xF8, 0xFE, 0xFF, 0x41}) {
            for (size_t at = 0; at < base.size(); ++at) {
                Bytes src = base;
                src[at] = odd;
                for (int bigEndian = 0; bigEndian <= 1; ++bigEndian) {
                    const uint32_t full = uint32_t(2 * src.size());
                    ASSERT_EQ(export8To16(src, full, bigEndian), rules8To16(src, full, bigEndian)) << int(odd) << " at " << at;
                    for (int k = 0; k < 3; ++k) {
                        const uint32_t capacity = static_cast<uint32_t>(rng.range(0, src.size()));
                        ASSERT_EQ(export8To16(src, capacity, bigEndian), rules8To16(src, capacity, bigEndian))
                            << int(odd) << " at " << at << " capacity " << capacity;
                    }
                }
            }
        }
    }
}

// Text of ASCII words and three-byte characters with a few two-byte ones (the shape of CJK text),
// with one odd sequence written over it at each position (a four-byte lead before two or three
// continuations, overlong and surrogate three-byte forms, overlong two-byte forms, a cut sequence,
// a stray continuation): the rule path's result, whole and at capacities that stop inside it.
TEST_P(ConvertUtf, ThreeByteTextWithOneOddSequenceAtEveryPositionMatchesRules) {
    ozmtest::Rng rng(17);
    static const Bytes odds[] = {{0xF0, 0x80, 0x80}, {0xF0, 0x9F, 0x98, 0x80}, {0xE0, 0x80, 0x80}, {0xE0, 0x9F, 0xBF},
                                 {0xE0, 0xA0, 0x80}, {0xED, 0xA0, 0x80}, {0xEF, 0xBF, 0xBF}, {0xC0, 0x80},
                                 {0xC1, 0xBF},       {0xE3, 0x81},       {0x80},             {0xFF}};
    for (int round = 0; round < 2; ++round) {
        Bytes base;
        while (base.size() < 200) {
            const int kind = static_cast<int>(rng.range(0, 99));
            if (kind < 30 + 30 * round) {
                base.push_back(static_cast<uint8_t>(rng.range(0x20, 0x7E)));
            } else if (kind < 90) {
                const uint32_t v = static_cast<uint32_t>(rng.range(0x3000, 0x9FFF));
                base.insert(base.end(), {uint8_t(0xE0 | v >> 12), uint8_t(0x80 | ((v >> 6) & 0x3F)), uint8_t(0x80 | (v & 0x3F))});
            } else {
                const uint32_t v = static_cast<uint32_t>(rng.range(0x80, 0x7FF));
                base.insert(base.end(), {uint8_t(0xC0 | v >> 6), uint8_t(0x80 | (v & 0x3F))});
            }
        }
        for (const Bytes& odd : odds) {
            for (size_t at = 0; at + odd.size() <= base.size(); ++at) {
                Bytes src = base;
                std::copy(odd.begin(), odd.end(), src.begin() + static_cast<std::ptrdiff_t>(at));
                for (int bigEndian = 0; bigEndian <= 1; ++bigEndian) {
                    const uint32_t full = uint32_t(2 * src.size());
                    ASSERT_EQ(export8To16(src, full, bigEndian), rules8To16(src, full, bigEndian)) << int(odd[0]) << " at " << at;
                    for (int k = 0; k < 2; ++k) {
                        const uint32_t capacity = static_cast<uint32_t>(rng.range(0, src.size()));
                        ASSERT_EQ(export8To16(src, capacity, bigEndian), rules8To16(src, capacity, bigEndian))
                            << int(odd[0]) << " at " << at << " capacity " << capacity;
                    }
                }
            }
        }
    }
}

// Text of three-byte characters only (the lowest, 0xE0 0xA0 0x80, the surrogate values and the
// highest among them), after 0 to 2 ASCII bytes so that blocks start at each offset in a
// character, with one odd sequence written over it at each position (an overlong or cut
// three-byte form, a two- or four-byte form, an ASCII byte, a stray continuation, a lead of none):
// the rule path's result, whole and at capacities that stop inside it.
TEST_P(ConvertUtf, PureThreeByteTextWithOneOddSequenceAtEveryPositionMatchesRules) {
    ozmtest::Rng rng(19);
    static const Bytes odds[] = {{0xE0, 0x9F, 0xBF}, {0xE0, 0x80, 0x80}, {0xE3, 0x81}, {0xC3, 0xA9}, {0x41},
                                 {0xF0, 0x9F, 0x98, 0x80}, {0x80}, {0xFF}, {0xE0, 0xA0, 0x80}, {0xED, 0xBF, 0xBF}};
    for (size_t ascii = 0; ascii < 3; ++ascii) {
        Bytes base(ascii, 'a');
        while (base.size() < 240) {
            const int kind = static_cast<int>(rng.range(0, 9));
            const uint32_t v = kind == 0 ? 0x800 : kind == 1 ? 0xFFFF : kind == 2 ? static_cast<uint32_t>(rng.range(0xD800, 0xDFFF))
                                                                                    : static_cast<uint32_t>(rng.range(0x3000, 0x9FFF));
            base.insert(base.end(), {uint8_t(0xE0 | v >> 12), uint8_t(0x80 | ((v >> 6) & 0x3F)), uint8_t(0x80 | (v & 0x3F))});
        }
        for (int bigEndian = 0; bigEndian <= 1; ++bigEndian) {
            ASSERT_EQ(export8To16(base, uint32_t(base.size()), bigEndian), rules8To16(base, uint32_t(base.size()), bigEndian));
        }
        for (const Bytes& odd : odds) {
            for (size_t at = 0; at + odd.size() <= base.size(); ++at) {
                Bytes src = base;
                std::copy(odd.begin(), odd.end(), src.begin() + static_cast<std::ptrdiff_t>(at));
                for (int bigEndian = 0; bigEndian <= 1; ++bigEndian) {
                    const uint32_t full = uint32_t(src.size());
                    ASSERT_EQ(export8To16(src, full, bigEndian), rules8To16(src, full, bigEndian)) << int(odd[0]) << " at " << at;
                    const uint32_t capacity = static_cast<uint32_t>(rng.range(0, src.size() / 2));
                    ASSERT_EQ(export8To16(src, capacity, bigEndian), rules8To16(src, capacity, bigEndian))
                        << int(odd[0]) << " at " << at << " capacity " << capacity;
                }
            }
        }
    }
}

// Regular text of two-byte, of three-byte and of one- to three-byte characters after 0 to 3
// ASCII bytes, so that 64-byte steps end at each position inside a character: from the end of the
// source flush against the guard, into every capacity flush against the guard (so that the room
// ends inside a step's units), and with one odd byte (a stray continuation, a lead before the
// wrong bytes, a byte that is no lead, an ASCII byte inside a character) at each position of the
// second and third steps: the rule path's result.
TEST_P(ConvertUtf, StepsOfShortFormsAtEveryBoundaryMatchRules) {
    ozmtest::Rng rng(23);
    ozmtest::GuardedRegion srcRegion(1024), dstRegion(2048);
    for (int kind = 0; kind < 3; ++kind) {
        for (size_t ascii = 0; ascii < 4; ++ascii) {
            Bytes base(ascii, 'a');
            while (base.size() < 300) {
                const int length = kind == 0 ? 2 : kind == 1 ? 3 : static_cast<int>(rng.range(1, 3));
                const uint32_t v = length == 1 ? static_cast<uint32_t>(rng.range(0x20, 0x7E))
                                   : length == 2 ? static_cast<uint32_t>(rng.range(0x80, 0x7FF))
                                                 : static_cast<uint32_t>(rng.range(0x800, 0xFFFF));
                if (length == 1) base.push_back(uint8_t(v));
                if (length == 2) base.insert(base.end(), {uint8_t(0xC0 | v >> 6), uint8_t(0x80 | (v & 0x3F))});
                if (length == 3) base.insert(base.end(), {uint8_t(0xE0 | v >> 12), uint8_t(0x80 | ((v >> 6) & 0x3F)), uint8_t(0x80 | (v & 0x3F))});
            }
            const uint32_t n = uint32_t(base.size());
            uint8_t* src = srcRegion.atEnd<uint8_t>(n);
            for (int bigEndian = 0; bigEndian <= 1; ++bigEndian) {
                memcpy(src, base.data(), n);
                const uint32_t full = rules8To16(base, n, bigEndian).dstUsed;
                for (uint32_t capacity = 0; capacity <= full; ++capacity) {
                    uint16_t* dst = dstRegion.atEnd<uint16_t>(capacity);
                    uint32_t srcLen = n, dstLen = capacity;
                    ASSERT_EQ(ozmsConvertUTF_8u16u(src, &srcLen, dst, &dstLen, bigEndian), ozmOk);
                    ASSERT_EQ((To16{srcLen, dstLen, Units(dst, dst + dstLen)}), rules8To16(base, capacity, bigEndian))
                        << kind << " " << ascii << " capacity " << capacity;
                }
                for (const uint8_t odd : {0x80, 0xBF, 0xC1, 0xC2, 0xE0, 0xED, 0xF0, 0xF8, 0xFF, 0x41}) {
                    for (size_t at = 64; at < 192; ++at) {
                        Bytes bad = base;
                        bad[at] = odd;
                        memcpy(src, bad.data(), n);
                        uint16_t* dst = dstRegion.atEnd<uint16_t>(n);
                        uint32_t srcLen = n, dstLen = n;
                        ASSERT_EQ(ozmsConvertUTF_8u16u(src, &srcLen, dst, &dstLen, bigEndian), ozmOk);
                        ASSERT_EQ((To16{srcLen, dstLen, Units(dst, dst + dstLen)}), rules8To16(bad, n, bigEndian))
                            << kind << " " << ascii << " " << int(odd) << " at " << at;
                    }
                }
            }
        }
    }
}

// Sources flush against either guard and destinations flush against the trailing guard, for
// every capacity from 0 to the whole output: the result is the rule path's, and resuming where
// each call stopped with the same capacity rebuilds the one-call result.
TEST_P(ConvertUtf, EveryCapacityOnGuardedBuffers) {
    ozmtest::Rng rng(7);
    ozmtest::GuardedRegion srcRegion(4096), dstRegion(8192);
    for (int round = 0; round < 24; ++round) {
        const bool wellFormed = round % 4 == 0;
        // Rounds with no ASCII and with long ASCII runs, so that blocks of each kind meet the end
        // of the destination.
        static const int asciiShare[3] = {40, 0, 97};
        const int asciiPercent = asciiShare[round % 3];
        const Bytes bytes = randomUtf8(rng, 40 + 9 * round, wellFormed, asciiPercent);
        const Units units = randomUtf16(rng, 30 + 7 * round, wellFormed, asciiPercent);
        const uint32_t nBytes = uint32_t(bytes.size()), nUnits = uint32_t(units.size());
        for (int bigEndian = 0; bigEndian <= 1; ++bigEndian) {
            for (int atStart = 0; atStart <= 1; ++atStart) {
                const To16 whole16 = rules8To16(bytes, 2 * nBytes, bigEndian);
                uint8_t* src8 = atStart ? srcRegion.atStart<uint8_t>() : srcRegion.atEnd<uint8_t>(nBytes);
                memcpy(src8, bytes.data(), nBytes);
                for (uint32_t capacity = 0; capacity <= whole16.dstUsed; ++capacity) {
                    uint16_t* dst = dstRegion.atEnd<uint16_t>(capacity);
                    uint32_t srcLen = nBytes, dstLen = capacity;
                    ASSERT_EQ(ozmsConvertUTF_8u16u(src8, &srcLen, dst, &dstLen, bigEndian), ozmOk);
                    const To16 expected = rules8To16(bytes, capacity, bigEndian);
                    ASSERT_EQ((To16{srcLen, dstLen, Units(dst, dst + dstLen)}), expected) << capacity;
                    ASSERT_TRUE(std::equal(expected.out.begin(), expected.out.end(), whole16.out.begin()));
                    // A pair never fits in one unit, so resuming needs a capacity of 2.
                    if (capacity < 2) continue;
                    Units rebuilt;
                    for (uint32_t done = 0; done < nBytes;) {
                        srcLen = nBytes - done;
                        dstLen = capacity;
                        ASSERT_EQ(ozmsConvertUTF_8u16u(src8 + done, &srcLen, dst, &dstLen, bigEndian), ozmOk);
                        ASSERT_GT(srcLen, 0u);
                        done += srcLen;
                        rebuilt.insert(rebuilt.end(), dst, dst + dstLen);
                    }
                    ASSERT_EQ(rebuilt, whole16.out);
                }

                const To8 whole8 = rules16To8(units, 3 * nUnits, bigEndian);
                uint16_t* src16 = atStart ? srcRegion.atStart<uint16_t>() : srcRegion.atEnd<uint16_t>(nUnits);
                memcpy(src16, units.data(), 2 * nUnits);
                for (uint32_t capacity = 0; capacity <= whole8.dstUsed; ++capacity) {
                    uint8_t* dst = dstRegion.atEnd<uint8_t>(capacity);
                    uint32_t srcLen = nUnits, dstLen = capacity;
                    ASSERT_EQ(ozmsConvertUTF_16u8u(src16, &srcLen, dst, &dstLen, bigEndian), ozmOk);
                    const To8 expected = rules16To8(units, capacity, bigEndian);
                    ASSERT_EQ((To8{srcLen, dstLen, Bytes(dst, dst + dstLen)}), expected) << capacity;
                    ASSERT_TRUE(std::equal(expected.out.begin(), expected.out.end(), whole8.out.begin()));
                    // Resuming splits pairs only where a piece ends inside one; with room for any
                    // character the pieces end at character boundaries.
                    if (capacity < 4) continue;
                    Bytes rebuilt;
                    for (uint32_t done = 0; done < nUnits;) {
                        srcLen = nUnits - done;
                        dstLen = capacity;
                        ASSERT_EQ(ozmsConvertUTF_16u8u(src16 + done, &srcLen, dst, &dstLen, bigEndian), ozmOk);
                        ASSERT_GT(srcLen, 0u);
                        done += srcLen;
                        rebuilt.insert(rebuilt.end(), dst, dst + dstLen);
                    }
                    ASSERT_EQ(rebuilt, whole8.out);
                }
            }
        }
    }
}

// Well-formed UTF-8 comes back unchanged through UTF-16; any UTF-16 at all, lone surrogates
// included, comes back unchanged through UTF-8.
TEST_P(ConvertUtf, RoundTrips) {
    ozmtest::Rng rng(11);
    for (int round = 0; round < 300; ++round) {
        const size_t size = static_cast<size_t>(rng.range(0, 2000));
        const Bytes bytes = randomUtf8(rng, size, true);
        Units anyUnits = rng.units<uint16_t>(size / 2);
        const Units mixed = randomUtf16(rng, size, false);
        anyUnits.insert(anyUnits.end(), mixed.begin(), mixed.end());
        for (int bigEndian = 0; bigEndian <= 1; ++bigEndian) {
            const To16 there = export8To16(bytes, uint32_t(bytes.size()), bigEndian);
            ASSERT_EQ(there.srcUsed, bytes.size());
            const To8 back = export16To8(there.out, uint32_t(bytes.size()), bigEndian);
            ASSERT_EQ(back.out, bytes);
            const To8 there8 = export16To8(anyUnits, uint32_t(anyUnits.size() * 3), bigEndian);
            ASSERT_EQ(there8.srcUsed, anyUnits.size());
            ASSERT_EQ(export8To16(there8.out, uint32_t(anyUnits.size()), bigEndian).out, anyUnits);
        }
    }
}

#if OZM_HAVE_ICU
TEST_P(ConvertUtf, WellFormedTextMatchesIcu) {
    ozmtest::Rng rng(13);
    for (int round = 0; round < 300; ++round) {
        const size_t size = static_cast<size_t>(rng.range(0, 3000));
        const Bytes bytes = randomUtf8(rng, size, true);
        const Units units = randomUtf16(rng, size, true);

        Units icu16(bytes.size() + 1);
        int32_t icuLen = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8(reinterpret_cast<UChar*>(icu16.data()), int32_t(icu16.size()), &icuLen,
                      reinterpret_cast<const char*>(bytes.data()), int32_t(bytes.size()), &status);
        ASSERT_TRUE(U_SUCCESS(status));
        icu16.resize(size_t(icuLen));

        Bytes icu8(units.size() * 3 + 1);
        status = U_ZERO_ERROR;
        u_strToUTF8(reinterpret_cast<char*>(icu8.data()), int32_t(icu8.size()), &icuLen,
                    reinterpret_cast<const UChar*>(units.data()), int32_t(units.size()), &status);
        ASSERT_TRUE(U_SUCCESS(status));
        icu8.resize(size_t(icuLen));

        ASSERT_EQ(export8To16(bytes, uint32_t(bytes.size()), 0).out, icu16);
        ASSERT_EQ(export8To16(bytes, uint32_t(bytes.size()), 1).out, swappedUnits(icu16));
        ASSERT_EQ(export16To8(units, uint32_t(icu8.size()), 0).out, icu8);
        ASSERT_EQ(export16To8(swappedUnits(units), uint32_t(icu8.size()), 1).out, icu8);
    }
}
#endif

// UTF-16 at odd addresses (either side) converts exactly as at even ones.
TEST_P(ConvertUtf, OddUtf16AddressesMatchEvenOnes) {
    ozmtest::GuardedRegion region(1 << 16);
    const char* text = "plain ASCII, caf\xC3\xA9 na\xC3\xAF" "ve, \xD0\x9A\xD0\xB8\xD1\x80, \xE6\x97\xA5\xE6\x9C\xAC, "
                       "\xF0\x9F\x98\x80 and more ASCII to fill a few blocks of sixteen bytes.";
    std::vector<uint8_t> utf8(text, text + strlen(text));
    for (int32_t big = 0; big < 2; ++big) {
        std::vector<uint16_t> even(utf8.size() + 8);
        uint32_t srcLen = uint32_t(utf8.size()), dstLen = uint32_t(even.size());
        ASSERT_EQ(ozmsConvertUTF_8u16u(utf8.data(), &srcLen, even.data(), &dstLen, big), ozmOk);
        even.resize(dstLen);

        uint16_t* oddDst = reinterpret_cast<uint16_t*>(region.begin() + 1);
        uint32_t oddSrcLen = uint32_t(utf8.size()), oddDstLen = uint32_t(even.size());
        ASSERT_EQ(ozmsConvertUTF_8u16u(utf8.data(), &oddSrcLen, oddDst, &oddDstLen, big), ozmOk);
        EXPECT_EQ(oddDstLen, dstLen);
        EXPECT_EQ(ozmtest::readBack(oddDst, oddDstLen), even);

        const uint16_t* oddSrc = ozmtest::placeAt(region.end() - 2 * even.size() - 1, even);
        std::vector<uint8_t> back(utf8.size());
        uint32_t backSrcLen = uint32_t(even.size()), backDstLen = uint32_t(back.size());
        ASSERT_EQ(ozmsConvertUTF_16u8u(oddSrc, &backSrcLen, back.data(), &backDstLen, big), ozmOk);
        EXPECT_EQ(backSrcLen, even.size());
        back.resize(backDstLen);
        EXPECT_EQ(back, utf8);
    }
}

// One feature question per call of each conversion, after the pointer checks: none for a call
// that fails them, one for every other, empty sources and full destinations included.
TEST(ConvertUtfFeature, AskedOncePerCall) {
    ozmtest::CoreOverride core;
    const uint8_t bytes[4] = {'a', 0xC3, 0xA9, 'b'};
    const uint16_t units[4] = {'a', 0xE9, 0xD83D, 0xDE00};
    uint16_t out16[8];
    uint8_t out8[16];
    for (uint32_t srcLen : {0u, 1u, 4u}) {
        for (uint32_t capacity : {0u, 1u, 8u}) {
            uint32_t s = srcLen, d = capacity;
            ozmtest::resetCoreCalls();
            EXPECT_EQ(ozmsConvertUTF_8u16u(bytes, &s, out16, &d, 0), ozmOk);
            EXPECT_EQ(ozmtest::coreCalls().featureQueries, 1);
            s = srcLen;
            d = capacity;
            ozmtest::resetCoreCalls();
            EXPECT_EQ(ozmsConvertUTF_16u8u(units, &s, out8, &d, 1), ozmOk);
            EXPECT_EQ(ozmtest::coreCalls().featureQueries, 1);
        }
    }
    // The kernel level: once per call after a yes (where wider kernels are built), never after a
    // no.
    for (const ozmtest::Feature answer : {ozmtest::Feature::Zero, ozmtest::Feature::NonZero}) {
        core.feature(answer);
        const int levelQueries = answer == ozmtest::Feature::NonZero && OZM_WIDE ? 1 : 0;
        uint32_t s = 4, d = 8;
        ozmtest::resetCoreCalls();
        EXPECT_EQ(ozmsConvertUTF_8u16u(bytes, &s, out16, &d, 0), ozmOk);
        EXPECT_EQ(ozmtest::coreCalls().levelQueries, levelQueries);
        EXPECT_EQ(ozmtest::coreCalls().featureQueries, 1);
        s = 4;
        d = 16;
        ozmtest::resetCoreCalls();
        EXPECT_EQ(ozmsConvertUTF_16u8u(units, &s, out8, &d, 0), ozmOk);
        EXPECT_EQ(ozmtest::coreCalls().levelQueries, levelQueries);
        EXPECT_EQ(ozmtest::coreCalls().featureQueries, 1);
    }
    core.feature(ozmtest::Feature::Real);
    uint32_t s = 4, d = 8;
    ozmtest::resetCoreCalls();
    EXPECT_EQ(ozmsConvertUTF_8u16u(bytes, &s, nullptr, &d, 0), ozmErrNullPtr);
    EXPECT_EQ(ozmsConvertUTF_16u8u(nullptr, &s, out8, &d, 0), ozmErrNullPtr);
    EXPECT_EQ(ozmtest::coreCalls().featureQueries, 0);
}
