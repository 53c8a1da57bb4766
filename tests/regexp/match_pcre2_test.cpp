// Differential test against PCRE2 on fixed-seed random patterns of the syntax both share and
// random subjects, ASCII and UTF-8. Both sides run the same find-all loop: after a non-empty match
// the search goes on at its end; after an empty one at p it is tried once more at p, anchored, on
// the subject cut after the character at p, refusing an empty match (PCRE2_NOTEMPTY_ATSTART), and
// then goes on past that character. Every record of every match is compared.
//
// The generator leaves out what this library defines differently by design: \G (the subject
// start here), POSIX names ([:punct:] differs), patterns starting with '.' or "(?:." (the
// compiler's line-start shortcut), captures inside look-around and atomic groups (kept here when
// the search backtracks past them), back-references inside their own group (empty here), \b and
// \B in find-all retries (here they see the byte after the window), and repeated groups that can
// match the empty string (an empty iteration ends the repetition here).
#define PCRE2_CODE_UNIT_WIDTH 8
#include <gtest/gtest.h>
#include <pcre2.h>

#include <sstream>
#include <string>
#include <vector>

#include "regexp/match/driver.h"
#include "rng.h"

namespace {

class PatternGenerator {
public:
    explicit PatternGenerator(ozmtest::Rng& rng) : rng_(rng) {}

    // A pattern; wordBoundaries says whether \b and \B may appear.
    std::string make(bool wordBoundaries) {
        groups_ = 0;
        closed_.clear();
        boundaries_ = wordBoundaries;
        bool nullable;
        std::string p = sequence(0, true, true, nullable);
        if (p.compare(0, 1, ".") == 0 || p.compare(0, 4, "(?:.") == 0) p = "a" + p;
        return p;
    }

private:
    // Each part reports whether it can match the empty string (a back-reference counts as able).
    std::string atom(int depth, bool captures, bool& nullable) {
        nullable = false;
        switch (rng_.range(0, depth < 3 ? 15 : 9)) {
        case 0: case 1: case 2: return std::string(1, "abc"[rng_.range(0, 2)]);
        case 3: return ".";
        case 4: {
            static const char* classes[] = {"[ab]", "[^a]", "[a-c1]", "[^\\n ]", "[b\\d]"};
            return classes[rng_.range(0, 4)];
        }
        case 5: {
            static const char* types[] = {"\\d", "\\w", "\\s", "\\D", "\\W", "\\S"};
            return types[rng_.range(0, 5)];
        }
        case 6: {
            nullable = true;
            if (!boundaries_) return "^";
            static const char* anchors[] = {"^", "$", "\\b", "\\B", "\\A", "\\z", "\\Z"};
            return anchors[rng_.range(0, 6)];
        }
        case 7:
            if (!closed_.empty()) {
                nullable = true;
                return "\\" + std::to_string(closed_[rng_.range(0, closed_.size() - 1)]);
            }
            return "a";
        case 8: return "(?i)" + std::string(1, "aB"[rng_.range(0, 1)]);
        case 9: return " ";
        case 10: case 11: {
            if (!captures) return "(?:" + sequence(depth + 1, captures, false, nullable) + ")";
            int number = ++groups_;
            std::string body = sequence(depth + 1, captures, false, nullable);
            closed_.push_back(number);
            return "(" + body + ")";
        }
        case 12: return "(?:" + sequence(depth + 1, captures, false, nullable) + ")";
        case 13: return "(?>" + sequence(depth + 1, false, false, nullable) + ")";
        case 14: {
            static const char* looks[] = {"(?=", "(?!"};
            std::string body = sequence(depth + 1, false, false, nullable);
            nullable = true;
            return looks[rng_.range(0, 1)] + body + ")";
        }
        default: {
            nullable = true;
            static const char* behind[] = {"(?<=a)", "(?<!b)", "(?<=ab|ba)", "(?<![ab]\\d)", "(?<=\\s)"};
            return behind[rng_.range(0, 4)];
        }
        }
    }

    // Groups that can match the empty string are never repeated: an empty iteration ends a
    // repetition here and not in PCRE2.
    std::string quantified(int depth, bool captures, bool& nullable) {
        std::string a = atom(depth, captures, nullable);
        bool assertion = a == "^" || a == "$" || (a[0] == '\\' && (a[1] == 'b' || a[1] == 'B' || a[1] == 'A' ||
                                                                    a[1] == 'z' || a[1] == 'Z'));
        bool lookaround = a.compare(0, 3, "(?=") == 0 || a.compare(0, 3, "(?!") == 0 || a.compare(0, 3, "(?<") == 0;
        bool emptyGroup = a[0] == '(' && nullable;
        if (assertion || lookaround || emptyGroup || a.compare(0, 4, "(?i)") == 0 || rng_.range(0, 2) != 0) return a;
        static const char* quantifiers[] = {"*", "+", "?", "{2}", "{1,3}", "{0,2}", "{2,}"};
        int which = static_cast<int>(rng_.range(0, 6));
        if (which == 0 || which == 2 || which == 5) nullable = true;
        std::string q = quantifiers[which];
        if (rng_.range(0, 2) == 0) q += "?";
        return a + q;
    }

    std::string sequence(int depth, bool captures, bool top, bool& nullable) {
        std::string s;
        nullable = true;
        int items = static_cast<int>(rng_.range(top ? 1 : 0, 4));
        for (int i = 0; i < items; ++i) {
            bool itemNullable;
            s += quantified(depth, captures, itemNullable);
            nullable = nullable && itemNullable;
        }
        if (rng_.range(0, 4) == 0) {
            bool altNullable;
            s += "|" + sequence(depth + 1, captures, false, altNullable);
            nullable = nullable || altNullable;
        }
        return s;
    }

    ozmtest::Rng& rng_;
    int groups_ = 0;
    std::vector<int> closed_;
    bool boundaries_ = true;
};

struct Outcome {
    bool skipped = false;
    std::string text;
};

std::string recordText(const std::vector<std::pair<int32_t, int32_t>>& records) {
    std::ostringstream out;
    for (auto& r : records) out << "(" << r.first << "," << r.second << ")";
    return out.str();
}

// Ours: the replacement flag makes every match deliver all its records, record 0 first.
Outcome ours(const std::string& pattern, const std::string& subject, bool all) {
    Outcome o;
    int32_t size = 0;
    ozmsRegExpGetSize(pattern.c_str(), &size);
    std::vector<uint8_t> block(static_cast<size_t>(size));
    auto* state = reinterpret_cast<ozmRegExpState*>(block.data());
    int32_t err = 0;
    if (ozmsRegExpInit(pattern.c_str(), all ? "g" : "", state, &err) != ozmOk) {
        o.skipped = true;
        return o;
    }
    std::vector<ozmRegExpFind> finds(4096);
    int32_t n = static_cast<int32_t>(finds.size());
    const uint8_t* src = reinterpret_cast<const uint8_t*>(subject.data());
    ozmStatus st = ozm::regexpSearch(src, static_cast<int32_t>(subject.size()), state, finds.data(), &n, 1);
    if (st == ozmErrMatchLimit) {
        o.skipped = true;
        return o;
    }
    std::vector<std::pair<int32_t, int32_t>> records;
    for (int32_t i = 0; i < n; ++i)
        records.emplace_back(finds[i].pMatch ? static_cast<int32_t>(finds[i].pMatch - src) : -1, finds[i].matchLen);
    o.text = std::to_string(st) + ":" + recordText(records);
    return o;
}

// The length of the UTF-8 character at subject[at] (the subjects here are valid UTF-8).
size_t charLength(const std::string& subject, size_t at) {
    unsigned char b = static_cast<unsigned char>(subject[at]);
    return b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
}

Outcome theirs(const std::string& pattern, const std::string& subject, bool all, bool utf) {
    Outcome o;
    int errorCode;
    PCRE2_SIZE errorOffset;
    // Two of PCRE2's optimisations are off, for they change results on 10.42: the start-of-match
    // one misses the match of (?=(?i)a)(?>(?i)B)?(?i)a at "A", and auto-possessification makes
    // [^a]+(?>|a)(?<!b) miss " " in " b".
    uint32_t options = PCRE2_NO_START_OPTIMIZE | PCRE2_NO_AUTO_POSSESS | (utf ? PCRE2_UTF : 0);
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), pattern.size(), options,
                                     &errorCode, &errorOffset, nullptr);
    if (code == nullptr) {
        o.skipped = true;
        return o;
    }
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    uint32_t groups = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
    std::vector<std::pair<int32_t, int32_t>> records;
    auto take = [&]() {
        PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
        for (uint32_t g = 0; g <= groups; ++g) {
            if (ov[2 * g] == PCRE2_UNSET) records.emplace_back(-1, -1);
            else records.emplace_back(static_cast<int32_t>(ov[2 * g]), static_cast<int32_t>(ov[2 * g + 1] - ov[2 * g]));
        }
        return static_cast<int32_t>(ov[1] - ov[0]);
    };
    auto match = [&](size_t length, size_t start, uint32_t options) {
        int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), length, start, options, data, nullptr);
        if (rc < PCRE2_ERROR_NOMATCH) o.skipped = true;
        return rc > 0;
    };
    size_t pos = 0;
    while (pos <= subject.size() && !o.skipped) {
        if (!match(subject.size(), pos, 0)) break;
        size_t at = pcre2_get_ovector_pointer(data)[0];
        int32_t len = take();
        if (!all) break;
        if (len > 0) {
            pos = at + static_cast<size_t>(len);
            continue;
        }
        // In UTF-8 the retry window and the step are one whole character.
        size_t step = utf && at < subject.size() ? charLength(subject, at) : 1;
        if (at < subject.size() && match(at + step, at, PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED)) take();
        pos = at + step;
    }
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    o.text = "0:" + recordText(records);
    return o;
}

std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

void compareRandom(uint32_t seed, int rounds, bool utf, int minimumCompared) {
    ozmtest::Rng rng(seed);
    PatternGenerator generator(rng);
    // UTF-8 subjects mix in two- and three-byte characters; the patterns stay ASCII.
    static const char* const asciiUnits[] = {"a", "b", "1", " ", "\n", "A", "c"};
    static const char* const utfUnits[] = {"a", "b", "1", " ", "\n", "\xc3\xa9", "\xe2\x82\xac"};
    int compared = 0;
    int skipped = 0;
    int disagreements = 0;
    for (int i = 0; i < rounds; ++i) {
        bool all = (i & 1) != 0;
        std::string pattern = generator.make(!all);
        std::string subject;
        int len = static_cast<int>(rng.range(0, 12));
        for (int k = 0; k < len; ++k) subject += (utf ? utfUnits : asciiUnits)[rng.range(0, 6)];
        Outcome a = ours(pattern, subject, all);
        Outcome b = theirs(pattern, subject, all, utf);
        if (a.skipped || b.skipped) {
            ++skipped;
            continue;
        }
        ++compared;
        if (a.text != b.text && ++disagreements <= 20)
            ADD_FAILURE() << "/" << pattern << "/" << (all ? "g" : "") << " on \"" << escaped(subject) << "\"\n  ours:  "
                          << a.text << "\n  PCRE2: " << b.text;
    }
    EXPECT_EQ(disagreements, 0);
    EXPECT_GT(compared, minimumCompared);
    printf("[ pcre2    ] %d compared, %d skipped, %d disagree\n", compared, skipped, disagreements);
}

}  // namespace

TEST(MatchPcre2, RandomPatternsAgree) {
    for (uint32_t seed = 1; seed <= 4; ++seed) compareRandom(seed, 20000, false, 15000);
}

TEST(MatchPcre2, RandomPatternsAgreeOnUtf8) {
    for (uint32_t seed = 101; seed <= 104; ++seed) compareRandom(seed, 20000, true, 15000);
}

// Every ASCII character against classes of characters, ranges and types, with and without ignore
// case, as PCRE2 answers (the interpreter answers ASCII from a table it sets up per class).
TEST(MatchPcre2, ClassesAgreeOnEveryAsciiCharacter) {
    static const char* const classes[] = {"[a-f]", "[^a-f]", "[A-Z_]", "[\\d.]", "[^\\w]", "[\\s\\W]", "[Z-a]",
                                          "[@-\\x60]", "[k]", "[^K\\d]", "[[:alpha:]0]", "[^[:digit:]x]", "[\\x{e9}a]",
                                          "[\\x00-\\x1f]"};
    for (const char* cls : classes) {
        for (int fold = 0; fold < 2; ++fold) {
            const std::string pattern = std::string(fold ? "(?i)" : "") + cls;
            for (int b = 0; b < 0x80; ++b) {
                const std::string subject(1, static_cast<char>(b));
                Outcome a = ours(pattern, subject, false);
                Outcome p = theirs(pattern, subject, false, false);
                ASSERT_FALSE(a.skipped || p.skipped) << pattern;
                EXPECT_EQ(a.text, p.text) << pattern << " on byte " << b;
            }
        }
    }
}
