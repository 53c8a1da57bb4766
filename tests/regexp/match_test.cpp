// The matcher through the compiler: a table of patterns, options and subjects with the records
// expected (offset, length; (-1,-1) for a group that took no part), the status and the count,
// for first match and find-all, in UTF-8 and byte format. Subjects sit against guard pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match_support.h"

namespace {

struct Case {
    const char* pattern;
    const char* options;
    std::string subject;
    const char* expected;  // "status: (offset,length) ..."
    int32_t format = 1;
    int32_t limit = -1;     // -1: the default
    int32_t capacity = 64;
};

std::string run(const Case& c) {
    int32_t size = 0;
    if (ozmsRegExpGetSize(c.pattern, &size) != ozmOk) return "size?";
    std::vector<uint8_t> block(static_cast<size_t>(size), 0xA5);
    auto* state = reinterpret_cast<ozmRegExpState*>(block.data());
    int32_t errOffset = -1;
    ozmStatus st = ozmsRegExpInit(c.pattern, c.options, state, &errOffset);
    if (st != ozmOk) return "compile " + std::to_string(st) + " at " + std::to_string(errOffset);
    if (ozmsRegExpSetFormat(c.format, state) != ozmOk) return "format?";
    if (c.limit >= 0 && ozmsRegExpSetMatchLimit(c.limit, state) != ozmOk) return "limit?";
    return ozmtest::findText(state, c.subject, c.capacity);
}

std::string as(int count, char c) { return std::string(static_cast<size_t>(count), c); }

void runTable(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(run(c), c.expected) << "/" << c.pattern << "/" << c.options << " on \"" << c.subject << "\" format "
                                      << c.format;
}

}  // namespace

TEST(Match, DriverEdgeCases) {
    runTable({
        {"a*", "", "", "0: (0,0)"},
        {"(a)(b)?", "", "a", "0: (0,1) (0,1) (-1,-1)", 1, -1, 3},
        {"(a)(b)?", "", "a", "12: (0,1)", 1, -1, 1},
        {"cat|dog", "", "hotdog catalog", "0: (3,3)"},
        {"^b", "m", "a\nb", "0: (2,1)"},
        {"^b", "", "a\nb", "0:"},
        {"a*", "g", "baaab", "0: (0,0) (1,3) (4,0) (5,0)"},
        {"a*?", "g", "aa", "0: (0,0) (0,1) (1,0) (1,1) (2,0)"},
        {"(?:ab)??", "g", "ab", "0: (0,0) (1,0) (2,0)"},
        {"(x)(y)", "g", "xyxy", "0: (0,1) (1,1) (2,1) (3,1)", 1, -1, 4},
        {".??\\B", "g", "aaa", "0: (0,1) (1,0) (1,1) (2,0)"},
        {"x*|b", "g", "b", "0: (0,0) (0,1) (1,0)"},
        {"(?:x*|b)", "g", "b", "0: (0,0) (0,1) (1,0)"},
        {"colou?r", "", "the color", "0: (4,5)"},
        {"colou?r", "g", "colour color colr", "0: (0,6) (7,5)"},
        {"[\\xa9\\xaa]", "", "\xc3\xa9", "0:"},
        {"[\\xa9\\xaa]", "", "\xc3\xa9", "0: (1,1)", 0},
        {"a(?i)b|c", "", "xAB", "0:"},
        {"abc", "i", "xABC", "0: (1,3)"},
        {"x", "", "", "0:"},
        // Literal-only programs in find-all mode are answered by searching; case-folded
        // literals look for their least common letter.
        {"security", "gi", "SECURITY insecurity Security", "0: (0,8) (11,8) (20,8)"},
        {"a-b", "gi", "A-B a-b", "0: (0,3) (4,3)"},
        {"x", "gi", "xXx", "0: (0,1) (1,1) (2,1)"},
        {"abc|bcd|c", "g", "abcdbcdc", "0: (0,3) (4,3) (7,1)"},
        {"ab|a", "g", "aab", "0: (0,1) (1,2)"},
        {"ab|a", "gi", "AaB", "0: (0,1) (1,2)"},
        {"\\xa9|z", "g", "\xc3\xa9z\xa9", "0: (2,1) (3,1)"},
        {"\\xa9|z", "g", "\xc3\xa9z\xa9", "0: (1,1) (2,1) (3,1)", 0},
        {"\\xc3|\\xa9", "g", "\xc3\xa9", "0: (0,1) (1,1)"},
        {"ab", "g", "abab", "-188:", 1, 1},
    });
}

TEST(Match, SoundResults) {
    runTable({
        // The match limit never gives a shorter match reported as success.
        {"(a)+", "", as(30, 'a'), "-188:", 1, 20},
        {"(a)+", "", as(30, 'a'), "0: (0,30) (29,1)"},
        {"(a)+", "g", as(30, 'a'), "-188:", 1, 20},
        // The step bound ends exponential backtracking.
        {"(a|a)*b", "", as(40, 'a') + "cb", "-188:"},
        {"(a*)*b", "", as(40, 'a') + "cb", "-188:"},
        {"(a*)*b", "", as(8, 'a') + "cb", "0: (9,1) (9,0)"},
        // Shortcuts never change a result.
        {"(?=.*c)ab", "", "abc", "0: (0,2)"},
        {"(?=c{0,2}?a)c", "", "cca", "0: (0,1)"},
        {"\\xa9", "", "\xc3\xa9", "0:"},
        {"\\xa9", "", "\xc3\xa9", "0: (1,1)", 0},
        {".\\xa9", "", "\xe2\xa9\x82", "0:"},
        {"a$\n", "", "a\nX", "0:"},
        {"(?>bac|)ba", "", "bacA", "0:"},
        // In UTF-8 format find-all never splits a character.
        {"x*", "g", "\xc3\xa9", "0: (0,0) (2,0)"},
        {"x*", "g", "\xc3\xa9", "0: (0,0) (1,0) (2,0)", 0},
        {"x*", "g", "\xe2\x82\xac\xc3", "0: (0,0) (3,0) (4,0)"},
        // A condition on a group the pattern lacks is false.
        {"(?(2)a|b)(x)?", "", "ab", "0: (1,1) (-1,-1)"},
        // Negated POSIX names match the complement of the set.
        {"[[:^alpha:]]", "", "Aa1", "0: (2,1)"},
        {"[[:^space:]x]", "", " a", "0: (1,1)"},
        {"[[:^word:]-]", "g", "a-.", "0: (1,1) (2,1)"},
        // [é] stays a class; \Qab\E+ repeats its last byte; merged types keep their meaning.
        {"[\xc3\xa9]", "", "x\xc3\xa9", "0: (1,2)"},
        {"\\Qab\\E+", "", "abbbc", "0: (0,4)"},
        {"\\d\\d*?", "", "123", "0: (0,1)"},
        {".?.*?x", "", "abx", "0: (0,3)"},
        // Look-behind over UTF-8 steps back by characters.
        {"(?<=\xc3\xa9)x", "", "\xc3\xa9x", "0: (2,1)"},
        {"(?<=\xc3\xa9)x", "", "\xc3\xa9\xc3\xa9x", "0: (4,1)"},
        {"(?<=\xc3\xa9)x", "", "a\xc3\xa9x", "0: (3,1)"},
        {"(?<!\xc3\xa9)x", "", "\xc3\xa9x", "0:"},
        {"(?<!\xc3\xa9)x", "", "a\xc3\xa9x", "0:"},
        {"(?<=ab)x", "", "bx", "0:"},
        {"(?<!ab)x", "", "bx", "0: (1,1)"},
        // Kept as they are: \G is the subject start; [:punct:] has the space and 0x7B-0xFF;
        // captures of a matched look-around stay; a back-reference in its own group is empty;
        // case-insensitive literals compare bytes.
        {"\\Gb", "g", "bb", "0: (0,1)"},
        {"[[:punct:]]", "g", " \xff", "0: (0,1) (1,1)", 0},
        {"(?=(a))ab|ac", "", "ac", "0: (0,2) (0,1)"},
        {"(a\\1)", "", "a", "0: (0,1) (0,1)"},
        {"\xc3\xa9", "i", "\xc3\x89", "0:"},
        {"\\x{c9}", "i", "\xc3\xa9", "0: (0,2)"},
    });
}

TEST(Match, ItemsGreedyAndLazy) {
    runTable({
        {"a+", "", "baaa", "0: (1,3)"},            {"a+?", "", "baaa", "0: (1,1)"},
        {"a{2,3}", "", "aaaa", "0: (0,3)"},        {"a{2,3}?", "", "aaaa", "0: (0,2)"},
        {"\\w+", "", " ab1_ ", "0: (1,4)"},        {"\\w+?", "", " ab", "0: (1,1)"},
        {"\\s*x", "", " \t\nx", "0: (0,4)"},       {"\\S*?y", "", "ab y", "0: (3,1)"},
        {"[a-c]+", "", "xabcd", "0: (1,3)"},       {"[a-c]+?", "", "xabcd", "0: (1,1)"},
        {"[^a]*", "", "bcab", "0: (0,2)"},         {"[^a]*?b", "", "cab", "0: (2,1)"},
        {".*", "", "ab\ncd", "0: (0,2)"},          {".*", "s", "ab\ncd", "0: (0,5)"},
        {"\\C+", "", "\xc3\xa9", "0: (0,2)"},      {"\\C+?", "", "\xc3\xa9", "0: (0,1)"},
        {"\\p{L}+", "", "1\xc3\xa9z2", "0: (1,3)"}, {"\\p{L}+?", "", "1\xc3\xa9z", "0: (1,2)"},
        {"\\X+", "", "e\xcc\x81x", "0: (0,4)"},    {"\\X", "", "e\xcc\x81x", "0: (0,3)"},
        {"\\x{e9}+", "", "\xc3\xa9\xc3\xa9", "0: (0,4)"},
        {"(ab)\\1+", "", "ababab", "0: (0,6) (0,2)"}, {"(ab)\\1+?", "", "ababab", "0: (0,4) (0,2)"},
        {"(a)|b\\1*", "", "b", "0: (0,1) (-1,-1)"},
        {"a*?b", "", "aaab", "0: (0,4)"},          {"a*b*?ab", "", "aabbx", "0: (0,3)"},
        {"b+?a??", "", "cbbacc", "0: (1,1)"},      {"a??b*?", "", "ac", "0: (0,0)"},
        {".*a", "", "a\xc3\xa9\xc3\xa9", "0: (0,1)"},
        {"a\\x{c9}*?b|z", "", "a\xc3\x89\xc3\x89" "b", "0: (0,6)"},
        {"[abBx]*?B(?i)c", "", "aBxbC", "0:"},
        {"\\x{130}", "i", "i", "0: (0,1)"},
        {"[^\\p{L}]", "", "\x89", "0: (0,1)"},     {"[\\p{L}]", "", "\x89", "0:"},
        {"[\xc3\xa9x]", "", "\xc3\xa9", "0: (0,2)"}, {"[\xc3\xa9x]", "", "\xe9", "0: (0,1)"},
        {"\\b+a", "", " a", "0: (1,1)"},           {"\\b?a", "", " a", "0: (1,1)"},
        {"\\b", "g", "ab", "0: (0,0) (2,0)"},      {"\\b", "g", " a", "0: (1,0) (2,0)"},
        {"a$", "", "a\n", "0: (0,1)"},             {"a$", "", "a\nb", "0:"},
        {"a$", "m", "a\nb", "0: (0,1)"},           {"^", "mg", "a\n", "0: (0,0)"},
    });
}

TEST(Match, Groups) {
    runTable({
        {"(a|ab)(c|bcd)(d*)", "", "abcd", "0: (0,4) (0,1) (1,3) (4,0)"},
        {"(a*)*", "", "b", "0: (0,0) (0,0)"},
        {"(a)|b", "", "b", "0: (0,1) (-1,-1)"},
        {"(?>a*)*?b", "", "xb", "0: (1,1)"},
        {"(?>a+)b", "", "aab", "0: (0,3)"},
        {"(?>a+)ab", "", "aab", "0:"},
        {"(?i:a)b", "", "Ab", "0: (0,2)"},
        {"(?i:a)b", "", "AB", "0:"},
        {"(?i:A)??B|z", "", "b", "0:"},
        {"(?i:A)*?B|z", "", "ab", "0:"},
        {"(?=b(?i)c|A)aB|z", "", "ab", "0:"},
        {"(?>b(?i)c|A)B|z", "", "ab", "0:"},
        {"(?!b(?i)c|x)aB|z", "", "ab", "0:"},
        {"(?:a(?i)b)+|z", "", "abAB", "0: (0,2)"},
        {"(a)?(?(1)b)+c", "", "c", "0: (0,1) (-1,-1)"},
        {"(a)?(?(1)b|)+c", "", "c", "0: (0,1) (-1,-1)"},
        {"(a)?(?(1)b|c)", "", "ab", "0: (0,2) (0,1)"},
        {"(a)?(?(1)b|c)", "", "c", "0: (0,1) (-1,-1)"},
        {"(?(?=x)xy|z)", "g", "xyz", "0: (0,2) (2,1)"},
        {"(?=(a))a", "", "a", "0: (0,1) (0,1)"},
        {"(?!(a))b", "", "b", "0: (0,1) (-1,-1)"},
        {"((a)|b)+", "", "ab", "0: (0,2) (1,1) (0,1)"},
        {"(?:a|ab){2}c", "", "abac", "0: (0,4)"},
        {"(a|b)*?c", "", "abbc", "0: (0,4) (2,1)"},
        {"(\\w+) \\1", "g", "the the cat cat dog", "0: (0,3) (8,3)"},
        {"(a{2})+", "", "aaaaa", "0: (0,4) (2,2)"},
    });
}
