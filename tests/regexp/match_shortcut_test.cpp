// The start window passes over start positions whose first bytes rule out a match, and a program
// of one captured run and a tail of literals and back-references, as (\w+) \1, is matched by a
// loop of its own. Neither may change a result: the same searches with both and with the
// interpreter alone, on fixed-seed random patterns of the constructs they follow (and some they
// refuse), random subjects flush against a guard page, both formats, first match and find-all,
// and match limits small enough that the budget refuses levels in some of them.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <sstream>
#include <string>
#include <vector>

#include "guarded.h"
#include "ozmbq.h"
#include "regexp/match/driver.h"
#include "regexp/match/start_window.h"
#include "regexp/program.h"
#include "rng.h"

namespace {

struct Compiled {
    std::vector<uint8_t> block;
    ozmRegExpState* state() { return reinterpret_cast<ozmRegExpState*>(block.data()); }
};

bool compile(const std::string& pattern, const char* options, Compiled& out) {
    int32_t size = 0;
    if (ozmsRegExpGetSize(pattern.c_str(), &size) != ozmOk) return false;
    out.block.assign(static_cast<size_t>(size), 0);
    int32_t err = 0;
    return ozmsRegExpInit(pattern.c_str(), options, out.state(), &err) == ozmOk;
}

// The window the driver would use for the compiled pattern at its own match limit.
ozm::StartWindow windowOf(Compiled& c) {
    const ozm::RegExpBlock* block = ozm::regexpBlock(c.state());
    ozm::StartWindow w;
    ozm::startWindow(block->nodes, block->header.nodeCount, block, static_cast<int32_t>(block->header.options),
                     block->header.matchLimit, 100000000u, &w);
    return w;
}

std::string run(Compiled& c, const std::string& subject, bool window) {
    ozmtest::GuardedRegion region(subject.size() + 1);
    uint8_t* p = region.atEnd<uint8_t>(subject.size());
    if (!subject.empty()) memcpy(p, subject.data(), subject.size());
    std::vector<ozmRegExpFind> finds(64);
    int32_t n = static_cast<int32_t>(finds.size());
    const int32_t len = static_cast<int32_t>(subject.size());
    ozmStatus st = window ? ozm::regexpSearch(p, len, c.state(), finds.data(), &n, 0)
                          : ozm::regexpSearchReference(p, len, c.state(), finds.data(), &n, 0);
    std::ostringstream out;
    out << st << ":" << n;
    for (int32_t i = 0; st >= 0 && i < n; ++i)
        out << " (" << (finds[i].pMatch ? finds[i].pMatch - p : -1) << "," << finds[i].matchLen << ")";
    return out.str();
}

TEST(MatchWindow, FollowsBoundedPatternsOnly) {
    struct Case {
        const char* pattern;
        const char* options;
        int32_t width;  // 0: no window
        int32_t minLen;
    } cases[] = {
        {"(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)", "g", 7, 7},
        {"\\d{2}-\\d\\d", "", 5, 5},
        {"ab|c\\w{1,20}", "", 2, 2},
        {"(a)(?:bc)?d", "", 2, 2},
        {"x?", "", 0, 0},           // can be empty
        {"\\d+\\.", "", 0, 0},      // unbounded
        {"(a)\\1", "", 0, 0},       // back-reference
        {"ab", "i", 0, 0},          // ignore case
        {"a(?=b)c", "", 0, 0},      // look-ahead
        {"[a\\x{e9}]b", "", 0, 0},  // a class member beyond ASCII
        {"\\Wb", "", 0, 0},         // a type that matches longer characters
        {"(?:a?){40}b", "", 0, 0},  // too many ways to bound
    };
    for (const Case& c : cases) {
        Compiled compiled;
        ASSERT_TRUE(compile(c.pattern, c.options, compiled)) << c.pattern;
        ozm::StartWindow w = windowOf(compiled);
        EXPECT_EQ(w.width, c.width) << c.pattern;
        if (c.width > 0) {
            EXPECT_EQ(w.minLen, c.minLen) << c.pattern;
        }
    }
    // The dotted quad: digits or dots at each of its first seven offsets, a digit first.
    Compiled ipv4;
    ASSERT_TRUE(compile(cases[0].pattern, "", ipv4));
    ozm::StartWindow w = windowOf(ipv4);
    EXPECT_EQ(w.mask[static_cast<uint8_t>('7')], 0x7F);
    EXPECT_EQ(w.mask[static_cast<uint8_t>('.')], 0x7E);
    EXPECT_EQ(w.mask[static_cast<uint8_t>('-')], 0);
    // A match limit too small for the attempt's levels: no window, so refusals stay as they are.
    ASSERT_EQ(ozmsRegExpSetMatchLimit(20, ipv4.state()), ozmOk);
    EXPECT_EQ(windowOf(ipv4).width, 0);
}

// Patterns of single-byte items, strings, bounded repetitions, groups with captures and
// alternatives and assertions, with now and then a construct the window refuses.
class Generator {
public:
    explicit Generator(ozmtest::Rng& rng) : rng_(rng) {}
    std::string sequence(int depth) {
        std::string s;
        int items = static_cast<int>(rng_.range(1, 4));
        for (int i = 0; i < items; ++i) s += quantified(depth);
        if (rng_.range(0, 3) == 0) s += "|" + sequence(depth + 1);
        return s;
    }

private:
    std::string quantified(int depth) {
        std::string a = atom(depth);
        if (a == "^" || a == "$" || a == "\\b" || rng_.range(0, 2) != 0) return a;
        static const char* q[] = {"?", "{2}", "{1,3}", "{0,2}", "??", "{1,3}?", "{3}", "*", "+"};
        return a + q[rng_.range(0, 8)];
    }
    std::string atom(int depth) {
        switch (rng_.range(0, depth < 3 ? 13 : 9)) {
        case 0: case 1: return std::string(1, "125.a"[rng_.range(0, 4)]);
        case 2: return rng_.range(0, 1) ? "25" : "a1";
        case 3: {
            static const char* classes[] = {"[0-5]", "[01]", "[a-c1]", "[.2]", "[^a]"};
            return classes[rng_.range(0, 4)];
        }
        case 4: {
            static const char* types[] = {"\\d", "\\w", "\\s", ".", "\\D"};
            return types[rng_.range(0, 4)];
        }
        case 5: {
            static const char* anchors[] = {"^", "$", "\\b"};
            return anchors[rng_.range(0, 2)];
        }
        case 6: return "\\.";
        case 7: return rng_.range(0, 5) == 0 ? "(?i)a" : "2";
        case 8: return rng_.range(0, 5) == 0 ? "(?=1)" : "1";
        case 9: return " ";
        case 10: case 11: return "(?:" + sequence(depth + 1) + ")";
        default: return "(" + sequence(depth + 1) + ")";
        }
    }
    ozmtest::Rng& rng_;
};

TEST(MatchWindow, ResultsStayTheSame) {
    ozmtest::Rng rng(7031);
    Generator generator(rng);
    static const char* const units[] = {"1", "2", "5", ".", "a", " ", "\n", "\xc3\xa9", "0"};
    static const int32_t limits[] = {1, 2, 3, 5, 8, 13, 20, 40, 80};
    int windowed = 0;
    int refused = 0;
    int failures = 0;
    for (int round = 0; round < 12000 && failures < 10; ++round) {
        std::string pattern = generator.sequence(0);
        const bool all = (round & 1) != 0;
        Compiled c;
        if (!compile(pattern, all ? "g" : "", c)) continue;
        const int32_t limit = rng.range(0, 1) != 0 ? 10000 : limits[rng.range(0, 8)];
        ASSERT_EQ(ozmsRegExpSetMatchLimit(limit, c.state()), ozmOk);
        ASSERT_EQ(ozmsRegExpSetFormat(static_cast<ozmRegExpFormat>(round >> 1 & 1), c.state()), ozmOk);
        if (windowOf(c).width > 0) ++windowed;
        for (int s = 0; s < 4; ++s) {
            std::string subject;
            int len = static_cast<int>(rng.range(0, 24));
            for (int k = 0; k < len; ++k) subject += units[rng.range(0, 8)];
            std::string with = run(c, subject, true);
            std::string without = run(c, subject, false);
            if (with.compare(0, 5, "-188:") == 0) ++refused;
            if (with != without && ++failures <= 10)
                ADD_FAILURE() << "/" << pattern << "/" << (all ? "g" : "") << " limit " << limit << " format "
                              << (round >> 1 & 1) << " on \"" << subject << "\"\n  with window:    " << with
                              << "\n  without window: " << without;
        }
    }
    EXPECT_EQ(failures, 0);
    printf("[ window   ] %d patterns with a window, %d searches refused by the budget\n", windowed, refused);
    // The comparison means something only if many searches used a window, and some were refused.
    EXPECT_GT(windowed, 1000);
    EXPECT_GT(refused, 100);
}

// Captured runs with tails, and near misses of that form.
std::string capturedRun(ozmtest::Rng& rng) {
    static const char* types[] = {"\\w", "\\d", "\\s", ".", "\\W", "\\S", "[ab]", "a"};
    static const char* counts[] = {"+", "{2,}", "{1,3}", "*", "+?", "{2}"};
    std::string p = std::string("(") + types[rng.range(0, 7)] + counts[rng.range(0, 5)] + ")";
    static const char* tails[] = {" ", "\\1", "ab", "1", "\\1", "a*", "(b)"};
    int n = static_cast<int>(rng.range(0, 3));
    for (int i = 0; i < n; ++i) p += tails[rng.range(0, 6)];
    if (rng.range(0, 9) == 0) p += "|x";
    return p;
}

TEST(MatchCaptureRun, ResultsStayTheSame) {
    ozmtest::Rng rng(9127);
    static const char* const units[] = {"a", "b", " ", "1", "ab", "\xc3\xa9", "\n", "a a", "ab ab"};
    static const int32_t limits[] = {1, 4, 10, 14, 16, 20, 10000};
    int failures = 0;
    int matched = 0;
    for (int round = 0; round < 4000 && failures < 10; ++round) {
        std::string pattern = capturedRun(rng);
        const bool all = (round & 1) != 0;
        Compiled c;
        ASSERT_TRUE(compile(pattern, all ? "g" : "", c)) << pattern;
        const int32_t limit = limits[rng.range(0, 6)];
        ASSERT_EQ(ozmsRegExpSetMatchLimit(limit, c.state()), ozmOk);
        ASSERT_EQ(ozmsRegExpSetFormat(static_cast<ozmRegExpFormat>(round >> 1 & 1), c.state()), ozmOk);
        std::string subject;
        int len = static_cast<int>(rng.range(0, 12));
        for (int k = 0; k < len; ++k) subject += units[rng.range(0, 8)];
        std::string with = run(c, subject, true);
        std::string without = run(c, subject, false);
        if (with.compare(0, 2, "0:") == 0 && with != "0:0") ++matched;
        if (with != without && ++failures <= 10)
            ADD_FAILURE() << "/" << pattern << "/" << (all ? "g" : "") << " limit " << limit << " on \"" << subject
                          << "\"\n  fast:        " << with << "\n  interpreter: " << without;
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(matched, 1000);
}

}  // namespace

// A run so long that the interpreter's attempt reaches the step bound (about four steps a byte):
// the loop leaves such runs to the interpreter, so the search still stops there.
TEST(MatchCaptureRun, LongRunStillReachesTheStepBound) {
    Compiled c;
    ASSERT_TRUE(compile("(\\w+) \\1", "", c));
    const std::string subject(26u << 20, 'a');
    std::vector<ozmRegExpFind> finds(4);
    int32_t n = 4;
    EXPECT_EQ(ozmsRegExpFind_8u(reinterpret_cast<const uint8_t*>(subject.data()), static_cast<int32_t>(subject.size()),
                                c.state(), finds.data(), &n),
              ozmErrMatchLimit);
    EXPECT_EQ(n, 0);
}
