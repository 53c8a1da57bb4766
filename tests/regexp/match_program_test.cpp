// The matcher on hand-built programs: each case is the node program a pattern compiles to (the
// pattern is named in the case), so that the interpreter's and the driver's rules are checked on
// exact node words, independently of the compiler.
#include <gtest/gtest.h>

#include <string>

#include "match_program.h"
#include "match_support.h"

using namespace ozm;
using ozmtest::Program;

namespace {

const int32_t Inf = RegExpUnbounded;

std::string run(const Program& program, const std::string& subject, int32_t capacity = 64) {
    std::vector<uint8_t> block = program.block();
    return ozmtest::findText(reinterpret_cast<ozmRegExpState*>(block.data()), subject, capacity);
}

std::string as(int count, char c) { return std::string(static_cast<size_t>(count), c); }

}  // namespace

TEST(MatchProgram, ArgumentChecks) {
    std::vector<uint8_t> block = Program().chr('a').block();
    auto* state = reinterpret_cast<ozmRegExpState*>(block.data());
    const uint8_t text[] = "a";
    ozmRegExpFind find[2];
    int32_t n = 2;
    EXPECT_EQ(ozmsRegExpFind_8u(nullptr, 1, state, find, &n), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpFind_8u(text, 1, nullptr, find, &n), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpFind_8u(text, 1, state, nullptr, &n), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpFind_8u(text, 1, state, find, nullptr), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpFind_8u(text, -1, state, find, &n), ozmErrLength);
    n = 0;
    std::vector<uint8_t> zeroed(block.size(), 0);
    EXPECT_EQ(ozmsRegExpFind_8u(text, 1, reinterpret_cast<ozmRegExpState*>(zeroed.data()), find, &n), ozmErrSize);
    n = 1;
    EXPECT_EQ(ozmsRegExpFind_8u(text, 1, reinterpret_cast<ozmRegExpState*>(zeroed.data()), find, &n), ozmErrBadState);
    EXPECT_EQ(n, 1);
}

TEST(MatchProgram, ItemsGreedyAndLazy) {
    // a*?b: the lazy quick check tries the continuation only before a "b".
    EXPECT_EQ(run(Program().chr('a').lazy(0, Inf).chr('b'), "aaab"), "0: (0,4)");
    // b+?a?? on "cbbacc" and a??b*? on "ac"
    EXPECT_EQ(run(Program().chr('b').lazy(1, Inf).chr('a').lazy(0, 1), "cbbacc"), "0: (1,1)");
    EXPECT_EQ(run(Program().chr('a').lazy(0, 1).chr('b').lazy(0, Inf), "ac"), "0: (0,0)");
    // a*b*?ab on "aabbx": what a failed lazy path took is not counted.
    EXPECT_EQ(run(Program().chr('a').rep(0, Inf).chr('b').lazy(0, Inf).str("ab"), "aabbx"), "0: (0,3)");
    // .*a on "aéé": characters are given back whole.
    EXPECT_EQ(run(Program().type('.').rep(0, Inf).chr('a'), "a\xc3\xa9\xc3\xa9"), "0: (0,1)");
    // \d{2,3}? and \d{2,3}
    EXPECT_EQ(run(Program().type('d').lazy(2, 3), "12345"), "0: (0,2)");
    EXPECT_EQ(run(Program().type('d').rep(2, 3), "12345"), "0: (0,3)");
    // \C+ takes bytes; . takes a whole character even in byte format.
    EXPECT_EQ(run(Program().node(NodeAnyByte).rep(1, Inf), "\xc3\xa9z"), "0: (0,3)");
    EXPECT_EQ(run(Program().type('.').format(0), "\xc3\xa9"), "0: (0,2)");
    // a\x{c9}*?b|z on "aÉÉb"
    EXPECT_EQ(run(Program().chr('a').node(NodeCodePoint, 0xC9).lazy(0, Inf).chr('b').alt(0).chr('z'),
                  "a\xc3\x89\xc3\x89" "b"),
              "0: (0,6)");
    // [a-z]+ and a+ take everything whatever the limit; a{2}x fails at the end of the subject.
    EXPECT_EQ(run(Program().node(NodeClass, 0, 1).node(NodeRange, 'a', 'z').rep(1, Inf).limit(3), as(30, 'a')),
              "0: (0,30)");
    EXPECT_EQ(run(Program().chr('a').rep(1, Inf).limit(2), as(30, 'a')), "0: (0,30)");
    EXPECT_EQ(run(Program().chr('a').rep(2, 2).chr('x'), "aa"), "0:");
}

TEST(MatchProgram, Backreferences) {
    // (x)|a\1* on "ab": zero copies of the unset capture; (x)|a\1+ finds nothing.
    Program star = Program().records(2).open(NodeCapture, 1, 1).chr('x').close().alt(0).chr('a');
    EXPECT_EQ(run(Program(star).node(NodeBackref, 1).rep(0, Inf), "ab"), "0: (0,1) (-1,-1)");
    EXPECT_EQ(run(Program(star).node(NodeBackref, 1).rep(1, Inf), "ab"), "0:");
    EXPECT_EQ(run(Program(star).node(NodeBackref, 1).lazy(1, Inf), "ab"), "0:");
    // (a+)\1 with ignore case compares bytes case-insensitively.
    Program twice = Program().records(2).open(NodeCapture, 1, 1).chr('a').rep(1, Inf).close().node(NodeBackref, 1);
    EXPECT_EQ(run(Program(twice), "aaaa"), "0: (0,4) (0,2)");
    Program folded = Program().records(2).options(RegExpIgnoreCase).open(NodeCapture, 1, 1).chr('a').rep(1, Inf)
                         .close(RegExpIgnoreCase).node(NodeBackref, 1);
    EXPECT_EQ(run(folded, "aaAA"), "0: (0,4) (0,2)");
    // (a*)\1{3}: an empty capture repeated.
    EXPECT_EQ(run(Program().records(2).open(NodeCapture, 1, 1).chr('a').rep(0, Inf).close().node(NodeBackref, 1).rep(3, 3),
                  "b"),
              "0: (0,0) (0,0)");
}

TEST(MatchProgram, Assertions) {
    // $ before a final "\n" only; with multi-line before every "\n".
    EXPECT_EQ(run(Program().chr('a').assertion('$'), "a\n"), "0: (0,1)");
    EXPECT_EQ(run(Program().chr('a').assertion('$'), "a\nb"), "0:");
    EXPECT_EQ(run(Program().chr('a').assertion('$').options(RegExpMultiLine), "a\nb"), "0: (0,1)");
    // ^ with multi-line, never at the very end.
    EXPECT_EQ(run(Program().assertion('^').chr('b').options(RegExpMultiLine), "a\nb"), "0: (2,1)");
    EXPECT_EQ(run(Program().assertion('^').chr('b'), "a\nb"), "0:");
    EXPECT_EQ(run(Program().assertion('^').options(RegExpMultiLine | RegExpFindAll), "a\n"), "0: (0,0)");
    // \b+a and \b?a on " a"; find-all \b.
    EXPECT_EQ(run(Program().assertion('b').rep(1, Inf).chr('a'), " a"), "0: (1,1)");
    EXPECT_EQ(run(Program().assertion('b').rep(0, 1).chr('a'), " a"), "0: (1,1)");
    EXPECT_EQ(run(Program().assertion('b').options(RegExpFindAll), "ab"), "0: (0,0) (2,0)");
    EXPECT_EQ(run(Program().assertion('b').options(RegExpFindAll), " a"), "0: (1,0) (2,0)");
    // \A, \z, \Z
    EXPECT_EQ(run(Program().assertion('A').chr('b'), "ab"), "0:");
    EXPECT_EQ(run(Program().chr('b').assertion('z'), "b\n"), "0:");
    EXPECT_EQ(run(Program().chr('b').assertion('Z'), "b\n"), "0: (0,1)");
}

TEST(MatchProgram, Classes) {
    // [éx] holds the byte-valued item 0xE9: it matches the character é and a lone byte 0xE9.
    Program ex = Program().node(NodeClass, 0, 2).chr(0xE9).chr('x');
    EXPECT_EQ(run(ex, "\xc3\xa9"), "0: (0,2)");
    EXPECT_EQ(run(ex, "\xe9"), "0: (0,1)");
    // [^\p{L}] and [\p{L}] on a lone 0x89.
    EXPECT_EQ(run(Program().node(NodeClass, -1, 1).node(NodeCategory, CatL, 0), "\x89"), "0: (0,1)");
    EXPECT_EQ(run(Program().node(NodeClass, 0, 1).node(NodeCategory, CatL, 0), "\x89"), "0:");
    // [[:^alpha:]] is one negated name of two items: "1" only; [[:^space:]x] matches "a".
    Program notAlpha = Program().node(NodeClass, 0, 2).node(NodeRange, 'a', 'z', -1, 1).node(NodeRange, 'A', 'Z', -1, 1);
    EXPECT_EQ(run(notAlpha, "A"), "0:");
    EXPECT_EQ(run(notAlpha, "a"), "0:");
    EXPECT_EQ(run(notAlpha, "1"), "0: (0,1)");
    Program notSpace =
        Program().node(NodeClass, 0, 3).node(NodeRange, 9, 13, -1, 1).node(NodeChar, ' ', 0, -1, 1).chr('x');
    EXPECT_EQ(run(notSpace, "a"), "0: (0,1)");
    EXPECT_EQ(run(notSpace, " "), "0:");
    // [[:^word:]-]: the item of the name is \w, inverted.
    Program notWord = Program().node(NodeClass, 0, 2).node(NodeCharType, 'w', 0, -1, 1).chr('-');
    EXPECT_EQ(run(notWord, "-"), "0: (0,1)");
    EXPECT_EQ(run(notWord, "."), "0: (0,1)");
    EXPECT_EQ(run(notWord, "a"), "0:");
    // Two negated names side by side are two sets: [[:^digit:][:^alpha:]] matches everything.
    Program twoNames = Program().node(NodeClass, 0, 3).node(NodeRange, '0', '9', -1, 1).node(NodeRange, 'a', 'z', -1, 2)
                           .node(NodeRange, 'A', 'Z', -1, 2);
    EXPECT_EQ(run(twoNames, "5"), "0: (0,1)");
    // Ranges with ignore case, by byte and by code point.
    EXPECT_EQ(run(Program().node(NodeClass, 0, 1).node(NodeRange, 'a', 'c').rep(1, Inf).options(RegExpIgnoreCase), "AbCd"),
              "0: (0,3)");
    // [abBx]*?B(?i)c on "aBxbC": the failed path's (?i) does not carry over.
    EXPECT_EQ(run(Program().node(NodeClass, 0, 4).chr('a').chr('b').chr('B').chr('x').lazy(0, Inf).chr('B')
                      .node(NodeSetOptions, RegExpIgnoreCase).chr('c'),
                  "aBxbC"),
              "0:");
    // A class repeated over characters gives them back whole.
    EXPECT_EQ(run(Program().node(NodeClass, -1, 1).chr('x').rep(0, Inf).chr('a'), "a\xc3\xa9\xc3\xa9"), "0: (0,1)");
}

TEST(MatchProgram, Unicode) {
    // Case-insensitive \x{130} matches "i" (its lowercase) and consumes one byte.
    EXPECT_EQ(run(Program().node(NodeCodePoint, 0x130).options(RegExpIgnoreCase), "i"), "0: (0,1)");
    // \p{L}?? matches empty before "\n"; \X?? matches empty before an unassigned character.
    EXPECT_EQ(run(Program().node(NodeCategory, CatL, 0).lazy(0, 1), "\n"), "0: (0,0)");
    EXPECT_EQ(run(Program().node(NodeExtendedSeq).lazy(0, 1), "\xe0\xa0\x80"), "0: (0,0)");
    // \X takes a character and its marks: "a" + U+0300 is one sequence when the data says Mn.
    EXPECT_EQ(run(Program().node(NodeExtendedSeq), "ab"), "0: (0,1)");
    EXPECT_EQ(run(Program().node(NodeExtendedSeq), "\x80"), "0:");
}

TEST(MatchProgram, Groups) {
    // (a|ab)(c|bcd)(d*) on "abcd"
    Program p = Program().records(4)
                    .open(NodeCapture, 1, 1).chr('a').alt(1).str("ab").close()
                    .open(NodeCapture, 2, 2).chr('c').alt(2).str("bcd").close()
                    .open(NodeCapture, 3, 3).chr('d').rep(0, Inf).close();
    EXPECT_EQ(run(p, "abcd"), "0: (0,4) (0,1) (1,3) (4,0)");
    // (a*)* on "b": the empty iteration ends the loop.
    EXPECT_EQ(run(Program().records(2).open(NodeCapture, 1, 1).chr('a').rep(0, Inf).close().rep(0, Inf), "b"),
              "0: (0,0) (0,0)");
    // (a)|b on "b"
    EXPECT_EQ(run(Program().records(2).open(NodeCapture, 1, 1).chr('a').close().alt(0).chr('b'), "b"),
              "0: (0,1) (-1,-1)");
    // (?:ab)+ backtracks over whole iterations; (a)+ keeps the last iteration.
    EXPECT_EQ(run(Program().open(NodeGroup, 1).str("ab").close().rep(1, Inf).str("abc"), "ababababc"), "0: (0,9)");
    EXPECT_EQ(run(Program().records(2).open(NodeCapture, 1, 1).chr('a').close().rep(1, Inf), "aaa"), "0: (0,3) (2,1)");
    // (a|b)*?c: lazy iterations.
    EXPECT_EQ(run(Program().records(2).open(NodeCapture, 1, 1).chr('a').alt(1).chr('b').close().lazy(0, Inf).chr('c'),
                  "abbc"),
              "0: (0,4) (2,1)");
    // ((a)|b)+ on "ab": the inner capture keeps the value of the iteration that set it.
    EXPECT_EQ(run(Program().records(3).open(NodeCapture, 1, 1).open(NodeCapture, 2, 2).chr('a').close().alt(1).chr('b')
                      .close().rep(1, Inf),
                  "ab"),
              "0: (0,2) (1,1) (0,1)");
    // (?:a|ab){2}c: a later iteration failing sends the search back into an earlier one.
    EXPECT_EQ(run(Program().open(NodeGroup, 1).chr('a').alt(1).str("ab").close().rep(2, 2).chr('c'), "abac"), "0: (0,4)");
}

TEST(MatchProgram, OptionScoping) {
    // (?i:a)b on "Ab" and "AB"
    Program p = Program().open(NodeOptionGroup, 1, RegExpIgnoreCase).chr('a').close(0).chr('b');
    EXPECT_EQ(run(p, "Ab"), "0: (0,2)");
    EXPECT_EQ(run(p, "AB"), "0:");
    // (?i:A)??B|z on "b" and (?i:A)*?B|z on "ab"
    EXPECT_EQ(run(Program().open(NodeOptionGroup, 1, RegExpIgnoreCase).chr('A').close(0).lazy(0, 1).chr('B').alt(0).chr('z'),
                  "b"),
              "0:");
    EXPECT_EQ(run(Program().open(NodeOptionGroup, 1, RegExpIgnoreCase).chr('A').close(0).lazy(0, Inf).chr('B').alt(0).chr('z'),
                  "ab"),
              "0:");
    // (?:a(?i)b)+|z on "abAB": each iteration starts without the (?i) of the last one.
    EXPECT_EQ(run(Program().open(NodeGroup, 1).chr('a').node(NodeSetOptions, RegExpIgnoreCase).chr('b').close(0)
                      .rep(1, Inf).alt(0).chr('z'),
                  "abAB"),
              "0: (0,2)");
    // (?=b(?i)c|A)aB|z and (?>b(?i)c|A)B|z on "ab"
    EXPECT_EQ(run(Program().open(NodeLookahead, -1).chr('b').node(NodeSetOptions, RegExpIgnoreCase).chr('c')
                      .alt(-1, RegExpIgnoreCase).chr('A').close(0).str("aB").alt(0).chr('z'),
                  "ab"),
              "0:");
    EXPECT_EQ(run(Program().open(NodeAtomic, -1).chr('b').node(NodeSetOptions, RegExpIgnoreCase).chr('c')
                      .alt(-1, RegExpIgnoreCase).chr('A').close(0).chr('B').alt(0).chr('z'),
                  "ab"),
              "0:");
    // a(?i)b|c on "xAB": every start position begins with the initial options.
    EXPECT_EQ(run(Program().chr('a').node(NodeSetOptions, RegExpIgnoreCase).chr('b').alt(0, RegExpIgnoreCase).chr('c'),
                  "xAB"),
              "0:");
}

TEST(MatchProgram, Conditionals) {
    // (a)?(?(1)b|c)
    Program p = Program().records(2).open(NodeCapture, 1, 1).chr('a').close().rep(0, 1)
                    .open(NodeCondition, 2).node(NodeBackref, 1).chr('b').alt(2).chr('c').close();
    EXPECT_EQ(run(p, "ab"), "0: (0,2) (0,1)");
    EXPECT_EQ(run(p, "c"), "0: (0,1) (-1,-1)");
    // (a)?(?(1)b)+c on "c": the false condition takes an empty branch.
    EXPECT_EQ(run(Program().records(2).open(NodeCapture, 1, 1).chr('a').close().rep(0, 1)
                      .open(NodeCondition, 2).node(NodeBackref, 1).chr('b').close().rep(1, Inf).chr('c'),
                  "c"),
              "0: (0,1) (-1,-1)");
    // (?(2)a|b) with one group: the condition on a group the pattern lacks is false.
    EXPECT_EQ(run(Program().records(2).open(NodeCondition, 1).node(NodeBackref, 2).chr('a').alt(1).chr('b').close()
                      .open(NodeCapture, 2, 1).chr('x').close().rep(0, 1),
                  "ab"),
              "0: (1,1) (-1,-1)");
    // (?(?=x)xy|z)
    Program la = Program().open(NodeCondition, 1).open(NodeLookahead, -2).chr('x').close().str("xy").alt(1).chr('z').close();
    EXPECT_EQ(run(la, "xy"), "0: (0,2)");
    EXPECT_EQ(run(la, "xz"), "0: (1,1)");
}

TEST(MatchProgram, AtomicAndLookaround) {
    // (?>a*)ab never matches; (?>a*)*?b on "xb" finds "b" at 1.
    EXPECT_EQ(run(Program().open(NodeAtomic, -1).chr('a').rep(0, Inf).close().str("ab"), "aaab"), "0:");
    EXPECT_EQ(run(Program().open(NodeAtomic, -1).chr('a').rep(0, Inf).close().lazy(0, Inf).chr('b'), "xb"), "0: (1,1)");
    EXPECT_EQ(run(Program().open(NodeAtomic, -1).chr('a').alt(-1).str("ab").close().chr('c').rep(0, 1).chr('b'), "ab"),
              "0: (0,2)");
    // (?=(a))a keeps capture 1; (?!(a))b leaves it unset.
    EXPECT_EQ(run(Program().records(2).open(NodeLookahead, -1).open(NodeCapture, 2, 1).chr('a').close().close().chr('a'),
                  "a"),
              "0: (0,1) (0,1)");
    EXPECT_EQ(run(Program().records(2).open(NodeNegLookahead, -1).open(NodeCapture, 2, 1).chr('a').close().close().chr('b'),
                  "b"),
              "0: (0,1) (-1,-1)");
    // (?<=ab)x in "bx" and (?<!ab)x
    EXPECT_EQ(run(Program().node(NodeLookbehind, -1, 1, 2).str("ab").node(NodeGroupEnd, -1).chr('x'), "bx"), "0:");
    EXPECT_EQ(run(Program().node(NodeNegLookbehind, -1, 1, 2).str("ab").node(NodeGroupEnd, -1).chr('x'), "bx"),
              "0: (1,1)");
    // (?<=é)x steps back one character: "éx", "ééx" and "aéx" match; (?<!é)x none of them.
    Program behind = Program().node(NodeLookbehind, -1, 1, 1).str("\xc3\xa9").node(NodeGroupEnd, -1).chr('x');
    Program notBehind = Program().node(NodeNegLookbehind, -1, 1, 1).str("\xc3\xa9").node(NodeGroupEnd, -1).chr('x');
    for (const char* subject : {"\xc3\xa9x", "\xc3\xa9\xc3\xa9x", "a\xc3\xa9x"}) {
        std::string s(subject);
        std::string expected = "0: (" + std::to_string(s.size() - 1) + ",1)";
        EXPECT_EQ(run(behind, s), expected) << s;
        EXPECT_EQ(run(notBehind, s), "0:") << s;
    }
    // A look-behind body must end where the look-behind stands: (?<=a$)b never matches "ab".
    EXPECT_EQ(run(Program().node(NodeLookbehind, -1, 2, 1).chr('a').assertion('$').node(NodeGroupEnd, -1).chr('b'), "ab"),
              "0:");
}

TEST(MatchProgram, MatchLimit) {
    // (a)+ with limit 20 on 30 "a": a refused level is an error, not a shorter match.
    Program p = Program().records(2).open(NodeCapture, 1, 1).chr('a').close().rep(1, Inf);
    EXPECT_EQ(run(Program(p).limit(20), as(30, 'a')), "-188:");
    EXPECT_EQ(run(Program(p).limit(20).options(RegExpFindAll), as(30, 'a')), "-188:");
    EXPECT_EQ(run(p, as(30, 'a')), "0: (0,30) (29,1)");
    EXPECT_EQ(run(Program(p).limit(0), ""), "-188:");
    EXPECT_EQ(run(Program(p).limit(0), "a"), "-188:");
}

TEST(MatchProgram, StepBound) {
    // (a|a)*b on 40 "a" then "cb": exponential backtracking stops at the step bound.
    Program p = Program().records(2).open(NodeCapture, 1, 1).chr('a').alt(1).chr('a').close().rep(0, Inf).chr('b');
    EXPECT_EQ(run(p, as(40, 'a') + "cb"), "-188:");
    EXPECT_EQ(run(p, as(10, 'a') + "cb"), "0: (11,1) (-1,-1)");
}

TEST(MatchProgram, FindAll) {
    const uint32_t g = RegExpFindAll;
    // a* on "baaab"; a*? on "aa"; (?:ab)?? on "ab".
    EXPECT_EQ(run(Program().chr('a').rep(0, Inf).options(g), "baaab"), "0: (0,0) (1,3) (4,0) (5,0)");
    EXPECT_EQ(run(Program().chr('a').lazy(0, Inf).options(g), "aa"), "0: (0,0) (0,1) (1,0) (1,1) (2,0)");
    EXPECT_EQ(run(Program().open(NodeGroup, 1).str("ab").close().lazy(0, 1).options(g), "ab"), "0: (0,0) (1,0) (2,0)");
    // (x)(y) on "xyxy" with capacity 4: the group records only.
    Program xy = Program().records(3).options(g).open(NodeCapture, 1, 1).chr('x').close().open(NodeCapture, 2, 2).chr('y').close();
    EXPECT_EQ(run(xy, "xyxy", 4), "0: (0,1) (1,1) (2,1) (3,1)");
    EXPECT_EQ(run(xy, "xyxy", 1), "12: (0,1)");
    // .??\B on "aaa"; x*|b on "b".
    EXPECT_EQ(run(Program().type('.').lazy(0, 1).assertion('B').options(g), "aaa"), "0: (0,1) (1,0) (1,1) (2,0)");
    EXPECT_EQ(run(Program().chr('x').rep(0, Inf).alt(0).chr('b').options(g), "b"), "0: (0,0) (0,1) (1,0)");
    // In UTF-8 format the retry and the step span a whole character; in byte format one byte.
    Program x = Program().chr('x').rep(0, Inf).options(g);
    EXPECT_EQ(run(x, "\xc3\xa9"), "0: (0,0) (2,0)");
    EXPECT_EQ(run(Program(x).format(0), "\xc3\xa9"), "0: (0,0) (1,0) (2,0)");
    EXPECT_EQ(run(Program().type('.').lazy(0, 1).options(g), "\xc3\xa9"), "0: (0,0) (0,2) (2,0)");
    // The capacity bounds the records; an empty subject still has its empty match.
    EXPECT_EQ(run(Program().chr('a').options(g), "aaaa", 2), "0: (0,1) (1,1)");
    EXPECT_EQ(run(Program().chr('a').rep(0, Inf).options(g), ""), "0: (0,0)");
}

TEST(MatchProgram, Shortcuts) {
    // Tail literal: a subject without it has no match; (?=.*c)ab still sees the "c".
    EXPECT_EQ(run(Program().chr('a').rep(0, Inf).chr('b').tail(2), "aaa"), "0:");
    EXPECT_EQ(run(Program().open(NodeLookahead, -1).type('.').rep(0, Inf).chr('c').close().str("ab").tail(5), "abc"),
              "0: (0,2)");
    // (?=c{0,2}?a)c on "cca"
    EXPECT_EQ(run(Program().open(NodeLookahead, -1).chr('c').lazy(0, 2).chr('a').close().chr('c').tail(5), "cca"),
              "0: (0,1)");
    // A case-insensitive tail literal.
    EXPECT_EQ(run(Program().type('d').node(NodeChar, 'x', 0, RegExpIgnoreCase).tail(1).options(RegExpIgnoreCase), "1X2"),
              "0: (0,2)");
    // Leading literal: \xa9 inside "é" in UTF-8 format is no start position; in byte format it is.
    Program a9 = Program().chr(0xA9).kind(RegExpSearchLeadingLiteral).tail(0);
    EXPECT_EQ(run(a9, "\xc3\xa9"), "0:");
    EXPECT_EQ(run(Program(a9).format(0), "\xc3\xa9"), "0: (1,1)");
    EXPECT_EQ(run(Program().str("ab").chr('c').rep(0, Inf).kind(RegExpSearchLeadingLiteral).options(RegExpFindAll),
                  "xxabccyabz"),
              "0: (2,4) (7,2)");
    // Alternation of literals: earliest occurrence, the earlier literal on a tie.
    Program catDog = Program().str("cat").alt(0).str("dog").kind(RegExpSearchLiteralAlternation).tail(-2);
    EXPECT_EQ(run(catDog, "hotdog catalog"), "0: (3,3)");
    EXPECT_EQ(run(Program().str("ab").alt(0).str("abc").kind(RegExpSearchLiteralAlternation).tail(-2), "xabc"), "0: (1,2)");
    EXPECT_EQ(run(Program().chr(0xA9).alt(0).chr('z').kind(RegExpSearchLiteralAlternation).tail(-2), "\xc3\xa9z"),
              "0: (2,1)");
    EXPECT_EQ(run(Program(catDog).options(RegExpIgnoreCase), "DOG"), "0: (0,3)");
    // ^b with multi-line is anchored at line starts.
    EXPECT_EQ(run(Program().assertion('^').chr('b').options(RegExpMultiLine | RegExpFindAll), "b\nab\nb"),
              "0: (0,1) (5,1)");
}
