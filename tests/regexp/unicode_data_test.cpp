// The Unicode 5.1 tables: the script and block name tables the compiler selects from, and the
// per-code-point category and lowercase lookups of the matcher. Every code point 0..0x10FFFF is
// hashed through the C++ lookups and compared with the hash the generator computed from its own
// data, and checked against invariants that a faulty table breaks (the First/Last ranges,
// unassigned planes, lowercase targets); the documented counts and spot values come on top.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "regexp/compile/unicode_names.h"
#include "regexp/match/unicode_data.h"
#include "unicode_data_expected.h"

namespace {

using ozm::categoryBelongs;
using ozm::unicodeCategory;
using ozm::unicodeLowercase;

// The last code point is itself valid, so the sweeps below run with <=. It is signed because the
// lookups take int32_t, and the script test casts it before comparing it with unsigned range ends.
constexpr int32_t kMaxCodePoint = 0x10FFFF;

// FNV-1a over 32-bit words, as the generator hashes its data.
struct WordHash {
    // The result depends on the order of the words, so a caller has to feed them exactly as the
    // generator does.
    uint64_t value = 0xcbf29ce484222325ull;
    // Folds in a whole 32-bit word per step, not four bytes, so a byte-wise FNV-1a of the same
    // data gives another value. The product wraps modulo 2^64. The xor and the odd multiplier can
    // both be undone, so two runs that differ in a single word cannot end in the same hash.
    void add(uint32_t word) {
        value ^= word;
        value *= 0x100000001b3ull;
    }
};

// Exact, case-sensitive search by name. It returns nullptr for an unknown name, so a caller has to
// rule that out before it reads the ranges.
const ozm::RegExpScript* findScript(const char* name) {
    for (const auto& script : ozm::regexpScripts) {
        if (std::strcmp(script.name, name) == 0) return &script;
    }
    return nullptr;
}

const ozm::RegExpBlockRange* findBlock(const char* name) {
    for (const auto& block : ozm::regexpBlocks) {
        if (std::strcmp(block.name, name) == 0) return &block;
    }
    return nullptr;
}

// Accepts subcategories only. Whole classes such as CatL and combinations such as CatLAmp are not
// listed, because they serve as masks for categoryBelongs and not as the category of a code point.
bool isCategoryCode(int32_t code) {
    static const int32_t kCodes[] = {
        ozm::CatLl, ozm::CatLu, ozm::CatLt, ozm::CatLm, ozm::CatLo, ozm::CatMn, ozm::CatMc, ozm::CatMe,
        ozm::CatZs, ozm::CatZl, ozm::CatZp, ozm::CatSm, ozm::CatSc, ozm::CatSk, ozm::CatSo, ozm::CatNd,
        ozm::CatNl, ozm::CatNo, ozm::CatPd, ozm::CatPs, ozm::CatPe, ozm::CatPi, ozm::CatPf, ozm::CatPc,
        ozm::CatPo, ozm::CatCc, ozm::CatCf, ozm::CatCo, ozm::CatCs, ozm::CatCn,
    };
    return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

// Lu, Ll and Lt count as one when a script's ranges are cut.
int32_t rangeClass(int32_t category) {
    // U+01C5 (Lt) and its lowercase U+01C6 (Ll) both give CatLl, so a script range may run through
    // mixed case without being split. Other categories come back unchanged.
    return category == ozm::CatLu || category == ozm::CatLt ? ozm::CatLl : category;
}

// Both ends belong to the range.
struct CodeRange {
    int32_t first, last, category;
};

// The code points that UnicodeData.txt 5.1.0 gives as First/Last pairs.
const CodeRange kFirstLastRanges[] = {
    {0x3400, 0x4DB5, ozm::CatLo},     {0x4E00, 0x9FC3, ozm::CatLo},   {0xAC00, 0xD7A3, ozm::CatLo},
    {0xD800, 0xDB7F, ozm::CatCs},     {0xDB80, 0xDBFF, ozm::CatCs},   {0xDC00, 0xDFFF, ozm::CatCs},
    {0xE000, 0xF8FF, ozm::CatCo},     {0x20000, 0x2A6D6, ozm::CatLo}, {0xF0000, 0xFFFFD, ozm::CatCo},
    {0x100000, 0x10FFFD, ozm::CatCo},
};

bool inFirstLastRange(int32_t cp) {
    for (const auto& range : kFirstLastRanges) {
        if (cp >= range.first && cp <= range.last) return true;
    }
    return false;
}

// The hashes show that some value is wrong but not which one. The tests below name the code point
// when one of their rules fails.
TEST(UnicodeData, EveryCodePointMatchesTheGeneratorsData) {
    WordHash categories, lowercases;
    for (int32_t cp = 0; cp <= kMaxCodePoint; cp++) {
        categories.add(static_cast<uint32_t>(unicodeCategory(cp)));
        lowercases.add(static_cast<uint32_t>(unicodeLowercase(cp)));
    }
    EXPECT_EQ(categories.value, ozmtest::kUnicodeCategoryHash);
    EXPECT_EQ(lowercases.value, ozmtest::kUnicodeLowercaseHash);
}

// Counts the assigned code points outside the First/Last ranges, which are what an explicit table
// has to hold.
TEST(UnicodeData, CodePointTableHasItsDocumentedExtent) {
    int32_t count = 0, first = -1, last = -1;
    for (int32_t cp = 0; cp <= kMaxCodePoint; cp++) {
        // Without the range check the private-use planes would be counted as well, and last would
        // come out as 0x10FFFD instead of 0xE01EF.
        if (inFirstLastRange(cp) || unicodeCategory(cp) == ozm::CatCn) continue;
        // -1 is no code point, so it marks "none seen yet" and first is set a single time. U+0000
        // is assigned (CatCc), so that happens on the first pass.
        if (first < 0) first = cp;
        last = cp;
        count++;
    }
    EXPECT_EQ(count, 19316);
    EXPECT_EQ(first, 0x0000);
    EXPECT_EQ(last, 0xE01EF);
}

TEST(UnicodeData, FirstLastRangesHaveOneCategoryAndNoCase) {
    for (const auto& range : kFirstLastRanges) {
        for (int32_t cp = range.first; cp <= range.last; cp++) {
            // ASSERT ends the test at the first bad code point; with EXPECT one wrong range could
            // print tens of thousands of failures.
            ASSERT_EQ(unicodeCategory(cp), range.category) << std::hex << cp;
            ASSERT_EQ(unicodeLowercase(cp), cp) << std::hex << cp;
        }
    }
    // The code points just outside a range are not part of it (the ends are exact).
    EXPECT_EQ(unicodeCategory(0x4DB6), ozm::CatCn);
    EXPECT_EQ(unicodeCategory(0x9FC4), ozm::CatCn);
    EXPECT_EQ(unicodeCategory(0xD7A4), ozm::CatCn);
    EXPECT_EQ(unicodeCategory(0x2A6D7), ozm::CatCn);
    EXPECT_EQ(unicodeCategory(0xFFFFE), ozm::CatCn);
    EXPECT_EQ(unicodeCategory(0x10FFFE), ozm::CatCn);
    // These two neighbours are assigned, so they must keep a category of their own: U+33FF comes
    // just before 0x3400, and U+F900 just after the private-use range that ends at 0xF8FF.
    EXPECT_EQ(unicodeCategory(0x33FF), ozm::CatSo);
    EXPECT_EQ(unicodeCategory(0xF900), ozm::CatLo);
}

TEST(UnicodeData, EveryCodePointHasOneSubcategoryAndASoundLowercase) {
    int32_t mapped = 0;
    for (int32_t cp = 0; cp <= kMaxCodePoint; cp++) {
        const int32_t category = unicodeCategory(cp);
        ASSERT_TRUE(isCategoryCode(category)) << std::hex << cp << " " << category;
        // Above U+E01EF only the two private-use ranges are assigned, so the rest must be CatCn,
        // including the last two code points of each of those planes.
        if (cp > 0xE01EF && !inFirstLastRange(cp)) {
            ASSERT_EQ(category, ozm::CatCn) << std::hex << cp;
        }
        // Clearing the low seven bits of a category leaves its whole class, so unicodeIsMark must
        // agree with the category lookup for Mn, Mc and Me alike.
        ASSERT_EQ(ozm::unicodeIsMark(cp), (category & ~0x7F) == ozm::CatM);

        const int32_t lower = unicodeLowercase(cp);
        // A code point without a lowercase maps to itself, and the checks below do not apply to
        // it.
        if (lower == cp) continue;
        mapped++;
        // Only letters, letter-like numbers and symbols map; a lowercase or non-spacing mark never
        // does, and the target is a lowercase of its own kind that maps to itself.
        ASSERT_NE(category, ozm::CatLl) << std::hex << cp;
        ASSERT_NE(category, ozm::CatMn) << std::hex << cp;
        ASSERT_NE(category, ozm::CatCn) << std::hex << cp;
        // Lowercasing twice must equal lowercasing once: U+0130 gives U+0069, which stays U+0069.
        ASSERT_EQ(unicodeLowercase(lower), lower) << std::hex << cp;
        // Cased letters must land on Ll, as U+01C5 does on U+01C6. Anything else keeps its
        // category: U+2160 to U+2170 stays a letter number, and U+24B6 to U+24D0 stays a symbol.
        if (category == ozm::CatLu || category == ozm::CatLt) {
            ASSERT_EQ(unicodeCategory(lower), ozm::CatLl) << std::hex << cp;
        } else {
            ASSERT_EQ(unicodeCategory(lower), category) << std::hex << cp;
        }
    }
    // A mapping missing from the table looks like a code point that maps to itself and skips the
    // checks above, so only this count notices it here.
    EXPECT_EQ(mapped, ozmtest::kUnicodeLowercaseMapped);
}

TEST(UnicodeData, DocumentedValues) {
    // The last four entries are not code points. Negative values and values above 0x10FFFF, up to
    // the limits of int32_t, must read as unassigned.
    const std::pair<int32_t, int32_t> categories[] = {
        {0x4E00, ozm::CatLo}, {0xD800, ozm::CatCs}, {0xF0000, ozm::CatCo}, {0x0041, ozm::CatLu},
        {0x0300, ozm::CatMn}, {0x0800, ozm::CatCn}, {0x0000, ozm::CatCc}, {0x0020, ozm::CatZs},
        {0x01C5, ozm::CatLt}, {0x2028, ozm::CatZl}, {0xE01EF, ozm::CatMn}, {0xE01F0, ozm::CatCn},
        {-1, ozm::CatCn},     {INT32_MIN, ozm::CatCn}, {0x110000, ozm::CatCn}, {INT32_MAX, ozm::CatCn},
    };
    for (const auto& [cp, category] : categories) EXPECT_EQ(unicodeCategory(cp), category) << std::hex << cp;

    // U+00B5 and U+0345 stay as they are because this is the lowercase mapping and not case
    // folding, which would change both. Values outside the Unicode range come back unchanged.
    const std::pair<int32_t, int32_t> lowercases[] = {
        {0x0130, 0x0069}, {0x212A, 0x006B}, {0x1E9E, 0x00DF}, {0x00DF, 0x00DF}, {0x4E00, 0x4E00},
        {0x0041, 0x0061}, {0x0061, 0x0061}, {0x00C0, 0x00E0}, {0x01C5, 0x01C6}, {0x1F88, 0x1F80},
        {0x2160, 0x2170}, {0x24B6, 0x24D0}, {0x10400, 0x10428}, {0x00B5, 0x00B5}, {0x0345, 0x0345},
        {0xFF21, 0xFF41}, {-5, -5}, {0x110000, 0x110000},
    };
    for (const auto& [cp, lower] : lowercases) EXPECT_EQ(unicodeLowercase(cp), lower) << std::hex << cp;

    // Two distinct code points above U+E01EF never compare equal ignoring case.
    EXPECT_NE(unicodeLowercase(0xF0000), unicodeLowercase(0xF0001));
    EXPECT_NE(unicodeLowercase(0x10FFFF), unicodeLowercase(0x10FFFE));
}

TEST(UnicodeData, CategoryMasks) {
    // U+0800 is unassigned in 5.1: \p{Cn} and \p{C} take it, \p{L} does not.
    EXPECT_TRUE(categoryBelongs(unicodeCategory(0x0800), ozm::CatCn));
    EXPECT_TRUE(categoryBelongs(unicodeCategory(0x0800), ozm::CatC));
    EXPECT_FALSE(categoryBelongs(unicodeCategory(0x0800), ozm::CatL));
    EXPECT_FALSE(categoryBelongs(unicodeCategory(0x4E00), ozm::CatCn));
    EXPECT_FALSE(categoryBelongs(unicodeCategory(0x4E00), ozm::CatLu));
    EXPECT_TRUE(categoryBelongs(unicodeCategory(0x4E00), ozm::CatL));
    // L& takes Ll, Lu and Lt but not Lm or Lo; a whole class takes all its subcategories.
    EXPECT_TRUE(categoryBelongs(ozm::CatLt, ozm::CatLAmp));
    EXPECT_FALSE(categoryBelongs(ozm::CatLm, ozm::CatLAmp));
    // The sweep compares the masks with plain equality tests, and the totals make sure that it met
    // real letters.
    int32_t letters = 0, uppers = 0;
    for (int32_t cp = 0; cp <= kMaxCodePoint; cp++) {
        const int32_t category = unicodeCategory(cp);
        const bool letter = category == ozm::CatLl || category == ozm::CatLu || category == ozm::CatLt ||
                            category == ozm::CatLm || category == ozm::CatLo;
        ASSERT_EQ(categoryBelongs(category, ozm::CatL), letter) << std::hex << cp;
        ASSERT_EQ(categoryBelongs(category, ozm::CatLu), category == ozm::CatLu) << std::hex << cp;
        letters += letter;
        uppers += category == ozm::CatLu;
    }
    // The four CatLo ranges in kFirstLastRanges give 6582 + 20932 + 11172 + 42711 = 81397 letters,
    // so passing also takes more than 8603 letters from outside them.
    EXPECT_GT(letters, 90000);
    EXPECT_GT(uppers, 1000);
}

TEST(UnicodeNames, ScriptTableMatchesTheGeneratorsData) {
    WordHash hash;
    for (const auto& script : ozm::regexpScripts) {
        // Hashing the count before the ranges ties each range to its script, so moving one to the
        // neighbouring script changes the hash. Cherokee adds three words: 1, 0x13A0 and 0x13F4.
        hash.add(static_cast<uint32_t>(script.rangeCount));
        for (int32_t i = 0; i < 2 * script.rangeCount; i++) hash.add(script.ranges[i]);
    }
    EXPECT_EQ(hash.value, ozmtest::kUnicodeScriptHash);

    // Names are not part of the hash, so the order of the table is checked by name at its start,
    // at index 40 and at its end.
    const char* const order[] = {"Common", "Latin", "Greek", "Cyrillic", "Armenian"};
    for (size_t i = 0; i < std::size(order); i++) EXPECT_STREQ(ozm::regexpScripts[i].name, order[i]);
    EXPECT_STREQ(ozm::regexpScripts[40].name, "Inherited");
    EXPECT_STREQ(ozm::regexpScripts[ozm::RegExpScriptCount - 1].name, "Cham");

    const std::pair<const char*, int32_t> counts[] = {
        {"Latin", 42}, {"Common", 530}, {"Inherited", 22}, {"Cham", 13}, {"Kayah_Li", 4}, {"Rejang", 4},
        {"Lydian", 2}, {"Cherokee", 1}, {"Carian", 1},     {"Lycian", 1},
    };
    for (const auto& [name, count] : counts) {
        const ozm::RegExpScript* script = findScript(name);
        ASSERT_NE(script, nullptr) << name;
        EXPECT_EQ(script->rangeCount, count) << name;
    }
    const uint32_t latin[] = {0x41, 0x5A, 0x61, 0x7A, 0xAA, 0xAA};
    const uint32_t common[] = {0x00, 0x1F, 0x20, 0x20, 0x21, 0x23};
    // Compares the first three low/high pairs; a single code point such as U+00AA is a pair with
    // equal ends. findScript cannot return nullptr here, since the loop above has already asserted
    // these names.
    EXPECT_TRUE(std::equal(std::begin(latin), std::end(latin), findScript("Latin")->ranges));
    EXPECT_TRUE(std::equal(std::begin(common), std::end(common), findScript("Common")->ranges));
    EXPECT_EQ(findScript("Cherokee")->ranges[0], 0x13A0u);
    EXPECT_EQ(findScript("Cherokee")->ranges[1], 0x13F4u);
}

TEST(UnicodeNames, ScriptRangesAreDisjointAssignedAndOfOneCategory) {
    std::set<std::string> names;
    std::vector<std::pair<uint32_t, uint32_t>> all;
    for (const auto& script : ozm::regexpScripts) {
        EXPECT_TRUE(names.insert(script.name).second) << script.name;
        ASSERT_GT(script.rangeCount, 0) << script.name;
        for (int32_t i = 0; i < script.rangeCount; i++) {
            const uint32_t low = script.ranges[2 * i], high = script.ranges[2 * i + 1];
            ASSERT_LE(low, high) << script.name;
            ASSERT_LE(high, static_cast<uint32_t>(kMaxCodePoint)) << script.name;
            // Index 2 * i - 1 is the high end of the previous range. Ranges may touch, as
            // 0x00-0x1F and 0x20-0x20 do in Common, where the category changes, but they may not
            // overlap or go backwards.
            if (i > 0) {
                ASSERT_GT(low, script.ranges[2 * i - 1]) << script.name << " " << std::hex << low;
            }
            const int32_t kind = rangeClass(unicodeCategory(static_cast<int32_t>(low)));
            // Checking the low end is enough, because the loop below requires the same kind for
            // the whole range.
            ASSERT_NE(kind, ozm::CatCn) << script.name << " " << std::hex << low;
            for (uint32_t cp = low; cp <= high; cp++) {
                ASSERT_EQ(rangeClass(unicodeCategory(static_cast<int32_t>(cp))), kind)
                    << script.name << " " << std::hex << cp;
            }
            all.emplace_back(low, high);
        }
    }
    // The loop above compares ranges within one script only. Once sorted by low end, comparing
    // neighbours is enough to show that no code point belongs to two scripts.
    std::sort(all.begin(), all.end());
    for (size_t i = 1; i < all.size(); i++) ASSERT_GT(all[i].first, all[i - 1].second) << std::hex << all[i].first;
}

TEST(UnicodeNames, BlockTable) {
    WordHash hash;
    for (const auto& block : ozm::regexpBlocks) {
        // Only the bounds are hashed; the names are checked separately below.
        hash.add(block.first);
        hash.add(block.last);
    }
    EXPECT_EQ(hash.value, ozmtest::kUnicodeBlockHash);

    for (int32_t i = 0; i < ozm::RegExpBlockCount; i++) {
        const auto& block = ozm::regexpBlocks[i];
        EXPECT_EQ(std::strncmp(block.name, "In", 2), 0) << block.name;
        // Spaces, hyphens and underscores are dropped from block names, as in InLatin1Supplement.
        // The hyphen is an ordinary member of the strpbrk set and does not form a range.
        EXPECT_EQ(std::strpbrk(block.name, " -_"), nullptr) << block.name;
        EXPECT_LE(block.first, block.last) << block.name;
        // Blocks must ascend without overlapping, but gaps between them are allowed.
        if (i > 0) {
            EXPECT_GT(block.first, ozm::regexpBlocks[i - 1].last) << block.name;
        }
    }
    EXPECT_STREQ(ozm::regexpBlocks[0].name, "InBasicLatin");
    EXPECT_STREQ(ozm::regexpBlocks[ozm::RegExpBlockCount - 1].name, "InSupplementaryPrivateUseAreaB");

    struct Spot {
        const char* name;
        uint32_t first, last;
    };
    // Blocks have fixed bounds and, unlike script ranges, may take in unassigned code points:
    // InCJKUnifiedIdeographs runs to 0x9FFF although its assigned characters stop at 0x9FC3.
    const Spot spots[] = {
        {"InBasicLatin", 0x00, 0x7F},         {"InLatin1Supplement", 0x80, 0xFF},
        {"InGreekandCoptic", 0x370, 0x3FF},   {"InNKo", 0x7C0, 0x7FF},
        {"InPhagspa", 0xA840, 0xA87F},        {"InCham", 0xAA00, 0xAA5F},
        {"InCJKUnifiedIdeographs", 0x4E00, 0x9FFF}, {"InCJKUnifiedIdeographsExtensionA", 0x3400, 0x4DBF},
        {"InSupplementaryPrivateUseAreaB", 0x100000, 0x10FFFF},
    };
    for (const auto& spot : spots) {
        const ozm::RegExpBlockRange* block = findBlock(spot.name);
        ASSERT_NE(block, nullptr) << spot.name;
        EXPECT_EQ(block->first, spot.first) << spot.name;
        EXPECT_EQ(block->last, spot.last) << spot.name;
    }
}

}  // namespace
