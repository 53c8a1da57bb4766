// \p{..} and \P{..} on every code point: a subject of all code points 0..0x10FFFF in UTF-8 (the
// surrogates too, which the decoder accepts) is searched with find-all for each category, for a
// sample of scripts and blocks, and as a class item; every character must match exactly when the
// Unicode data (or the script's range list, read independently) says it belongs.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "match_program.h"
#include "regexp/compile/unicode_names.h"
#include "regexp/match/unicode_data.h"

using namespace ozm;
using ozmtest::Program;

namespace {

// Runs one-item programs, built node by node instead of parsed from pattern text, over a single
// shared subject and compares the finds with a predicate. The tests each pair a program with a
// lambda saying which code points belong, and hand both to checkEveryCodePoint. That helper walks
// the code points and the finds in step, using the offset table to tell where each character
// starts and how long it is. The subject is built once, on first use, and only read afterwards.
constexpr int32_t kCodePoints = 0x110000;

// offset holds kCodePoints + 1 entries, so offset[cp + 1] - offset[cp] gives the encoded length
// even for U+10FFFF. The text comes to 4,388,736 bytes, well inside the int32_t that offsets and
// the search length use.
struct AllCodePoints {
    std::vector<uint8_t> text;
    std::vector<int32_t> offset;  // of each code point, and the end
    AllCodePoints() {
        for (int32_t cp = 0; cp < kCodePoints; ++cp) {
            offset.push_back(static_cast<int32_t>(text.size()));
            if (cp < 0x80) {
                text.push_back(static_cast<uint8_t>(cp));
            } else if (cp < 0x800) {
                text.push_back(static_cast<uint8_t>(0xC0 | (cp >> 6)));
                text.push_back(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
            } else if (cp < 0x10000) {
                // U+20AC becomes E2 82 AC here. Surrogates take this branch too: U+D800 becomes ED
                // A0 80, which a strict UTF-8 encoder would refuse.
                text.push_back(static_cast<uint8_t>(0xE0 | (cp >> 12)));
                text.push_back(static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
                text.push_back(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
            } else {
                text.push_back(static_cast<uint8_t>(0xF0 | (cp >> 18)));
                text.push_back(static_cast<uint8_t>(0x80 | ((cp >> 12) & 0x3F)));
                text.push_back(static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
                text.push_back(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
            }
        }
        offset.push_back(static_cast<int32_t>(text.size()));
    }
};

const AllCodePoints& allCodePoints() {
    static const AllCodePoints all;
    return all;
}

// Find-all of the one-item program over every code point; `expected(cp)` says which match.
template <typename Expected>
void checkEveryCodePoint(const Program& program, Expected expected, const std::string& what) {
    const AllCodePoints& all = allCodePoints();
    // The find-all option goes on a copy, so the caller's program is unchanged. The vector owns
    // the bytes that the search uses as its state and must outlive the call.
    std::vector<uint8_t> block = Program(program).addOptions(RegExpFindAll).block();
    std::vector<ozmRegExpFind> finds(kCodePoints);
    // Goes in as the capacity of finds and comes back as the number found. One slot per code point
    // is enough when each match covers one character.
    int32_t n = kCodePoints;
    ASSERT_EQ(ozmsRegExpFind_8u(all.text.data(), static_cast<int32_t>(all.text.size()),
                                reinterpret_cast<ozmRegExpState*>(block.data()), finds.data(), &n),
              ozmOk)
        << what;
    int32_t k = 0;
    for (int32_t cp = 0; cp < kCodePoints; ++cp) {
        bool want = expected(cp);
        // k moves on only when the next find starts exactly at this character. A find that starts
        // inside a character or out of order is never consumed, so k stays behind and a later
        // check fails.
        bool got = k < n && finds[k].pMatch == all.text.data() + all.offset[cp];
        if (got) {
            ASSERT_EQ(finds[k].matchLen, all.offset[cp + 1] - all.offset[cp]) << what << " U+" << std::hex << cp;
            ++k;
        }
        ASSERT_EQ(got, want) << what << " U+" << std::hex << cp;
    }
    // Catches leftover finds that lined up with no character start.
    ASSERT_EQ(k, n) << what;
}

const struct {
    const char* name;
    int32_t mask;
} kCategories[] = {
    {"L", CatL},   {"Ll", CatLl}, {"Lu", CatLu}, {"Lt", CatLt}, {"Lm", CatLm}, {"Lo", CatLo}, {"L&", CatLAmp},
    {"M", CatM},   {"Mn", CatMn}, {"Mc", CatMc}, {"Me", CatMe}, {"Z", CatZ},   {"Zs", CatZs}, {"Zl", CatZl},
    {"Zp", CatZp}, {"S", CatS},   {"Sm", CatSm}, {"Sc", CatSc}, {"Sk", CatSk}, {"So", CatSo}, {"N", CatN},
    {"Nd", CatNd}, {"Nl", CatNl}, {"No", CatNo}, {"P", CatP},   {"Pd", CatPd}, {"Ps", CatPs}, {"Pe", CatPe},
    {"Pi", CatPi}, {"Pf", CatPf}, {"Pc", CatPc}, {"Po", CatPo}, {"C", CatC},   {"Cc", CatCc}, {"Cf", CatCf},
    {"Co", CatCo}, {"Cs", CatCs}, {"Cn", CatCn},
};

}  // namespace

TEST(MatchProperty, EveryCategoryOnEveryCodePoint) {
    std::vector<int32_t> category(kCodePoints);
    // Looked up once per code point, because every program below needs the same values.
    for (int32_t cp = 0; cp < kCodePoints; ++cp) category[cp] = unicodeCategory(cp);
    for (const auto& c : kCategories) {
        // The flag is 0 or -1, and comparing with (negated != 0) flips the expected answer for \P.
        for (int32_t negated : {0, -1}) {
            checkEveryCodePoint(Program().node(NodeCategory, c.mask, negated),
                                [&](int32_t cp) { return categoryBelongs(category[cp], c.mask) != (negated != 0); },
                                std::string(negated ? "\\P{" : "\\p{") + c.name + "}");
        }
    }
    // As a class item, and in a negated class.
    checkEveryCodePoint(Program().node(NodeClass, 0, 1).node(NodeCategory, CatLu, 0),
                        [&](int32_t cp) { return category[cp] == CatLu; }, "[\\p{Lu}]");
    // Clearing the low seven bits reduces a category to the part compared with CatN; the test is
    // != because the class is negated.
    checkEveryCodePoint(Program().node(NodeClass, -1, 1).node(NodeCategory, CatN, 0),
                        [&](int32_t cp) { return (category[cp] & ~0x7F) != CatN; }, "[^\\p{N}]");
}

TEST(MatchProperty, ScriptsAndBlocksOnEveryCodePoint) {
    for (const char* name : {"Latin", "Greek", "Han", "Common", "Inherited", "Cherokee", "Arabic", "Cuneiform"}) {
        int32_t index = -1;
        for (int32_t i = 0; i < RegExpScriptCount; ++i)
            if (strcmp(regexpScripts[i].name, name) == 0) index = i;
        // Without this check, a name absent from the table would leave index at -1 and read before
        // the array.
        ASSERT_GE(index, 0) << name;
        const RegExpScript& script = regexpScripts[index];
        std::vector<bool> in(kCodePoints, false);
        // ranges is a flat list of inclusive pairs: range 1 runs from element 2 to element 3.
        for (int32_t r = 0; r < script.rangeCount; ++r)
            for (uint32_t cp = script.ranges[2 * r]; cp <= script.ranges[2 * r + 1]; ++cp) in[cp] = true;
        for (int32_t negated : {0, -1}) {
            checkEveryCodePoint(Program().node(NodeScript, 1, negated, script.rangeCount, index),
                                [&](int32_t cp) { return in[cp] != (negated != 0); }, name);
        }
    }
    // The last index is taken from the table's size, so the final block stays covered if the table
    // grows.
    for (int32_t b : {0, 1, 2, 50, 120, RegExpBlockCount - 1}) {
        const RegExpBlockRange& block = regexpBlocks[b];
        for (int32_t negated : {0, -1}) {
            checkEveryCodePoint(
                Program().node(NodeCodeRange, static_cast<int32_t>(block.first), static_cast<int32_t>(block.last), negated),
                [&](int32_t cp) {
                    return (static_cast<uint32_t>(cp) >= block.first && static_cast<uint32_t>(cp) <= block.last) !=
                           (negated != 0);
                },
                block.name);
        }
    }
}

TEST(MatchProperty, CaseInsensitiveCodePoints) {
    // \x{..} with ignore case matches exactly the code points with the same lowercase mapping.
    for (int32_t wanted : {0x41, 0xC9, 0x130, 0x212A, 0x1E9E, 0x10400}) {
        // U+212A, the Kelvin sign, has k as its lowercase, so K, k and the sign itself are all
        // expected to match.
        int32_t lower = unicodeLowercase(wanted);
        checkEveryCodePoint(Program().node(NodeCodePoint, wanted).options(RegExpIgnoreCase),
                            [&](int32_t cp) { return cp == wanted || unicodeLowercase(cp) == lower; },
                            "\\x{" + std::to_string(wanted) + "}");
    }
}
