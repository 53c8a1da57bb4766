// Regular-expression replacement: format parsing item by item, replacement results with exact
// consumed and written counts for every way the capacity rule can stop, references to records
// that were not delivered, refused searches, and a capacity sweep against a model of the rule
// built from the delivered records. Subjects and destinations sit against guard pages.
#include <gtest/gtest.h>

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "guarded.h"
#include "ozmbq.h"
#include "regexp_fixtures.h"
#include "test_core.h"

namespace {

using ozmtest::CompiledPattern;
using ozmtest::GuardedRegion;
using ozmtest::ParsedFormat;

// The documented layout of a replacement state, for reading the parsed items back.
struct Item {
    int32_t kind;
    int32_t value;
    const char* text;
};
struct Header {
    int32_t reserved;
    int32_t itemCount;
    const Item* items;
};
constexpr int32_t kText = 0x10000001;
constexpr int32_t kGroup = 0x10000002;

const Header& header(ParsedFormat& f) { return *reinterpret_cast<const Header*>(f.state()); }

// An item as text: "T:abc" for text, "G:12" for a group reference.
std::string describe(const Item& item) {
    if (item.kind == kText) return "T:" + std::string(item.text, static_cast<size_t>(item.value));
    if (item.kind == kGroup) return "G:" + std::to_string(item.value);
    return "?";
}

}  // namespace

TEST(ReplaceFormat, SizeOfTheState) {
    const int32_t word = sizeof(void*) == 8 ? 16 : 12;  // header and item sizes of the target
    int32_t size = -1;
    EXPECT_EQ(ozmsRegExpReplaceGetSize(nullptr, &size), ozmOk);
    EXPECT_EQ(size, word);
    EXPECT_EQ(ozmsRegExpReplaceGetSize("", &size), ozmOk);
    EXPECT_EQ(size, word);
    EXPECT_EQ(ozmsRegExpReplaceGetSize("x$1y", &size), ozmOk);
    EXPECT_EQ(size, word + 4 * word);
    EXPECT_EQ(ozmsRegExpReplaceGetSize("abc", nullptr), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpReplaceInit("abc", nullptr), ozmErrNullPtr);
}

// The longest format whose size fits a signed 32-bit count is accepted; one byte more is
// ozmErrLength from both calls, before anything is written.
TEST(ReplaceFormat, TooLongForItsSize) {
    const size_t word = sizeof(void*) == 8 ? 16 : 12;
    const size_t longest = (INT32_MAX - word) / word;
    if (sizeof(void*) == 4) GTEST_SKIP() << "a " << longest << "-byte format is too large to build in a 32-bit test";
    std::string text(longest + 1, 'a');
    int32_t size = 77;
    EXPECT_EQ(ozmsRegExpReplaceGetSize(text.c_str(), &size), ozmErrLength);
    EXPECT_EQ(size, 77);
    uint64_t state[4] = {1, 2, 3, 4};
    EXPECT_EQ(ozmsRegExpReplaceInit(text.c_str(), reinterpret_cast<ozmRegExpReplaceState*>(state)), ozmErrLength);
    EXPECT_EQ(state[1], 2u);
    text.pop_back();
    EXPECT_EQ(ozmsRegExpReplaceGetSize(text.c_str(), &size), ozmOk);
    EXPECT_EQ(size, static_cast<int32_t>(word + word * longest));
}

TEST(ReplaceFormat, ParsesIntoItems) {
    struct Case {
        const char* format;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"x$1y", {"T:x", "G:1", "T:y"}},
        {"$&$&", {"G:0", "G:0"}},
        {"$12", {"G:12"}},
        {"$007", {"G:7"}},
        {"$1$2", {"G:1", "G:2"}},
        {"$1a", {"G:1", "T:a"}},
        {"\\$1", {"T:$1"}},              // the escaped byte opens a run: "$1" as text
        {"\\\\", {"T:\\"}},              // two backslashes: one
        {"ab\\", {"T:ab"}},              // a final backslash is dropped
        {"a\\$&b", {"T:a", "T:$&b"}},
        {"\\\\$1", {"T:\\", "G:1"}},     // the escaped backslash does not escape the '$'
        {"\\n", {"T:n"}},                // no escape letters: the byte itself
        {"plain text", {"T:plain text"}},
        {"", {}},
        {"$99999999999", {"G:2147483647"}},  // past every group: saturates, refers to none
    };
    for (const Case& c : cases) {
        ParsedFormat f(c.format);
        ASSERT_EQ(f.status(), ozmOk) << c.format;
        const Header& h = header(f);
        std::vector<std::string> got;
        for (int32_t i = 0; i < h.itemCount; ++i) got.push_back(describe(h.items[i]));
        EXPECT_EQ(got, c.items) << c.format;
        // Items follow the header directly, and text items point into the caller's format.
        EXPECT_EQ(reinterpret_cast<const void*>(h.items), reinterpret_cast<const void*>(&h + 1)) << c.format;
        for (int32_t i = 0; i < h.itemCount; ++i) {
            if (h.items[i].kind != kText) continue;
            EXPECT_GE(h.items[i].text, f.format()) << c.format;
            EXPECT_LE(h.items[i].text + h.items[i].value, f.format() + strlen(f.format())) << c.format;
        }
    }
    ParsedFormat none(nullptr);
    EXPECT_EQ(none.status(), ozmOk);
    EXPECT_EQ(header(none).itemCount, 0);
    EXPECT_EQ(header(none).items, nullptr);
}

// The format is read up to its terminator and not a byte further, whatever it ends with.
TEST(ReplaceFormat, ReadsNothingPastTheTerminator) {
    for (const char* format : {"", "a", "$", "$1", "$12", "\\", "a\\", "$&", "x$", "$0"}) {
        const size_t len = strlen(format);
        GuardedRegion text(len + 1);
        char* at = text.atEnd<char>(len + 1);
        memcpy(at, format, len + 1);
        int32_t size = 0;
        ASSERT_EQ(ozmsRegExpReplaceGetSize(at, &size), ozmOk) << format;
        std::vector<uint64_t> state(static_cast<size_t>(size) / 8 + 1);
        const ozmStatus status = ozmsRegExpReplaceInit(at, reinterpret_cast<ozmRegExpReplaceState*>(state.data()));
        EXPECT_TRUE(status == ozmOk || status == ozmErrRegExpBackref) << format;
    }
}

TEST(ReplaceFormat, BadDollar) {
    for (const char* format : {"$0", "$00", "$", "a$", "a$b", "$$", "x$-1", "$ 1"}) {
        ParsedFormat f(format);
        EXPECT_EQ(f.status(), ozmErrRegExpBackref) << format;
    }
}

namespace {

struct Outcome {
    ozmStatus status;
    std::string output;
    int32_t consumed;
    int32_t written;
};

// One replacement with the subject and the destination flush against guard pages: the subject
// ends at the end guard, and the destination of exactly `capacity` bytes too.
Outcome replace(const char* pattern, const char* options, const char* format, const std::string& subject,
                int32_t capacity, int32_t records = 64, const char* setup = nullptr) {
    CompiledPattern p(pattern, options);
    if (!p.ok()) return {ozmErrBadState, "", -1, -1};
    if (setup != nullptr && strcmp(setup, "limit20") == 0) {
        EXPECT_EQ(ozmsRegExpSetMatchLimit(20, p.get()), ozmOk);
    }
    ParsedFormat f(format);
    EXPECT_EQ(f.status(), ozmOk) << format;
    GuardedRegion src(subject.size()), dst(static_cast<size_t>(capacity));
    uint8_t* s = src.atEnd<uint8_t>(subject.size());
    memcpy(s, subject.data(), subject.size());
    dst.fill(0xA5);
    uint8_t* d = dst.atEnd<uint8_t>(static_cast<size_t>(capacity));
    std::vector<ozmRegExpFind> found(static_cast<size_t>(std::max(records, 1)));
    int32_t srcLen = static_cast<int32_t>(subject.size());
    int32_t dstLen = capacity;
    int32_t numFind = records;
    Outcome out;
    out.status = ozmsRegExpReplace_8u(s, &srcLen, d, &dstLen, found.data(), &numFind, p.get(), f.state());
    out.consumed = srcLen;
    out.written = dstLen;
    if (dstLen >= 0 && dstLen <= capacity) {
        out.output.assign(reinterpret_cast<const char*>(d), static_cast<size_t>(dstLen));
        // Nothing past the reported output is written.
        for (int32_t i = dstLen; i < capacity; ++i)
            if (d[i] != 0xA5) ADD_FAILURE() << pattern << " on \"" << subject << "\": byte " << i << " written";
    }
    return out;
}

}  // namespace

TEST(Replace, Results) {
    struct Case {
        const char* pattern;
        const char* options;
        const char* format;
        const char* subject;
        int32_t capacity;
        const char* output;
        int32_t consumed;
        int32_t written;
    };
    const Case cases[] = {
        {"(b)", "", "x$1y", "abc", 6, "axbyc", 3, 5},
        {"(b)", "", "x$1y", "abc", 64, "axbyc", 3, 5},
        {"b", "", "$&$&", "abc", 16, "abbc", 3, 4},
        {"b", "", "\\$1", "abc", 16, "a$1c", 3, 4},
        {"b", "", "\\\\", "abc", 16, "a\\c", 3, 3},
        {"(a)|(b)", "", "X$2Y", "za", 16, "zXY", 2, 3},      // group 2 takes no part
        {"(a)", "", "<$5>", "za", 16, "z<>", 2, 3},           // no group 5 at all
        {"b", "g", "X", "abcb", 16, "aXcX", 4, 4},
        {"b", "", "X", "abcb", 16, "aXcb", 4, 4},             // without g only the first
        {"b", "", "", "abc", 16, "ac", 3, 2},
        {"b", "g", "", "bbb", 16, "", 3, 0},                  // every byte deleted
        {"a*", "g", "<$&>", "baaab", 32, "<>b<aaa><>b<>", 5, 13},
        {"x*", "g", "-", "\xc3\xa9", 16, "-\xc3\xa9-", 2, 4},  // UTF-8: never between the bytes of é
        {"x*", "g", "-", "\xff\xc3\xa9\xc3", 16, "-\xff-\xc3\xa9-\xc3-", 4, 8},  // invalid bytes step by one
        {"^", "gm", "> ", "a\nb", 16, "> a\n> b", 3, 7},
        {"(\\w+)@(\\w+)", "g", "$2 at $1", "mail ann@host, bob@box.", 64, "mail host at ann, box at bob.", 23, 29},
        // No match: the subject is copied as far as the capacity goes, all of it usable.
        {"q", "", "X", "abc", 16, "abc", 3, 3},
        {"q", "", "X", "abc", 2, "ab", 2, 2},
        {"q", "g", "X", "abc", 3, "abc", 3, 3},
        // The capacity rule: one byte stays free, and each row of the table of stopping points.
        {"b", "", "X", "abc", 3, "aX", 2, 2},                 // text after the last match
        {"b", "", "X", "abc", 4, "aXc", 3, 3},
        {"c", "", "X", "abc", 2, "", 0, 0},                   // text before the first match
        {"c", "", "X", "abc", 3, "ab", 2, 2},                 // an item: through the text before
        {"b", "g", "XY", "abcb", 5, "aXYc", 3, 4},            // an item of the second match
        {"b", "g", "X", "abxxb", 4, "aX", 2, 2},              // text between two matches
        {"b", "g", "X", "abxxb", 5, "aXxx", 4, 4},            // then the second match's item
        {"b", "g", "X", "abxxb", 6, "aXxxX", 5, 5},
        {"(b)", "", "[$1$1]", "abc", 5, "a", 1, 1},           // the whole replacement or none
        {"$", "", "END", "ab", 5, "ab", 2, 2},                // an empty match at the very end
        {"$", "", "END", "ab", 6, "abEND", 2, 5},
    };
    for (const Case& c : cases) {
        const Outcome got = replace(c.pattern, c.options, c.format, c.subject, c.capacity);
        SCOPED_TRACE(std::string(c.pattern) + " /" + c.options + " \"" + c.format + "\" on \"" + c.subject +
                     "\" capacity " + std::to_string(c.capacity));
        EXPECT_EQ(got.status, ozmOk);
        EXPECT_EQ(got.output, c.output);
        EXPECT_EQ(got.consumed, c.consumed);
        EXPECT_EQ(got.written, c.written);
    }
}

// A replacement asks for the kernel level once for its search and every piece it copies, long
// or short, matched or not; a refused call asks nothing.
TEST(Replace, AsksForTheLevelOncePerCall) {
    const int32_t wide = OZM_WIDE ? 1 : 0;
    const std::string subject = std::string(200, 'x') + "b" + std::string(300, 'y') + "b" + std::string(100, 'z');
    ozmtest::ParsedFormat format("[$&]");
    ASSERT_EQ(format.status(), ozmOk);
    struct Case {
        const char* pattern;
        const char* options;
    };
    for (const Case& c : {Case{"b", "g"}, Case{"b", ""}, Case{"q", ""}}) {
        ozmtest::CompiledPattern pattern(c.pattern, c.options);
        ASSERT_TRUE(pattern.ok());
        std::vector<uint8_t> dst(1000);
        std::vector<ozmRegExpFind> finds(8);
        int32_t srcLen = static_cast<int32_t>(subject.size()), dstLen = 1000, numFind = 8;
        ozmtest::resetCoreCalls();
        ASSERT_GE(ozmsRegExpReplace_8u(reinterpret_cast<const uint8_t*>(subject.data()), &srcLen, dst.data(), &dstLen,
                                       finds.data(), &numFind, pattern.get(), format.state()),
                  ozmOk);
        EXPECT_EQ(srcLen, static_cast<int32_t>(subject.size())) << c.pattern << c.options;
        EXPECT_EQ(ozmtest::coreCalls().levelQueries, wide) << c.pattern << c.options;
    }
    int32_t srcLen = 0, dstLen = 10, numFind = 1;
    uint8_t dst[10];
    ozmRegExpFind find;
    ozmtest::CompiledPattern pattern("b", "");
    ozmtest::resetCoreCalls();
    EXPECT_EQ(ozmsRegExpReplace_8u(reinterpret_cast<const uint8_t*>("b"), &srcLen, dst, &dstLen, &find, &numFind,
                                   pattern.get(), format.state()),
              ozmErrSize);
    EXPECT_EQ(ozmtest::coreCalls().levelQueries, 0);
}

TEST(Replace, NullFormatDeletes) {
    const Outcome got = replace("b", "", nullptr, "abc", 8);
    EXPECT_EQ(got.status, ozmOk);
    EXPECT_EQ(got.output, "ac");
    EXPECT_EQ(got.written, 2);
    EXPECT_EQ(got.consumed, 3);
}

// References to records the driver did not deliver contribute nothing, and the driver's
// truncation warning comes back.
TEST(Replace, RecordsNotDelivered) {
    // Single match, room for one record only: $1 and $2 were not delivered.
    Outcome got = replace("(a)(b)", "", "[$2$1$&]", "xaby", 16, 1);
    EXPECT_EQ(got.status, ozmWrnFindTruncated);
    EXPECT_EQ(got.output, "x[ab]y");
    got = replace("(a)(b)", "", "[$2$1$&]", "xaby", 16, 2);
    EXPECT_EQ(got.status, ozmWrnFindTruncated);
    EXPECT_EQ(got.output, "x[aab]y");
    got = replace("(a)(b)", "", "[$2$1$&]", "xaby", 16, 3);
    EXPECT_EQ(got.status, ozmOk);
    EXPECT_EQ(got.output, "x[baab]y");
    // Find-all with room for three records of two per match: the second match has only its
    // record 0, and the third is not found; the rest of the subject is copied.
    got = replace("(a)", "g", "[$1]", "aaa", 16, 3);
    EXPECT_EQ(got.status, ozmOk);
    EXPECT_EQ(got.output, "[a][]a");
    EXPECT_EQ(got.consumed, 3);
    // Room for less than one match: the warning, and what was delivered.
    got = replace("(a)", "g", "[$1]", "aaa", 16, 1);
    EXPECT_EQ(got.status, ozmWrnFindTruncated);
    EXPECT_EQ(got.output, "[]aa");
}

TEST(Replace, ArgumentChecks) {
    CompiledPattern p("b", "");
    ASSERT_TRUE(p.ok());
    ParsedFormat f("X");
    const uint8_t src[] = "abc";
    uint8_t dst[8];
    ozmRegExpFind found[4];
    int32_t srcLen = 3, dstLen = 8, numFind = 4;
    ozmRegExpState* s = p.get();
    ozmRegExpReplaceState* r = f.state();
    EXPECT_EQ(ozmsRegExpReplace_8u(nullptr, &srcLen, dst, &dstLen, found, &numFind, s, r), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpReplace_8u(src, nullptr, dst, &dstLen, found, &numFind, s, r), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpReplace_8u(src, &srcLen, dst, &dstLen, found, &numFind, nullptr, r), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpReplace_8u(src, &srcLen, nullptr, &dstLen, found, &numFind, s, r), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpReplace_8u(src, &srcLen, dst, &dstLen, found, &numFind, s, nullptr), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpReplace_8u(src, &srcLen, dst, nullptr, found, &numFind, s, r), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpReplace_8u(src, &srcLen, dst, &dstLen, found, nullptr, s, r), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpReplace_8u(src, &srcLen, dst, &dstLen, nullptr, &numFind, s, r), ozmErrNullPtr);
    // Null pointers before sizes, the subject length before the capacity.
    srcLen = 0;
    EXPECT_EQ(ozmsRegExpReplace_8u(src, &srcLen, dst, &dstLen, nullptr, &numFind, s, r), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpReplace_8u(src, &srcLen, dst, &dstLen, found, &numFind, s, r), ozmErrSize);
    srcLen = 3;
    dstLen = 0;
    EXPECT_EQ(ozmsRegExpReplace_8u(src, &srcLen, dst, &dstLen, found, &numFind, s, r), ozmErrSize);
    EXPECT_EQ(srcLen, 3);
    EXPECT_EQ(dstLen, 0);
}

// A search the driver refuses leaves no half-replaced output: both counts 0, the destination
// untouched. An empty record array is the driver's ozmErrSize, which is answered as no match.
TEST(Replace, RefusedSearches) {
    const std::string thirty(30, 'a');
    Outcome got = replace("(a)+", "", "X", thirty, 64, 64, "limit20");
    EXPECT_EQ(got.status, ozmErrMatchLimit);
    EXPECT_EQ(got.consumed, 0);
    EXPECT_EQ(got.written, 0);
    got = replace("(a)+", "g", "X", "b" + thirty, 64, 64, "limit20");
    EXPECT_EQ(got.status, ozmErrMatchLimit);
    EXPECT_EQ(got.consumed, 0);
    EXPECT_EQ(got.written, 0);

    std::vector<uint64_t> zeroed(40100 / 8, 0);  // no magic word: not a compiled pattern
    ParsedFormat f("X");
    const uint8_t src[] = "abc";
    uint8_t dst[8];
    memset(dst, 0x5A, sizeof dst);
    ozmRegExpFind found[4];
    int32_t srcLen = 3, dstLen = 8, numFind = 4;
    EXPECT_EQ(ozmsRegExpReplace_8u(src, &srcLen, dst, &dstLen, found, &numFind,
                                   reinterpret_cast<ozmRegExpState*>(zeroed.data()), f.state()),
              ozmErrBadState);
    EXPECT_EQ(srcLen, 0);
    EXPECT_EQ(dstLen, 0);
    for (uint8_t b : dst) EXPECT_EQ(b, 0x5A);

    got = replace("b", "", "X", "abc", 8, 0);
    EXPECT_EQ(got.status, ozmErrSize);
    EXPECT_EQ(got.output, "abc");
    EXPECT_EQ(got.consumed, 3);
    EXPECT_EQ(got.written, 3);
}

namespace {

// A reference expansion of the simple formats used below ('\' takes the next byte, '$&', '$N').
std::string expand(const char* format, const ozmRegExpFind* records, int32_t delivered) {
    std::string out;
    for (size_t i = 0; format[i] != 0;) {
        if (format[i] == '\\') {
            if (format[i + 1] != 0) out += format[i + 1];
            i += format[i + 1] != 0 ? 2 : 1;
            continue;
        }
        if (format[i] != '$') {
            out += format[i++];
            continue;
        }
        int32_t group = 0;
        if (format[++i] == '&') ++i;
        else
            while (format[i] >= '0' && format[i] <= '9') group = group * 10 + (format[i++] - '0');
        if (group < delivered && records[group].matchLen > 0)
            out.append(reinterpret_cast<const char*>(records[group].pMatch), static_cast<size_t>(records[group].matchLen));
    }
    return out;
}

// One piece of the output: subject text (before, between or after the matches) or one whole
// replacement, with the match's bounds for a replacement.
struct Piece {
    size_t length;
    bool replacement;
    int32_t matchStart;
    int32_t matchEnd;
};

// The capacity rule: a piece is written when a byte stays free after it; otherwise the output
// ends with the last complete replacement (a replacement cut ends it after the text before).
Outcome model(const std::vector<Piece>& pieces, const std::string& full, int32_t subjectLength, int32_t capacity) {
    int64_t written = 0;
    int32_t lastEnd = 0;
    int64_t writtenAtLastEnd = 0;
    for (const Piece& piece : pieces) {
        if (static_cast<int64_t>(piece.length) >= capacity - written) {
            if (piece.replacement) return {ozmOk, full.substr(0, written), piece.matchStart, int32_t(written)};
            return {ozmOk, full.substr(0, writtenAtLastEnd), lastEnd, int32_t(writtenAtLastEnd)};
        }
        written += piece.length;
        if (piece.replacement) {
            lastEnd = piece.matchEnd;
            writtenAtLastEnd = written;
        }
    }
    return {ozmOk, full, subjectLength, int32_t(written)};
}

}  // namespace

// Every capacity from 1 to past the complete length, for replacements with several items, empty
// matches, UTF-8 text and groups that take no part: the output, the counts and the untouched
// tail agree with the model built from the records of a run with plenty of room.
TEST(Replace, CapacitySweep) {
    struct Case {
        const char* pattern;
        const char* options;
        const char* format;
        const char* subject;
    };
    const Case cases[] = {
        {"(o)|(x)", "g", "<$2|$1$1>", "foo box oxo"},
        {"b*", "g", "[$&]", "abbcbd"},
        {"(\\d+)-(\\d+)", "g", "$2..$1", "1-22 and 333-4444, 5-6"},
        {"\xc3\xa9", "g", "e\\'", "caf\xc3\xa9 \xc3\xa9\xc3\xa9 \xc3\xa9"},
        {"(z)?$", "", "<end$1>", "abc"},
        {"(b)", "", "[$1]", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on \"" + c.subject + "\"");
        CompiledPattern p(c.pattern, c.options);
        CompiledPattern single(c.pattern, "");
        ASSERT_TRUE(p.ok() && single.ok());
        ParsedFormat f(c.format);
        ASSERT_EQ(f.status(), ozmOk);
        const std::string subject = c.subject;
        const int32_t len = static_cast<int32_t>(subject.size());
        const uint8_t* s = reinterpret_cast<const uint8_t*>(subject.data());
        std::vector<uint8_t> big(4096);
        std::vector<ozmRegExpFind> found(256);
        int32_t srcLen = len, dstLen = 4096, numFind = 256;
        ASSERT_EQ(ozmsRegExpReplace_8u(s, &srcLen, big.data(), &dstLen, found.data(), &numFind, p.get(), f.state()), ozmOk);
        ASSERT_GT(numFind, 0);
        const std::string full(reinterpret_cast<const char*>(big.data()), static_cast<size_t>(dstLen));
        // Records per match: what a single-mode search delivers with room for all.
        std::vector<ozmRegExpFind> one(1000);
        int32_t perMatch = 1000;
        ASSERT_EQ(ozmsRegExpFind_8u(s, len, single.get(), one.data(), &perMatch), ozmOk);
        std::vector<Piece> pieces;
        std::string modelFull;
        int32_t at = 0;
        for (int32_t base = 0; base < numFind; base += perMatch) {
            const int32_t start = static_cast<int32_t>(found[base].pMatch - s);
            const int32_t end = start + found[base].matchLen;
            const std::string text = expand(c.format, &found[base], std::min(perMatch, numFind - base));
            pieces.push_back({size_t(start - at), false, 0, 0});
            pieces.push_back({text.size(), true, start, end});
            modelFull += subject.substr(at, start - at) + text;
            at = end;
        }
        pieces.push_back({size_t(len - at), false, 0, 0});
        modelFull += subject.substr(at);
        ASSERT_EQ(full, modelFull);
        for (int32_t capacity = 1; capacity <= dstLen + 2; ++capacity) {
            SCOPED_TRACE("capacity " + std::to_string(capacity));
            const Outcome want = model(pieces, full, len, capacity);
            const Outcome got = replace(c.pattern, c.options, c.format, subject, capacity, 256);
            EXPECT_EQ(got.status, ozmOk);
            EXPECT_EQ(got.output, want.output);
            EXPECT_EQ(got.consumed, want.consumed);
            EXPECT_EQ(got.written, want.written);
        }
    }
}
