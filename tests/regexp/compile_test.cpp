// The compiler: programs of the edge cases as text, every error with its offset, the object
// functions, and blocks that do not depend on the target or on what the block held before.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "guarded.h"
#include "regexp/compile/unicode_names.h"
#include "regexp_compile_util.h"
#include "rng.h"
#include "test_core.h"

using ozmtest::Compiled;

namespace {

// One row of the table that the Programs test walks: a pattern and its options go in, and the
// compiled block must match the rest. The text in program lists the nodes in storage order with a
// bar between them, while a class shows its items inside brackets although they are nodes of their
// own.
struct ProgramCase {
    const char* pattern;
    const char* options;
    const char* program;
    // Index of the node holding the literal that ends the program. For "colou?r" it is 3, the
    // Char'r' after String, Char and Repeat. It is -1 when the program does not end in a plain
    // literal that must occur, as in "ab*", and -2 when the top level has alternatives. "[a]" and
    // "(?:ab)" also give -1, although they compile to plain literals.
    int32_t tail;
    // In these rows 1 means the program starts with a Char or String that must occur, 2 that this
    // holds for both top-level alternatives ("abc|de"), and 0 anything else. "a{3,}?" gives 1 but
    // "a{,3}" gives 0, since there the letter may be absent.
    int32_t kind;
};

// The second number of a group is its count of body nodes, excluding the GroupEnd: in
// "((a)(?:b|c))" Capture{1,8,1} spans the inner capture (3 nodes) and the inner group (5). A
// quantifier binds to one character, so "abc+" is split into 'ab' and 'c'. Neighbours of the same
// type merge by adding bounds: ".?." is {0,1} plus {1,1}, hence {1,2}. A lookahead that may repeat
// zero times vanishes, as in "(?=a)*b", while with + it stays, without its Repeat.
const ProgramCase kPrograms[] = {
    {"", "", "", -1, 0},
    {"abc", "", "String'abc'", 0, 1},
    {"ab*", "", "Char'a' | Char'b' | Repeat{0,inf}", -1, 1},
    {"abc+", "", "String'ab' | Char'c' | Repeat{1,inf}", 1, 1},
    {"colou?r", "g", "String'colo' | Char'u' | Repeat{0,1} | Char'r'", 3, 1},
    {"a|b*c", "", "Char'a' | Alt{0,0x0} | Char'b' | Repeat{0,inf} | Char'c'", -2, 0},
    {"abc|de", "", "String'abc' | Alt{0,0x0} | String'de'", -2, 2},
    {"a*?b", "", "Char'a' | RepeatLazy{0,inf} | Char'b'", 2, 0},
    {".*x", "", "Assert\\x80 | Type'.' | Repeat{0,inf} | Char'x'", 3, 0},
    {".*?x", "", "Type'.' | RepeatLazy{0,inf} | Char'x'", 2, 0},
    {".x", "", "Type'.' | Char'x'", 1, 0},
    {"(?:.+)y", "", "Assert\\x80 | Group{1,2} | Type'.' | Repeat{1,inf} | GroupEnd{1,0x0,1} | Char'y'", 5, 0},
    {"\\.+", "", "Char'.' | Repeat{1,inf}", 0, 1},
    {"a{,3}", "", "Char'a' | Repeat{0,3}", -1, 0},
    {"a{}", "", "Char'a' | Repeat{0,0}", -1, 0},
    {"a{3,}?", "", "Char'a' | RepeatLazy{3,inf}", 0, 1},
    {"..", "", "Type'.' | Repeat{2,2}", -1, 0},
    {"...", "", "Type'.' | Repeat{3,3}", -1, 0},
    {"..*", "", "Type'.' | Repeat{1,inf}", -1, 0},
    {".*.", "", "Assert\\x80 | Type'.' | Repeat{1,inf}", -1, 0},
    {".?.", "", "Type'.' | Repeat{1,2}", -1, 0},
    // Merges that keep the meaning of the two items, and the ones that would not.
    {"\\d\\d*?", "", "Type'd' | RepeatLazy{1,inf}", -1, 0},
    {".?.*?", "", "Type'.' | Repeat{0,1} | Type'.' | RepeatLazy{0,inf}", -1, 0},
    {"\\d+?\\d*", "", "Type'd' | RepeatLazy{1,inf} | Type'd' | Repeat{0,inf}", -1, 0},
    {"\\d+\\d*", "", "Type'd' | Repeat{1,inf}", -1, 0},
    {"\\d*?\\d+?", "", "Type'd' | RepeatLazy{1,inf}", -1, 0},
    {"\\w\\w{2}", "", "Type'w' | Repeat{3,3}", -1, 0},
    // The last item of a class is no item to merge with.
    {"[b\\d]\\d", "", "Class[Char'b' Type'd'] | Type'd'", -1, 0},
    {"[b\\d]*\\d", "", "Class[Char'b' Type'd'] | Repeat{0,inf} | Type'd'", -1, 0},
    {"a *", "x", "Char'a' | Repeat{0,inf}", -1, 0},
    {"a b", "x", "Char'a' | Char'b'", 1, 1},
    {"ab *", "x", "Char'a' | Char'b' | Repeat{0,inf}", -1, 1},
    {".* #c\n", "x", "Assert\\x80 | Type'.' | Repeat{0,inf}", -1, 0},
    {".*#", "", "Assert\\x80 | Type'.' | Repeat{0,inf} | Char'#'", 3, 0},
    {"\\12", "", "Char\\x0A", 0, 1},
    {"\\18", "", "Char\\x01 | Char'8'", 1, 1},
    {"(a)\\1", "", "Capture{1,1,1} | Char'a' | GroupEnd{1,0x0,0} | Backref{1}", -1, 0},
    {"\\x41", "", "Char'A'", 0, 1},
    {"\\x{41}", "", "CodePoint{U+0041}", -1, 0},
    {"\\cA\\ca\\c?", "", "Char\\x01 | Char\\x01 | Char\\x7F", 2, 1},
    {"\\.abc", "", "String'.abc'", 0, 1},
    {"a\\Qb|c\\Ed", "", "Char'a' | String'b|c' | Char'd'", 2, 1},
    {"\\Qab\\E+", "", "Char'a' | Char'b' | Repeat{1,inf}", 1, 1},
    {"\\Qabc\\E+", "", "String'ab' | Char'c' | Repeat{1,inf}", 1, 1},
    {"^a$", "", "Assert'^' | Char'a' | Assert'$'", -1, 0},
    {"\\bx\\C\\X", "", "Assert'b' | Char'x' | AnyByte | ExtendedSeq", -1, 0},
    // Property names.
    {"\\pL\\PL\\p{L}\\p{^L}", "", "Category{0x80} | Category{0x80}! | Category{0x80} | Category{0x80}!", -1, 0},
    {"\\p{Lu}\\p{L&}\\p{Co}\\p{Po}\\p{Zs}\\P{Cn}", "",
     "Category{0x82} | Category{0x87} | Category{0x2004} | Category{0x1040} | Category{0x201} | Category{0x2010}!", -1, 0},
    {"\\p{Any}", "", "CodeRange{U+0000-U+10FFFF}", -1, 0},
    {"\\p{InBasicLatin}\\p{InLatin}\\p{In}", "",
     "CodeRange{U+0000-U+007F} | CodeRange{U+0080-U+00FF} | CodeRange{U+0000-U+007F}", -1, 0},
    {"\\p{InCJKUnifiedIdeographs}\\P{InCJKUnifiedIdeographsExtensionA}", "",
     "CodeRange{U+4E00-U+9FFF} | CodeRange{U+3400-U+4DBF}!", -1, 0},
    // Groups.
    {"(a)", "", "Capture{1,1,1} | Char'a' | GroupEnd{1,0x0,0}", -1, 0},
    {"(a|b)", "", "Capture{1,3,1} | Char'a' | Alt{1,0x0} | Char'b' | GroupEnd{1,0x0,0}", -1, 0},
    {"(?>a|b)", "", "Atomic{-1,3} | Char'a' | Alt{-1,0x0} | Char'b' | GroupEnd{-1,0x0,0}", -1, 0},
    {"(?:ab)", "", "String'ab'", -1, 1},
    {"(?:ab)*", "", "Group{1,1} | String'ab' | GroupEnd{1,0x0,0} | Repeat{0,inf}", -1, 0},
    {"(?:a)*", "", "Char'a' | Repeat{0,inf}", -1, 0},
    {"(?:)", "", "Group{1,0} | GroupEnd{1,0x0,0}", -1, 0},
    {"(a*)", "", "Capture{1,2,1} | Char'a' | Repeat{0,inf} | GroupEnd{1,0x0,1}", -1, 0},
    {"(a*)*", "", "Capture{1,2,1} | Char'a' | Repeat{0,inf} | GroupEnd{1,0x0,-1} | Repeat{0,inf}", -1, 0},
    {"(a*?)", "", "Capture{1,2,1} | Char'a' | RepeatLazy{0,inf} | GroupEnd{1,0x0,0}", -1, 0},
    {"(ab*)", "", "Capture{1,3,1} | Char'a' | Char'b' | Repeat{0,inf} | GroupEnd{1,0x0,0}", -1, 0},
    {"((a)(?:b|c))", "",
     "Capture{1,8,1} | Capture{2,1,2} | Char'a' | GroupEnd{2,0x0,0} | Group{3,3} | Char'b' | Alt{3,0x0} | Char'c' | "
     "GroupEnd{3,0x0,0} | GroupEnd{1,0x0,0}",
     -1, 0},
    {"(?<=ab|cd)x", "",
     "Lookbehind{-1,3,len 2} | String'ab' | Alt{-1,0x0} | String'cd' | GroupEnd{-1,0x0,0} | Char'x'", 5, 0},
    {"(?<!a{3})", "", "NegLookbehind{-1,2,len 3} | Char'a' | Repeat{3,3} | GroupEnd{-1,0x0,0}", -1, 0},
    {"(?<=(?:ab){2})", "",
     "Lookbehind{-1,4,len 4} | Group{2,1} | String'ab' | GroupEnd{2,0x0,0} | Repeat{2,2} | GroupEnd{-1,0x0,0}", -1, 0},
    {"(?<=\xC3\xA9)x", "", "Lookbehind{-1,1,len 1} | String'\\xC3\\xA9' | GroupEnd{-1,0x0,0} | Char'x'", 3, 0},
    {"(?i)a", "", "SetOptions{0x4} | Char'a'", 1, 0},
    {"(?x)a b", "", "Char'a' | Char'b'", 1, 1},
    {"(?i:a)b", "", "OptionGroup{1,1,0x4} | Char'a' | GroupEnd{1,0x0,0} | Char'b'", 3, 0},
    {"(?i-i)a", "", "SetOptions{0x0} | Char'a'", 1, 0},
    {"(?s-i)a", "i", "SetOptions{0x1} | Char'a'", 1, 0},
    {"(?(1)a|b)", "", "Condition{1,4} | Backref{1} | Char'a' | Alt{1,0x0} | Char'b' | GroupEnd{1,0x0,0}", -1, 0},
    {"(?(?=x)a|b)", "",
     "Condition{1,6} | Lookahead{-2,1} | Char'x' | GroupEnd{-2,0x0,0} | Char'a' | Alt{1,0x0} | Char'b' | "
     "GroupEnd{1,0x0,0}",
     -1, 0},
    {"(?=a)*b", "", "Char'b'", 0, 1},
    {"(?=a)+b", "", "Lookahead{-1,1} | Char'a' | GroupEnd{-1,0x0,0} | Char'b'", 3, 0},
    {"(?#c(d)e", "", "Char'e'", 0, 1},
    {"a(?)b", "", "Char'a' | Char'b'", 1, 1},
    // Classes.
    {"[a]", "", "Char'a'", -1, 1},
    {"[^a]", "", "Class^[Char'a']", -1, 0},
    {"[\\d]", "", "Type'd'", -1, 0},
    {"[[:word:]]", "", "Type'w'", -1, 0},
    {"[[:^word:]]", "", "Type'W'", -1, 0},
    {"[]a]", "", "Class[Char']' Char'a']", -1, 0},
    {"[^]a]", "", "Class^[Char']' Char'a']", -1, 0},
    {"[a-]", "", "Class[Char'a' Char'-']", -1, 0},
    {"[!--]", "", "Class[Range'!'-'-']", -1, 0},
    {"[\\d-z]", "", "Class[Type'd' Char'-' Char'z']", -1, 0},
    {"[a-\\d]", "", "Class[Char'a' Char'-' Type'd']", -1, 0},
    {"[a-z\\Q\\E]", "", "Class[Range'a'-'z']", -1, 0},
    {"[a-\\Q\\E]", "", "Class[Char'a' Char'-']", -1, 0},
    {"[a-\\p{Lu}]", "", "Class[Char'a' Char'-' Category{0x82}]", -1, 0},
    {"[[:alpha:]]", "", "Class[Range'a'-'z' Range'A'-'Z']", -1, 0},
    {"[[:^digit:]]", "", "Class[!Range'0'-'9']", -1, 0},
    {"[[:^alpha:]x]", "", "Class[!Range'a'-'z' !Range'A'-'Z' Char'x']", -1, 0},
    {"[[:^space:][:^blank:]]", "", "Class[!Range\\x09-\\x0D !Char' ' !Char' ' !Char\\x09]", -1, 0},
    {"[[:alpha]", "", "Class[Char'[' Char':' Char'a' Char'l' Char'p' Char'h' Char'a']", -1, 0},
    {"[:a]", "", "Class[Char':' Char'a']", -1, 0},
    {"[\\^]", "", "Char'^'", -1, 1},
    {"[\\^a]", "", "Class[Char'^' Char'a']", -1, 0},
    {"[^^]", "", "Class^[Char'^']", -1, 0},
    {"[\xC3\xA9]", "", "Class[Char\\xE9]", -1, 0},
    {"[\xC3\xA9x]", "", "Class[Char\\xE9 Char'x']", -1, 0},
    {"[\\x{e9}]", "", "Class[CodePoint{U+00E9}]", -1, 0},
    {"[\\xc3\\xa9]", "", "Class[Char\\xC3 Char\\xA9]", -1, 0},
    {"[\\8]", "", "Class[Char\\x00 Char'8']", -1, 0},
    {"[\\777\\x{100}-\\x{200}]", "", "Class[Char(511) Range(256)-(512)]", -1, 0},
    {"[\xE2\x82\xAC-\xE2\x82\xAF]", "", "Class[Range(8364)-(8367)]", -1, 0},
};

// Compiles each row three times: once for the text and the header words, then over blocks filled
// with 0x00 and with 0xFF for the text alone.
TEST(RegExpCompile, Programs) {
    for (const ProgramCase& c : kPrograms) {
        Compiled r(c.pattern, c.options);
        // Fatal on purpose: after a failed compilation there is no program for the dump and header
        // checks to read.
        ASSERT_EQ(r.status, ozmOk) << c.pattern << " at " << r.errOffset;
        EXPECT_EQ(r.dump(), c.program) << c.pattern;
        EXPECT_EQ(r.header().tailLiteral, c.tail) << c.pattern;
        EXPECT_EQ(r.header().searchKind, c.kind) << c.pattern;
        EXPECT_EQ(r.header().magic, 0x78456772u);
        // The limit and the format checked here are what compilation itself stores, before a
        // setter is called; SizesAndChecks shows a second compilation restoring them.
        EXPECT_EQ(r.header().matchLimit, 10000);
        EXPECT_EQ(r.header().format, 1);
        // Nothing depends on what the block held before.
        Compiled zero(c.pattern, c.options, 0x00), ones(c.pattern, c.options, 0xFF);
        // A printed word that the compiler forgot to write would read as zeros in one block and as
        // ones in the other, so at least one of the two texts would differ from the expected one.
        EXPECT_EQ(zero.dump(), c.program) << c.pattern;
        EXPECT_EQ(ones.dump(), c.program) << c.pattern;
    }
}

// Checks the words that the program text does not show, by reading the header and the raw node
// words directly.
TEST(RegExpCompile, HeaderWords) {
    Compiled groups("(a)(b)?(?:c)(?=(d))", "gi");
    ASSERT_EQ(groups.status, ozmOk);
    // One record for the whole match plus one for each capturing group: (a), (b) and the (d)
    // inside the lookahead. The groups (?:c) and (?=...) add none themselves.
    EXPECT_EQ(groups.header().recordCount, 4);
    // The option word is a set of bits: i is 0x4, as SetOptions{0x4} shows for "(?i)a", which
    // leaves 0x10 for g.
    EXPECT_EQ(groups.header().options, 0x14u);
    // The tail literal carries the option word in force where it stands.
    Compiled tail("a(?i)bc", "m");
    ASSERT_EQ(tail.status, ozmOk);
    EXPECT_EQ(tail.dump(), "Char'a' | SetOptions{0x6} | String'bc'");
    // Here SetOptions occupies node 1, so the literal that ends the program is node 2.
    EXPECT_EQ(tail.header().tailLiteral, 2);
    // 0x6 joins m (0x2) from the options string with i (0x4) from the inline group. The header's
    // own option word could not tell that the i applies from "bc" on.
    EXPECT_EQ(tail.node(2).w3, 0x6);
    // The items of one negated POSIX name share a number; the next name has another.
    Compiled posix("[[:^alpha:][:^xdigit:]]");
    ASSERT_EQ(posix.status, ozmOk);
    // Node 0 is the class itself. alpha expands to two ranges, nodes 1 and 2, and xdigit to three,
    // nodes 3 to 5. The shared number in w4 matters because a character is outside alpha only when
    // it misses both ranges: 'a' misses A-Z and is still a letter.
    EXPECT_EQ(posix.node(1).w4, posix.node(2).w4);
    EXPECT_EQ(posix.node(3).w4, posix.node(4).w4);
    EXPECT_EQ(posix.node(4).w4, posix.node(5).w4);
    EXPECT_NE(posix.node(2).w4, posix.node(3).w4);
    // Literal pool: strings packed after the last node, in node order.
    Compiled pool("ab(cd)ef");
    ASSERT_EQ(pool.status, ozmOk);
    const uint8_t* base = pool.memory.data();
    // Nodes start at byte 40032 of the block and take 20 bytes each. This pattern has five
    // (String, Capture, String, GroupEnd, String), so the pool starts at 40132.
    int32_t poolStart = 40032 + 20 * pool.header().nodeCount;
    // A String node keeps its text's position in w4 as an offset from the start of the block, not
    // as a pointer and not relative to the pool.
    EXPECT_EQ(pool.node(0).w4, poolStart);
    // The three strings lie back to back with no zero byte between them, so a string's length has
    // to come from its node.
    EXPECT_EQ(memcmp(base + poolStart, "abcdef", 6), 0);
}

// Resolves script names through the library's own table, so that the test does not depend on the
// order of the scripts there.
TEST(RegExpCompile, ScriptNames) {
    for (const char* name : {"Common", "Coptic", "Inherited", "Latin", "Old_Italic", "Cham"}) {
        std::string pattern = std::string("\\p{") + name + "}";
        Compiled r(pattern.c_str());
        ASSERT_EQ(r.status, ozmOk) << name;
        ASSERT_EQ(r.header().nodeCount, 1);
        const ozm::RegExpNode& n = r.node(0);
        ASSERT_EQ(n.op, ozm::NodeScript) << name;
        EXPECT_EQ(n.w1, 1);
        EXPECT_EQ(n.w2, 0);
        ASSERT_GE(n.w4, 0);
        // Both bounds are fatal checks because w4 is used as an index into regexpScripts on the
        // next lines.
        ASSERT_LT(n.w4, ozm::RegExpScriptCount);
        EXPECT_STREQ(ozm::regexpScripts[n.w4].name, name);
        // The node repeats the range count of its table entry, so the two must stay equal when the
        // script data is regenerated or edited.
        EXPECT_EQ(n.w3, ozm::regexpScripts[n.w4].rangeCount);
    }
    Compiled negated("x\\P{Greek}y");
    ASSERT_EQ(negated.status, ozmOk);
    EXPECT_EQ(negated.node(1).op, ozm::NodeScript);
    // Negation is stored as -1 in w2, against 0 for the plain form above.
    EXPECT_EQ(negated.node(1).w2, -1);
    // A Char node holds its byte in w1. Finding 'y' at node 2 also shows that a script takes a
    // single node.
    EXPECT_EQ(negated.node(2).w1, 'y');
}

// One row of the Errors test: the status and the byte offset that a failing compilation must
// report.
struct ErrorCase {
    const char* pattern;
    const char* options;
    ozmStatus status;
    int32_t offset;
};

// Offsets count bytes of the pattern, and 0 is reported for a bad options string. Something left
// open is reported at the end, so "[abc" gives 4, the pattern's length. A bad repeat bound is
// reported at the number concerned: 2 for "a{70000}", 4 for the second bound of "a{2,99999}".
// 4294967300 is 2^32 + 4, which would pass as "a{4}" if the number were allowed to wrap in 32
// bits.
const ErrorCase kErrors[] = {
    {"ia", "ia", ozmErrRegExpOption, 0},
    {"a", "g\xC3", ozmErrRegExpOption, 0},
    {"(?#abc", "", ozmErrRegExpGroup, 6},
    {")", "", ozmErrRegExpGroup, 0},
    {"((a)", "", ozmErrRegExpGroup, 4},
    {"(?i", "", ozmErrRegExpGroup, 3},
    {"[\\Qab", "", ozmErrRegExpClass, 5},
    {"\\8", "", ozmErrRegExpBackref, 1},
    {"(a)\\2", "", ozmErrRegExpBackref, 4},
    {"\\x{41", "", ozmErrRegExpEscape, 3},
    {"\\x{123456789}", "", ozmErrRegExpEscape, 3},
    {"a\\", "", ozmErrRegExpEscape, 1},
    {"a\\c", "", ozmErrRegExpEscape, 1},
    {"*a", "", ozmErrRegExpQuantifier, 0},
    {"(*a)", "", ozmErrRegExpQuantifier, 1},
    {"a|*", "", ozmErrRegExpQuantifier, 2},
    {"(?i)*", "", ozmErrRegExpQuantifier, 4},
    {"a**", "", ozmErrRegExpQuantifier, 2},
    {"a+*", "", ozmErrRegExpQuantifier, 2},
    {"a??*", "", ozmErrRegExpQuantifier, 3},
    {"a{2}{3}", "", ozmErrRegExpQuantifier, 4},
    {"a{70000}", "", ozmErrRegExpQuantifier, 2},
    {"a{3,2}", "", ozmErrRegExpQuantifier, 2},
    {"a{2,99999}", "", ozmErrRegExpQuantifier, 4},
    {"a{4294967300}", "", ozmErrRegExpQuantifier, 2},
    // Property names.
    {"\\p{Lux}", "", ozmErrRegExpEscape, 5},
    {"\\p{Anything}", "", ozmErrRegExpEscape, 6},
    {"\\p{InBasicLatinX}", "", ozmErrRegExpEscape, 3},
    {"\\P{^Lu}", "", ozmErrRegExpEscape, 3},
    {"\\pX", "", ozmErrRegExpEscape, 2},
    {"\\p{latin}", "", ozmErrRegExpEscape, 3},
    {"\\p{Latin", "", ozmErrRegExpEscape, 3},
    {"\\p{Lu", "", ozmErrRegExpEscape, 5},
    {"[\\p{Foo}]", "", ozmErrRegExpEscape, 4},
    // Groups.
    {"(?<=a|bc)", "", ozmErrRegExpGroup, 8},
    {"(?<=a+)", "", ozmErrRegExpGroup, 6},
    {"(?<=(a)\\1)", "", ozmErrRegExpGroup, 9},
    {"(?(1)a|b|c)", "", ozmErrRegExpGroup, 10},
    {"(?(0)a)", "", ozmErrRegExpBackref, 4},
    {"(?()a)", "", ozmErrRegExpBackref, 4},
    {"(?(a)b)", "", ozmErrRegExpGroup, 3},
    {"(?(12a)b)", "", ozmErrRegExpGroup, 5},
    {"(?(?:a)b)", "", ozmErrRegExpGroup, 8},
    {"(?(1)*a)", "", ozmErrRegExpGroup, 7},
    {"(?<x>a)", "", ozmErrRegExpGroup, 3},
    {"(?P<n>a)", "", ozmErrRegExpGroup, 2},
    {"(?ia)", "", ozmErrRegExpGroup, 3},
    // Classes.
    {"[]", "", ozmErrRegExpClass, 2},
    {"[abc", "", ozmErrRegExpClass, 4},
    {"[z-a]", "", ozmErrRegExpClass, 3},
    {"[z-\\Qa\\E]", "", ozmErrRegExpClass, 5},
    {"[z-\\n]", "", ozmErrRegExpClass, 4},
    {"[z-\\x41]", "", ozmErrRegExpClass, 6},
    {"[z-\\101]", "", ozmErrRegExpClass, 6},
    {"[z-\\8]", "", ozmErrRegExpClass, 3},
    {"[z-\\A]", "", ozmErrRegExpClass, 3},
    {"[z--]", "", ozmErrRegExpClass, 3},
    {"[[:foo:]]", "", ozmErrRegExpClass, 1},
    {"[[::]]", "", ozmErrRegExpClass, 1},
    {"[:alpha:]", "", ozmErrRegExpClass, 1},
    {"[\\Q\\E]", "", ozmErrRegExpGroup, 5},
    {"[\\x{41]", "", ozmErrRegExpEscape, 6},
};

// Non-fatal checks, so one run reports every row that is wrong and not just the first.
TEST(RegExpCompile, Errors) {
    for (const ErrorCase& c : kErrors) {
        Compiled r(c.pattern, c.options);
        EXPECT_EQ(r.status, c.status) << c.pattern;
        EXPECT_EQ(r.errOffset, c.offset) << c.pattern;
    }
}

// The first error in text order wins, and the pre-pass's errors win over any later one.
TEST(RegExpCompile, FirstErrorWins) {
    // The pattern has two unclosed groups as well, but the options string is judged first.
    Compiled options("((", "q");
    EXPECT_EQ(options.status, ozmErrRegExpOption);
    Compiled prepass("a**(", "");
    EXPECT_EQ(prepass.status, ozmErrRegExpGroup);
    // The second star at offset 2 comes earlier in the text, yet the unclosed group wins, reported
    // at 4, the end of the pattern, because the pre-pass has seen the whole pattern before
    // quantifiers are judged.
    EXPECT_EQ(prepass.errOffset, 4);
    Compiled order("a**\\8", "");
    EXPECT_EQ(order.status, ozmErrRegExpQuantifier);
    // Both errors here belong to the main pass, so text order decides: the star at 2 comes before
    // the back reference at 4.
    EXPECT_EQ(order.errOffset, 2);
}

// Pins the limits from both sides: 999 nested or consecutive groups compile and one more fails, at
// the parenthesis that opens the group too many.
TEST(RegExpCompile, NestingAndGroupLimits) {
    std::string deep(999, '(');
    deep += std::string(999, ')');
    Compiled ok(deep.c_str());
    EXPECT_EQ(ok.status, ozmOk);
    std::string tooDeep(1000, '(');
    tooDeep += std::string(1000, ')');
    Compiled bad(tooDeep.c_str());
    EXPECT_EQ(bad.status, ozmErrRegExpGroup);
    EXPECT_EQ(bad.errOffset, 999);
    std::string many;
    for (int i = 0; i < 999; ++i) many += "(a)";
    Compiled groups(many.c_str());
    EXPECT_EQ(groups.status, ozmOk);
    // 999 captures and the whole match. The next group would need record number 1000, past the
    // last index.
    EXPECT_EQ(groups.header().recordCount, 1000);
    Compiled thousand((many + "(a)").c_str());
    EXPECT_EQ(thousand.status, ozmErrRegExpGroup);
    // Each "(a)" is 3 bytes long, so 2997 is where the thousandth group opens.
    EXPECT_EQ(thousand.errOffset, 999 * 3);
    std::string tooMany = many + "(a)(a)";
    Compiled prepass(tooMany.c_str());
    EXPECT_EQ(prepass.status, ozmErrRegExpGroup);
    // With 1001 groups the error moves on to the last one, at 3000, although the thousandth
    // already breaks the limit checked above. The pre-pass has a limit one higher and, running
    // first, reports its own error.
    EXPECT_EQ(prepass.errOffset, 1000 * 3);
}

TEST(RegExpObject, SizesAndChecks) {
    int32_t size = -1;
    EXPECT_EQ(ozmsRegExpGetSize("", &size), ozmOk);
    // The size follows from the pattern's length alone: 40032 bytes, then 20 for each pattern byte
    // and 20 more. That is 40032 + 20 for the empty pattern and 40032 + 80 = 40112 for "abc".
    EXPECT_EQ(size, 40052);
    EXPECT_EQ(ozmsRegExpGetSize("abc", &size), ozmOk);
    EXPECT_EQ(size, 40112);
    EXPECT_EQ(ozmsRegExpGetSize(nullptr, &size), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpGetSize("abc", nullptr), ozmErrNullPtr);

    Compiled r("abc");
    // An arbitrary marker: it must survive the calls refused for a null pointer as well as the
    // successful one further down.
    int32_t off = 77;
    EXPECT_EQ(ozmsRegExpInit(nullptr, "", r.state(), &off), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpInit("abc", "", nullptr, &off), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpInit("abc", "", r.state(), nullptr), ozmErrNullPtr);
    EXPECT_EQ(off, 77);
    // A null options string is the empty one; the offset is not written on success.
    EXPECT_EQ(ozmsRegExpInit("abc", nullptr, r.state(), &off), ozmOk);
    EXPECT_EQ(off, 77);
    EXPECT_EQ(r.header().options, 0u);

    EXPECT_EQ(ozmsRegExpSetFormat(2, r.state()), ozmErrBadArg);
    // A refused value leaves the stored one as it was; the match limit is held to the same rule
    // below.
    EXPECT_EQ(r.header().format, 1);
    EXPECT_EQ(ozmsRegExpSetFormat(0, nullptr), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpSetFormat(0, r.state()), ozmOk);
    EXPECT_EQ(r.header().format, 0);
    // Zero is a valid limit and is stored as given; only negative values are refused.
    EXPECT_EQ(ozmsRegExpSetMatchLimit(0, r.state()), ozmOk);
    EXPECT_EQ(r.header().matchLimit, 0);
    EXPECT_EQ(ozmsRegExpSetMatchLimit(-1, r.state()), ozmErrLength);
    EXPECT_EQ(ozmsRegExpSetMatchLimit(5, nullptr), ozmErrNullPtr);
    EXPECT_EQ(r.header().matchLimit, 0);
    // Compiling again resets both.
    EXPECT_EQ(ozmsRegExpInit("abc", "", r.state(), &off), ozmOk);
    EXPECT_EQ(r.header().format, 1);
    EXPECT_EQ(r.header().matchLimit, 10000);
    // The setters do not test the magic word.
    uint8_t zeros[64] = {};
    // A zeroed buffer has no magic word, yet the call succeeds. A caller therefore cannot take
    // ozmOk from a setter as proof that the block was compiled.
    EXPECT_EQ(ozmsRegExpSetMatchLimit(3, reinterpret_cast<ozmRegExpState*>(zeros)), ozmOk);
}

// Covers the variant that allocates its own block, counting allocations and releases through the
// core hooks to show that no path leaks.
TEST(RegExpObject, InitAlloc) {
    using namespace ozmtest;
    // Any non-null address will do: the pointer is never followed, it just must not look like a
    // result.
    ozmRegExpState* state = reinterpret_cast<ozmRegExpState*>(&state);
    int32_t off = -1;
    EXPECT_EQ(ozmsRegExpInitAlloc(nullptr, "", &state, &off), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpInitAlloc("a", "", nullptr, &off), ozmErrNullPtr);

    resetCoreCalls();
    ASSERT_EQ(ozmsRegExpInitAlloc("a(b)c", "g", &state, &off), ozmOk);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(ozm::regexpBlock(state)->header.recordCount, 2);
    ozmsRegExpFree(state);
    // Pattern block and tables are one allocation, so a single release frees the whole object.
    EXPECT_EQ(coreCalls().allocations, 1);
    EXPECT_EQ(coreCalls().releases, 1);

    // A failed compilation releases the block and leaves null.
    resetCoreCalls();
    EXPECT_EQ(ozmsRegExpInitAlloc("a{3,2}", "", &state, &off), ozmErrRegExpQuantifier);
    EXPECT_EQ(state, nullptr);
    EXPECT_EQ(off, 2);
    EXPECT_EQ(ozmsRegExpInitAlloc("abc", "", &state, nullptr), ozmErrNullPtr);
    EXPECT_EQ(state, nullptr);
    // Two failing calls since the reset: the bad quantifier and the null offset pointer. The
    // second counts too, so that pointer is noticed after the block has been allocated, and the
    // block still has to be given back.
    EXPECT_EQ(coreCalls().allocations, 2);
    EXPECT_EQ(coreCalls().releases, 2);
    {
        // The override lasts for this scope; the allocation after the closing brace has to succeed
        // again.
        CoreOverride failing;
        failing.failAllocations();
        // Set to a non-null value again, since the earlier failures left null and the check below
        // would otherwise prove nothing.
        state = reinterpret_cast<ozmRegExpState*>(&state);
        // A failed allocation has no status of its own here: it is reported as ozmErrNullPtr, like
        // a null argument.
        EXPECT_EQ(ozmsRegExpInitAlloc("abc", "", &state, &off), ozmErrNullPtr);
        EXPECT_EQ(state, nullptr);
    }
    // The multi-pattern table's release is the same function.
    ASSERT_EQ(ozmsRegExpInitAlloc("x", "", &state, &off), ozmOk);
    ozmsRegExpMultiFree(reinterpret_cast<ozmRegExpMultiState*>(state));
}

// A block is the same bytes on every target: header, nodes and pool, with the words a node does
// not use left as they were (zero here).
uint32_t blockHash(Compiled& r) {
    // 32-bit FNV-1a: start from the offset basis, then for each byte xor first and multiply by the
    // prime afterwards. The order is part of the hash, and the expected values depend on it.
    uint32_t h = 2166136261u;
    auto mix = [&](const uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    };
    mix(r.memory.data(), 32);
    // Bytes 32 to 40031 are skipped, as they belong to neither header, nodes nor pool. The rest is
    // hashed to the end of the block, including space the program did not fill, so two blocks
    // compare equal only if they started from the same fill.
    mix(r.memory.data() + 40032, r.memory.size() - 40032);
    return h;
}

// Pins whole blocks to fixed hashes. A change to the node layout, the numbering, the pool order or
// the defaults in the header shows up here even when the program text stays the same.
TEST(RegExpCompile, SameBlockOnEveryTarget) {
    struct Row {
        const char* pattern;
        const char* options;
        uint32_t hash;
    };
    const Row rows[] = {
        {"colou?r", "g", 0x8198f2f1u},
        {"[\\w\\.+-]+@[\\w\\.-]+\\.[\\w\\.-]+", "", 0x31daa89eu},
        {"(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)", "i", 0xb09bb37du},
        {"(?<=ab|cd)(x)\\1(?(1)y|z)(?>a*)[[:^alpha:]\\d\\x{100}-\\x{200}]", "ms", 0x4f304595u},
        {"\\p{Greek}+\\P{Lu}\\p{InBasicLatin}(?i:abc)", "", 0x2e071254u},
    };
    for (const Row& row : rows) {
        // The zero fill is required: bytes the compiler leaves alone go into the hash.
        Compiled r(row.pattern, row.options, 0x00);
        ASSERT_EQ(r.status, ozmOk) << row.pattern;
        EXPECT_EQ(blockHash(r), row.hash) << row.pattern << " hash " << std::hex << blockHash(r);
    }
}

// Patterns flush against an inaccessible page, compiled into a block that ends at one: any read
// past the terminating zero or write past the block faults.
void compileGuarded(const std::string& pattern, const char* options) {
    // The extra byte is the terminating zero, which is thus the last readable byte of the region.
    ozmtest::GuardedRegion text(pattern.size() + 1);
    char* p = text.atEnd<char>(pattern.size() + 1);
    memcpy(p, pattern.c_str(), pattern.size() + 1);
    int32_t size = 0;
    // A fatal check in this helper returns from the helper only; RandomPatterns asks
    // HasFatalFailure afterwards for that reason.
    ASSERT_EQ(ozmsRegExpGetSize(p, &size), ozmOk);
    ozmtest::GuardedRegion blockMem(static_cast<size_t>(size));
    // Placed so that the last byte of the size reported by ozmsRegExpGetSize is the last
    // accessible one. A size that is too small then faults at the first write beyond it.
    ozmRegExpState* state = reinterpret_cast<ozmRegExpState*>(blockMem.end() - size);
    int32_t off = -1;
    ozmStatus status = ozmsRegExpInit(p, options, state, &off);
    if (status != ozmOk) {
        // ozmErrRegExpOption is missing from the list because callers pass just "" or "x", which
        // are both valid.
        EXPECT_TRUE(status == ozmErrRegExpEscape || status == ozmErrRegExpClass || status == ozmErrRegExpBackref ||
                    status == ozmErrRegExpGroup || status == ozmErrRegExpQuantifier)
            << pattern << " " << status;
        EXPECT_GE(off, 0) << pattern;
        // Equality is allowed: an unclosed construct is reported at the end of the pattern.
        EXPECT_LE(off, static_cast<int32_t>(pattern.size())) << pattern;
        return;
    }
    const ozm::RegExpBlock* block = ozm::regexpBlock(state);
    int32_t count = block->header.nodeCount;
    // The reported size has room for one node per pattern byte and one more, so a larger count
    // would mean nodes outside the block.
    ASSERT_LE(count, static_cast<int32_t>(pattern.size()) + 1) << pattern;
    // Every group's body count leads to its NodeGroupEnd, with the same signed id.
    for (int32_t i = 0; i < count; ++i) {
        const ozm::RegExpNode& n = block->nodes[i];
        ASSERT_TRUE(ozm::isKnownNode(n.op)) << pattern << " node " << i;
        if (n.op == ozm::NodeClass) {
            ASSERT_GE(n.w2, 1);
            ASSERT_LT(i + n.w2, count) << pattern;
            // Class items are stored as the w2 nodes after the class and are not walked as
            // ordinary nodes. With "[a-]" at node 0, w2 is 2, i becomes 2 and the loop's increment
            // moves on to node 3.
            i += n.w2;
        } else if (ozm::isGroupOpening(n.op)) {
            // For "(a)" the opening is node 0 with one body node, so the end is node 2. The loop
            // does not jump there, so groups nested in the body are checked in their turn.
            int32_t end = i + n.w2 + 1;
            ASSERT_LT(end, count) << pattern << " node " << i;
            EXPECT_EQ(block->nodes[end].op, ozm::NodeGroupEnd) << pattern;
            EXPECT_EQ(block->nodes[end].w1, n.w1) << pattern;
        } else if (n.op == ozm::NodeString) {
            // The text must start after the last node and, with its length w2 added, end inside
            // the block. Long literals and many nodes compete for the same space.
            EXPECT_GE(n.w4, 40032 + 20 * count);
            EXPECT_LE(n.w4 + n.w2, size);
        }
    }
}

// Cuts each pattern after every byte, from the empty prefix to the full text, so that every
// construct is also seen ending in the middle: inside an escape, a class, a property name or a
// group header.
TEST(RegExpCompile, GuardedPrefixes) {
    const char* patterns[] = {
        "(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}",
        "[\\w\\.+-]+@[\\w\\.-]+\\.[\\w\\.-]+",
        "(?<=a\\x{41}[[:^alpha:]])\\p{Greek}\\P{^Lu}\\p{InCJKUnifiedIdeographs}(?(1)a|b)(?#c)\\Qab\\E+",
        "[a-\\Q\\E\\c\\x{12345678}\\777[.a.][=b=][:^punct:]]*?(?i-sm:x)(?x) a # c\n b",
        "\\1\\12\\123\\0\\08\\cX\\c",
    };
    for (const char* full : patterns)
        for (size_t len = 0; len <= strlen(full); ++len) compileGuarded(std::string(full, len), "");
}

// Fixed-seed random patterns over the syntax's own bytes: every one compiles or fails with a
// compile status and an offset inside the pattern, and none touches memory outside.
TEST(RegExpCompile, RandomPatterns) {
    const char alphabet[] = "()[]{}|*+?.^$\\-:=!<>#,^0123456789aAbBcCdDeEpPQxXsSwWzZiImMgG{}\xC3\xA9 \n";
    // The fixed seed makes a failure repeatable, but a change to the alphabet, the length range or
    // the order of the draws gives a different set of patterns.
    ozmtest::Rng rng(20261225u);
    for (int i = 0; i < 4000; ++i) {
        std::string pattern;
        int64_t len = rng.range(0, 24);
        // sizeof counts the terminating zero, so the last usable index is sizeof - 2. Drawing the
        // zero itself would end the pattern early for the compiler. The two bytes of \xC3\xA9 are
        // drawn separately, so broken UTF-8 sequences occur as well.
        for (int64_t k = 0; k < len; ++k) pattern += alphabet[rng.range(0, sizeof alphabet - 2)];
        compileGuarded(pattern, (i & 1) ? "x" : "");
        // Stops at the first pattern that breaks a fatal check, so its message is not buried under
        // thousands more.
        if (HasFatalFailure()) return;
    }
}

}  // namespace
