// Substring search: checks, rejection rules and results against the scalar reference, on
// guard-page buffers for both the text and the needle, at every kernel level the machine has.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "guarded.h"
#include "ozmbq.h"
#include "rng.h"
#include "search/find_char.h"
#include "search/find_substr.h"
#include "test_core.h"

namespace {

struct Found {
    int32_t fwd, rev;
};

Found findBoth(const uint8_t* s, int32_t len, const uint8_t* n, int32_t nlen) {
    Found f{-2, -2};
    EXPECT_EQ(ozmsFind_8u(s, len, n, nlen, &f.fwd), ozmOk);
    EXPECT_EQ(ozmsFindRev_8u(s, len, n, nlen, &f.rev), ozmOk);
    return f;
}

Found findBoth(const uint16_t* s, int32_t len, const uint16_t* n, int32_t nlen) {
    Found f{-2, -2};
    EXPECT_EQ(ozmsFind_16u(s, len, n, nlen, &f.fwd), ozmOk);
    EXPECT_EQ(ozmsFindRev_16u(s, len, n, nlen, &f.rev), ozmOk);
    return f;
}

template <typename Unit>
void put(Unit* p, int32_t i, Unit u) {
    memcpy(p + i, &u, sizeof u);  // p may be odd for 16-bit units
}

template <typename Unit>
Unit* at(const ozmtest::GuardedRegion& r, bool flushEnd, int32_t count, int32_t offsetBytes) {
    return flushEnd ? r.atEnd<Unit>(count) : reinterpret_cast<Unit*>(r.atStart<uint8_t>(offsetBytes));
}

// A text of 'a' and a needle that starts and ends with 'a' (one 'b' in its middle, so it occurs
// only where it is placed): both filters pass at every candidate and only verification decides.
// Every candidate count 1..130, then every seventh up to maxCandidates (the widest kernels take
// 128 byte candidates per step), the needle placed at a varying position, with the text
// and the needle at every byte offset after their leading guards, or both flush against their
// trailing guards.
template <typename Unit>
void sweepCommonEnds(int32_t needleLen, int32_t maxCandidates, int32_t offsetStep) {
    const Unit a = static_cast<Unit>('a'), b = static_cast<Unit>('b');
    ozmtest::GuardedRegion textRegion((maxCandidates + needleLen + 16) * sizeof(Unit));
    ozmtest::GuardedRegion needleRegion((needleLen + 16) * sizeof(Unit));
    const int32_t mid = needleLen / 2;
    for (int32_t cands = 1; cands <= maxCandidates; cands += cands < 130 ? 1 : 7) {
        const int32_t len = cands + needleLen - 1;
        for (int32_t placement = 0; placement < 16 * 16 + 1; placement += offsetStep) {
            const bool flushEnd = placement == 16 * 16;
            Unit* s = at<Unit>(textRegion, flushEnd, len, placement / 16);
            Unit* n = at<Unit>(needleRegion, flushEnd, needleLen, placement % 16);
            for (int32_t k = 0; k < needleLen; ++k) put(n, k, k == mid && needleLen > 2 ? b : a);
            if (needleLen == 2) put(n, 1, b);  // "ab": the closest a two-unit needle gets
            for (int32_t i = 0; i < len; ++i) put(s, i, a);
            Found none = findBoth(s, len, n, needleLen);
            ASSERT_EQ(none.fwd, -1) << "candidates " << cands << " placement " << placement;
            ASSERT_EQ(none.rev, -1) << "candidates " << cands << " placement " << placement;
            const int32_t pos = (cands * 7 + placement) % cands;
            const int32_t bAt = needleLen > 2 ? mid : 1;
            put(s, pos + bAt, b);
            Found one = findBoth(s, len, n, needleLen);
            ASSERT_EQ(one.fwd, pos) << "candidates " << cands << " placement " << placement;
            ASSERT_EQ(one.rev, pos) << "candidates " << cands << " placement " << placement;
        }
    }
}

}  // namespace

TEST(Find, ArgumentChecks) {
    const uint8_t t[] = "abc";
    const uint16_t w[] = {'a', 'b', 0};
    int32_t index = 77;
    struct Case {
        const uint8_t* s;
        int32_t len;
        const uint8_t* n;
        int32_t nlen;
        int32_t* out;
        ozmStatus want;
    } cases[] = {
        {nullptr, -1, t, 1, &index, ozmErrNullPtr},  {t, -1, nullptr, -1, &index, ozmErrNullPtr},
        {t, -1, t, -1, nullptr, ozmErrNullPtr},      {t, -1, t, -1, &index, ozmErrLength},
        {t, 3, t, -1, &index, ozmErrLength},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ozmsFind_8u(c.s, c.len, c.n, c.nlen, c.out), c.want);
        EXPECT_EQ(ozmsFindRev_8u(c.s, c.len, c.n, c.nlen, c.out), c.want);
        const uint16_t* s16 = c.s ? w : nullptr;
        const uint16_t* n16 = c.n ? w : nullptr;
        EXPECT_EQ(ozmsFind_16u(s16, c.len, n16, c.nlen, c.out), c.want);
        EXPECT_EQ(ozmsFindRev_16u(s16, c.len, n16, c.nlen, c.out), c.want);
    }
    EXPECT_EQ(ozmsFind_Z_8u(nullptr, t, &index), ozmErrNullPtr);
    EXPECT_EQ(ozmsFind_Z_8u(t, nullptr, &index), ozmErrNullPtr);
    EXPECT_EQ(ozmsFind_Z_8u(t, t, nullptr), ozmErrNullPtr);
    EXPECT_EQ(ozmsFind_Z_16u(nullptr, w, &index), ozmErrNullPtr);
    EXPECT_EQ(ozmsFind_Z_16u(w, nullptr, &index), ozmErrNullPtr);
    EXPECT_EQ(ozmsFind_Z_16u(w, w, nullptr), ozmErrNullPtr);
    EXPECT_EQ(index, 77);  // nothing stored by a failed check
}

// One level question per call whose text is longer than 64 bytes (none in the builds without
// wider kernels, none for a failed check); texts of at most 64 bytes are searched without one,
// and no call asks the processor-feature question.
TEST(Find, AsksTheLevelOnlyForTextsLongerThan64Bytes) {
    const uint8_t text[] = "the needle in the text";
    const uint16_t wtext[] = {'a', 'b', 'c', 'a', 'b', 0};
    uint8_t longText[66] = {};
    uint16_t longUnits[34] = {};
    memset(longText, 'x', 60);
    memcpy(longText + 60, "abcde", 5);  // 65 bytes before the terminator
    for (int32_t i = 0; i < 33; ++i) longUnits[i] = static_cast<uint16_t>('a' + i % 3);  // 66 bytes
    int32_t index = -2;
    ozmtest::resetCoreCalls();
    EXPECT_EQ(ozmsFind_8u(text, 22, text + 4, 6, &index), ozmOk);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(ozmsFindRev_8u(text, 22, text, 4, &index), ozmOk);  // "the "
    EXPECT_EQ(index, 14);
    EXPECT_EQ(ozmsFind_16u(wtext, 5, wtext + 3, 2, &index), ozmOk);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(ozmsFindRev_16u(wtext, 5, wtext, 2, &index), ozmOk);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(ozmsFind_Z_8u(text, text + 18, &index), ozmOk);
    EXPECT_EQ(index, 18);
    EXPECT_EQ(ozmsFind_Z_16u(wtext, wtext + 1, &index), ozmOk);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(ozmsFind_8u(longText, 64, longText + 60, 2, &index), ozmOk);  // 64 bytes: still short
    EXPECT_EQ(index, 60);
    EXPECT_EQ(ozmsFind_16u(longUnits, 32, longUnits + 1, 3, &index), ozmOk);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(ozmsFind_Z_8u(longText + 60, text, &index), ozmOk);  // the Z forms by their counted lengths
    EXPECT_EQ(index, -1);
    EXPECT_EQ(ozmtest::coreCalls().levelQueries, 0);
    EXPECT_EQ(ozmsFind_8u(longText, 65, longText + 62, 3, &index), ozmOk);
    EXPECT_EQ(index, 62);
    EXPECT_EQ(ozmsFindRev_8u(longText, 65, longText, 2, &index), ozmOk);
    EXPECT_EQ(index, 58);
    EXPECT_EQ(ozmsFind_16u(longUnits, 33, longUnits + 2, 2, &index), ozmOk);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(ozmsFindRev_16u(longUnits, 33, longUnits, 2, &index), ozmOk);
    EXPECT_EQ(index, 30);
    EXPECT_EQ(ozmsFind_Z_8u(longText, longText + 1, &index), ozmOk);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(ozmsFind_Z_16u(longUnits, longUnits + 3, &index), ozmOk);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(ozmsFind_8u(text, -1, text, 1, &index), ozmErrLength);
    EXPECT_EQ(ozmsFind_8u(longText, 65, longText, -1, &index), ozmErrLength);
    EXPECT_EQ(ozmsFind_Z_16u(nullptr, wtext, &index), ozmErrNullPtr);
    EXPECT_EQ(ozmtest::coreCalls().levelQueries, OZM_WIDE ? 6 : 0);
    EXPECT_EQ(ozmtest::coreCalls().featureQueries, 0);
}

TEST(Find, RejectionsAndOverlaps) {
    const uint8_t aaaa[] = "aaaa";
    const uint8_t abcd[] = "abcd";
    struct Case {
        const uint8_t* s;
        int32_t len;
        const uint8_t* n;
        int32_t nlen;
        int32_t fwd, rev;
    } cases[] = {
        {aaaa, 4, aaaa, 0, -1, -1},  // an empty needle is never found
        {aaaa, 0, aaaa, 0, -1, -1},  // not even in an empty text
        {aaaa, 0, aaaa, 1, -1, -1},  {aaaa, 3, aaaa, 4, -1, -1},  // needle longer than the text
        {aaaa, 4, aaaa, 4, 0, 0},    {abcd, 4, aaaa, 4, -1, -1},  // needle as long as the text
        {aaaa, 4, aaaa, 2, 0, 2},    // overlapping occurrences
        {abcd, 4, abcd + 3, 1, 3, 3}, {abcd, 4, abcd + 1, 2, 1, 1},
    };
    for (const Case& c : cases) {
        Found f = findBoth(c.s, c.len, c.n, c.nlen);
        EXPECT_EQ(f.fwd, c.fwd);
        EXPECT_EQ(f.rev, c.rev);
        std::vector<uint16_t> s16(c.s, c.s + c.len + 1), n16(c.n, c.n + c.nlen + 1);
        Found w = findBoth(s16.data(), c.len, n16.data(), c.nlen);
        EXPECT_EQ(w.fwd, c.fwd);
        EXPECT_EQ(w.rev, c.rev);
    }
}

TEST(Find, ZeroTerminatedForms) {
    const uint8_t text[] = "abcabc";
    const uint8_t empty[] = "";
    const uint8_t cab[] = "cab";
    const uint16_t wtext[] = {'x', 'y', 'x', 'y', 0, 'z', 0};
    const uint16_t wxy[] = {'x', 'y', 0};
    const uint16_t wz[] = {'z', 0};
    int32_t index = 77;
    EXPECT_EQ(ozmsFind_Z_8u(text, empty, &index), ozmOk);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(ozmsFind_Z_8u(text, text, &index), ozmOk);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(ozmsFind_Z_8u(text, cab, &index), ozmOk);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(ozmsFind_Z_8u(empty, empty, &index), ozmOk);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(ozmsFind_Z_16u(wtext, wxy, &index), ozmOk);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(ozmsFind_Z_16u(wtext, wz, &index), ozmOk);  // beyond the terminator
    EXPECT_EQ(index, -1);
    EXPECT_EQ(ozmsFind_Z_16u(wtext, wtext, &index), ozmOk);
    EXPECT_EQ(index, 0);
}

// Needle lengths 78/79/80 cross the 128-bit verification's 64-byte loop, 31/32/33 and 63/64/65
// the wider ones' first compare; candidate counts 15/16, 30/31, 47 and 127/128/129 the narrow
// and wide paths of every level.
TEST(Find, BytesCommonEndsEveryCandidateCountAndAlignment) {
    ozmtest::forEachLevel([&](int32_t level) {
        SCOPED_TRACE(level);
        for (int32_t needleLen : {2, 3, 9, 17, 31, 32, 33})
            sweepCommonEnds<uint8_t>(needleLen, 300, 1);
        for (int32_t needleLen : {63, 64, 65, 78, 79, 80, 150})
            sweepCommonEnds<uint8_t>(needleLen, 300, 5);
    });
}

TEST(Find, UnitsCommonEndsEveryCandidateCountAndAlignment) {
    ozmtest::forEachLevel([&](int32_t level) {
        SCOPED_TRACE(level);
        for (int32_t needleLen : {2, 3, 6, 7, 16, 17, 32, 33, 40})
            sweepCommonEnds<uint16_t>(needleLen, 300, 1);
    });
}

TEST(Find, OneUnitNeedleIsTheSingleUnitSearch) {
    ozmtest::Rng rng;
    std::vector<uint8_t> text = rng.units<uint8_t>(300, 3);
    std::vector<uint16_t> wide(text.begin(), text.end());
    ozmtest::forEachLevel([&](int32_t level) {
        SCOPED_TRACE(level);
        for (int32_t len = 0; len <= 300; len += 7) {
            for (uint8_t ch = 0; ch <= 4; ++ch) {
                Found f = findBoth(text.data(), len, &ch, 1);
                EXPECT_EQ(f.fwd, ozm::findC_8u_scalar(text.data(), len, ch));
                EXPECT_EQ(f.rev, ozm::findRevC_8u_scalar(text.data(), len, ch));
                const uint16_t wch = ch;
                Found w = findBoth(wide.data(), len, &wch, 1);
                EXPECT_EQ(w.fwd, f.fwd);
                EXPECT_EQ(w.rev, f.rev);
            }
        }
    });
}

namespace {

// Small alphabets (zero bytes included) make near-misses at every verification step.
void randomAgainstScalar() {
    ozmtest::GuardedRegion textRegion(4096), needleRegion(4096);
    ozmtest::Rng rng;
    for (int round = 0; round < 4000; ++round) {
        const int32_t len = static_cast<int32_t>(rng.range(0, 1500));
        const uint32_t alphabet = static_cast<uint32_t>(rng.range(1, 3));
        uint8_t* s = textRegion.atStart<uint8_t>(rng.range(0, 15));
        for (int32_t i = 0; i < len; ++i) s[i] = static_cast<uint8_t>(rng.range(0, alphabet));
        int32_t nlen = static_cast<int32_t>(rng.range(0, 140));
        uint8_t* n = needleRegion.atEnd<uint8_t>(nlen);
        if (len >= nlen && rng.range(0, 1) == 0) {
            memcpy(n, s + rng.range(0, len - nlen), nlen);  // an occurrence exists
            if (nlen > 0 && rng.range(0, 2) == 0) n[rng.range(0, nlen - 1)] ^= 1;  // or nearly
        } else {
            for (int32_t k = 0; k < nlen; ++k) n[k] = static_cast<uint8_t>(rng.range(0, alphabet));
        }
        Found f = findBoth(s, len, n, nlen);
        ASSERT_EQ(f.fwd, ozm::find_8u_scalar(s, len, n, nlen)) << "round " << round;
        ASSERT_EQ(f.rev, ozm::findRev_8u_scalar(s, len, n, nlen)) << "round " << round;
        // The same bytes as 16-bit units, at any byte offset.
        const uint16_t* ws = reinterpret_cast<const uint16_t*>(s);
        const uint16_t* wn = reinterpret_cast<const uint16_t*>(n + (nlen & 1));
        Found w = findBoth(ws, len / 2, wn, nlen / 2);
        ASSERT_EQ(w.fwd, ozm::find_16u_scalar(ws, len / 2, wn, nlen / 2)) << "round " << round;
        ASSERT_EQ(w.rev, ozm::findRev_16u_scalar(ws, len / 2, wn, nlen / 2)) << "round " << round;
    }
}

}  // namespace

TEST(Find, RandomAgainstScalar) {
    ozmtest::forEachLevel([&](int32_t level) {
        SCOPED_TRACE(level);
        randomAgainstScalar();
    });
}

namespace {

// Texts and needles built from a few units, in the shapes that defeat filters: one unit repeated
// with another near either end of the needle, periodic texts with periodic needles, and a needle
// that passes every probe of a periodic text and differs from it only near its end.
template <typename Unit>
std::vector<Unit> repeated(const char* pattern, int32_t count) {
    std::vector<Unit> v(count);
    const size_t period = strlen(pattern);
    for (int32_t i = 0; i < count; ++i) v[i] = static_cast<Unit>(static_cast<uint8_t>(pattern[i % period]));
    return v;
}

struct Shape {
    const char* text;    // repeated to the text length
    const char* needle;  // repeated to the needle length, then the tail overwrites its end
    const char* tail;
    const char* head;    // overwrites the needle's start
    char mid = 0;        // when set, overwrites the unit at the odd index nearest the middle
};

const Shape kShapes[] = {
    {"a", "a", "ba", ""},     // "a...aba" in "aaaa"
    {"a", "a", "", "ab"},     // "aba...a"
    {"a", "a", "b", ""},      // "a...ab"
    {"ab", "ab", "ac", ""},   // "abab...abac" in "abab"
    {"ab", "ab", "acab", ""},
    {"ab", "ab", "", "", 'a'},  // the probes pass at every other candidate, the verification fails late
    {"abc", "abc", "abd", ""},
    {" x", "x", " ", " "},    // the text's most common unit at both ends
};

template <typename Unit>
std::vector<Unit> shapedNeedle(const Shape& shape, int32_t needleLen) {
    std::vector<Unit> n = repeated<Unit>(shape.needle, needleLen);
    const int32_t tail = static_cast<int32_t>(strlen(shape.tail)), head = static_cast<int32_t>(strlen(shape.head));
    for (int32_t k = 0; k < tail && k < needleLen; ++k) n[needleLen - tail + k] = static_cast<Unit>(shape.tail[k]);
    for (int32_t k = 0; k < head && k < needleLen; ++k) n[k] = static_cast<Unit>(shape.head[k]);
    if (shape.mid != 0) n[(needleLen / 2) | 1] = static_cast<Unit>(shape.mid);
    return n;
}

template <typename Unit>
int32_t scalarFind(const Unit* s, int32_t len, const Unit* n, int32_t nlen, bool rev) {
    if constexpr (sizeof(Unit) == 1)
        return rev ? ozm::findRev_8u_scalar(s, len, n, nlen) : ozm::find_8u_scalar(s, len, n, nlen);
    else
        return rev ? ozm::findRev_16u_scalar(s, len, n, nlen) : ozm::find_16u_scalar(s, len, n, nlen);
}

// Every shape with needles of 4, 8, 9 and 64 units, in texts of many lengths, with the needle
// absent or planted near either end or in the middle, text and needle at every byte offset after
// their leading guards and flush against their trailing guards.
template <typename Unit>
void sweepShapes() {
    ozmtest::GuardedRegion textRegion(6000 * sizeof(Unit) + 64), needleRegion(64 * sizeof(Unit) + 64);
    const int32_t lengths[] = {70, 95, 130, 200, 331, 1000, 4099};
    for (const Shape& shape : kShapes) {
        for (int32_t needleLen : {4, 8, 9, 64}) {
            const std::vector<Unit> needle = shapedNeedle<Unit>(shape, needleLen);
            for (int32_t len : lengths) {
                std::vector<Unit> base = repeated<Unit>(shape.text, len);
                for (int32_t plant : {-1, 0, 1, len / 2, len - needleLen - 1, len - needleLen}) {
                    std::vector<Unit> text = base;
                    if (plant > len - needleLen) plant = len - needleLen;
                    if (plant >= 0) memcpy(text.data() + plant, needle.data(), needleLen * sizeof(Unit));
                    const int32_t wantFwd = scalarFind(text.data(), len, needle.data(), needleLen, false);
                    const int32_t wantRev = scalarFind(text.data(), len, needle.data(), needleLen, true);
                    for (int32_t offset = 0; offset <= 16; offset += len > 1000 ? 5 : 1) {
                        const bool flush = offset == 16;
                        Unit* s = flush ? textRegion.atEnd<Unit>(len) : reinterpret_cast<Unit*>(textRegion.begin() + offset);
                        Unit* n = flush ? needleRegion.atEnd<Unit>(needleLen)
                                        : reinterpret_cast<Unit*>(needleRegion.begin() + (offset * 7) % 16);
                        memcpy(s, text.data(), len * sizeof(Unit));
                        memcpy(n, needle.data(), needleLen * sizeof(Unit));
                        Found f = findBoth(s, len, n, needleLen);
                        ASSERT_EQ(f.fwd, wantFwd) << &shape - kShapes << " needle " << needleLen << " len " << len
                                                  << " plant " << plant << " offset " << offset;
                        ASSERT_EQ(f.rev, wantRev) << &shape - kShapes << " needle " << needleLen << " len " << len
                                                  << " plant " << plant << " offset " << offset;
                    }
                }
            }
        }
    }
}

}  // namespace

// Texts of 0 to 70 units (the short path ends at 64 bytes) with every needle length up to one
// unit more than the text, the needle cut from the text at a random place (found) or slightly
// changed (often not), both flush against the guard before them or after them.
template <typename Unit>
void shortTextsAgainstScalar(uint32_t seed) {
    ozmtest::GuardedRegion textRegion(4096), needleRegion(4096);
    ozmtest::Rng rng(seed);
    for (int32_t len = 0; len <= 70; ++len) {
        for (int32_t nlen = 0; nlen <= len + 1; ++nlen) {
            for (int variant = 0; variant < 4; ++variant) {
                const bool flush = (variant & 1) != 0;
                Unit* s = flush ? textRegion.atEnd<Unit>(len) : textRegion.atStart<Unit>();
                Unit* n = flush ? needleRegion.atStart<Unit>() : needleRegion.atEnd<Unit>(nlen);
                const uint32_t alphabet = variant < 2 ? 1 : 3;
                for (int32_t i = 0; i < len; ++i) s[i] = static_cast<Unit>(0x6100 * (sizeof(Unit) - 1) + rng.range(0, alphabet));
                if (nlen <= len && nlen > 0) {
                    memcpy(n, s + rng.range(0, len - nlen), nlen * sizeof(Unit));
                    if (rng.range(0, 1)) n[rng.range(0, nlen - 1)] ^= 1;
                } else {
                    for (int32_t k = 0; k < nlen; ++k) n[k] = static_cast<Unit>(rng.range(0, alphabet));
                }
                Found f = findBoth(s, len, n, nlen);
                ASSERT_EQ(f.fwd, scalarFind(s, len, n, nlen, false)) << "len " << len << " needle " << nlen;
                ASSERT_EQ(f.rev, scalarFind(s, len, n, nlen, true)) << "len " << len << " needle " << nlen;
            }
        }
    }
}

TEST(Find, ShortTextsAgainstScalar) {
    ozmtest::forEachLevel([&](int32_t level) {
        SCOPED_TRACE(level);
        shortTextsAgainstScalar<uint8_t>(3);
        shortTextsAgainstScalar<uint16_t>(4);
    });
}

TEST(Find, BytesAdversarialShapes) {
    ozmtest::forEachLevel([&](int32_t level) {
        SCOPED_TRACE(level);
        sweepShapes<uint8_t>();
    });
}
TEST(Find, UnitsAdversarialShapes) {
    ozmtest::forEachLevel([&](int32_t level) {
        SCOPED_TRACE(level);
        sweepShapes<uint16_t>();
    });
}

// Texts of more than 1 MiB, whose scans fetch ahead: few letters (the probes pass often), the
// needle cut from near either end or the middle, or absent; and a periodic text whose needle
// breaks the period, so that the scan hands the rest to the two-way search while it fetches.
template <typename Unit>
void longTexts(uint32_t seed) {
    ozmtest::Rng rng(seed);
    const int32_t len = (1 << 20) + 4099;
    const Unit base = static_cast<Unit>(sizeof(Unit) == 1 ? 'a' : 0x3041);
    std::vector<Unit> text(len);
    for (Unit& u : text) u = static_cast<Unit>(base + rng.range(0, 3));
    for (int32_t nlen : {5, 40}) {
        for (int32_t from : {7, len / 2, len - nlen - 9, -1}) {
            std::vector<Unit> needle(text.begin() + (from < 0 ? 100 : from), text.begin() + (from < 0 ? 100 : from) + nlen);
            if (from < 0) needle[nlen / 2] = static_cast<Unit>(base + 9);
            Found f = findBoth(text.data(), len, needle.data(), nlen);
            ASSERT_EQ(f.fwd, scalarFind(text.data(), len, needle.data(), nlen, false)) << nlen << " " << from;
            ASSERT_EQ(f.rev, scalarFind(text.data(), len, needle.data(), nlen, true)) << nlen << " " << from;
        }
    }
    std::vector<Unit> periodic = repeated<Unit>("ab", len);
    std::vector<Unit> needle = repeated<Unit>("ab", 16);
    needle[9] = static_cast<Unit>('a');  // every other candidate passes the probes
    for (int32_t at : {3, len - 20}) {
        std::vector<Unit> t = periodic;
        memcpy(t.data() + at, needle.data(), needle.size() * sizeof(Unit));
        Found f = findBoth(t.data(), len, needle.data(), 16);
        EXPECT_EQ(f.fwd, scalarFind(t.data(), len, needle.data(), 16, false));
        EXPECT_EQ(f.rev, scalarFind(t.data(), len, needle.data(), 16, true));
        EXPECT_EQ(f.fwd, at);
        EXPECT_EQ(f.rev, at);
    }
}

TEST(Find, LongTextsAgainstScalar) {
    ozmtest::forEachLevel([&](int32_t level) {
        SCOPED_TRACE(level);
        longTexts<uint8_t>(11);
        longTexts<uint16_t>(12);
    });
}

// Periodic texts of two units with a little noise, and needles of the same two units cut from the
// text (found, or nearly), so that the probes pass often and verifications fail at every depth.
template <typename Unit>
void randomPeriodic(uint32_t seed) {
    ozmtest::GuardedRegion textRegion(3000 * sizeof(Unit) + 64), needleRegion(200 * sizeof(Unit) + 64);
    ozmtest::Rng rng(seed);
    for (int round = 0; round < 3000; ++round) {
        const Unit x = static_cast<Unit>(rng.next()), y = static_cast<Unit>(x + 1 + rng.range(0, 3));
        const int32_t period = static_cast<int32_t>(rng.range(1, 9));
        std::vector<Unit> cycle(period);
        for (Unit& u : cycle) u = rng.range(0, 1) ? x : y;
        const int32_t len = static_cast<int32_t>(rng.range(0, 2900));
        const bool flush = rng.range(0, 1) == 0;
        Unit* s = flush ? textRegion.atEnd<Unit>(len)
                        : reinterpret_cast<Unit*>(textRegion.begin() + rng.range(0, 15));
        for (int32_t i = 0; i < len; ++i) put(s, i, cycle[i % period]);
        for (int64_t noise = rng.range(0, 3); noise > 0 && len > 0; --noise)
            put(s, static_cast<int32_t>(rng.range(0, len - 1)), rng.range(0, 1) ? x : y);
        const int32_t nlen = static_cast<int32_t>(rng.range(1, 200));
        Unit* n = flush ? reinterpret_cast<Unit*>(needleRegion.begin() + rng.range(0, 15))
                        : needleRegion.atEnd<Unit>(nlen);
        if (nlen <= len) {
            memmove(n, s + rng.range(0, len - nlen), nlen * sizeof(Unit));
            if (rng.range(0, 1)) put(n, static_cast<int32_t>(rng.range(0, nlen - 1)), rng.range(0, 1) ? x : y);
        } else {
            for (int32_t k = 0; k < nlen; ++k) put(n, k, rng.range(0, 1) ? x : y);
        }
        Found f = findBoth(s, len, n, nlen);
        ASSERT_EQ(f.fwd, scalarFind(s, len, n, nlen, false)) << "round " << round;
        ASSERT_EQ(f.rev, scalarFind(s, len, n, nlen, true)) << "round " << round;
    }
}

TEST(Find, BytesRandomPeriodicAgainstScalar) {
    ozmtest::forEachLevel([&](int32_t level) {
        SCOPED_TRACE(level);
        randomPeriodic<uint8_t>(7);
    });
}
TEST(Find, UnitsRandomPeriodicAgainstScalar) {
    ozmtest::forEachLevel([&](int32_t level) {
        SCOPED_TRACE(level);
        randomPeriodic<uint16_t>(8);
    });
}

// The fallback on its own: small alphabets and short periods reach both of its cases (periodic
// and non-periodic needles) at every length.
TEST(Find, TwoWayAgainstScalar) {
    ozmtest::Rng rng(9);
    for (int round = 0; round < 20000; ++round) {
        const int32_t len = static_cast<int32_t>(rng.range(0, 120));
        const int32_t nlen = static_cast<int32_t>(rng.range(0, 14));
        const uint32_t alphabet = static_cast<uint32_t>(rng.range(1, 3));
        std::vector<uint8_t> s = rng.units<uint8_t>(len + 1, alphabet), n = rng.units<uint8_t>(nlen + 1, alphabet);
        if (nlen <= len && rng.range(0, 1)) memcpy(n.data(), s.data() + rng.range(0, len - nlen), nlen);
        ASSERT_EQ(ozm::findTwoWay_8u(s.data(), len, n.data(), nlen), ozm::find_8u_scalar(s.data(), len, n.data(), nlen));
        ASSERT_EQ(ozm::findRevTwoWay_8u(s.data(), len, n.data(), nlen),
                  ozm::findRev_8u_scalar(s.data(), len, n.data(), nlen));
        std::vector<uint16_t> ws(s.begin(), s.end()), wn(n.begin(), n.end());
        for (uint16_t& u : ws) u = static_cast<uint16_t>(u * 0x101 + 0xFE00);  // units above the byte range
        for (uint16_t& u : wn) u = static_cast<uint16_t>(u * 0x101 + 0xFE00);
        ASSERT_EQ(ozm::findTwoWay_16u(ws.data(), len, wn.data(), nlen),
                  ozm::find_16u_scalar(ws.data(), len, wn.data(), nlen));
        ASSERT_EQ(ozm::findRevTwoWay_16u(ws.data(), len, wn.data(), nlen),
                  ozm::findRev_16u_scalar(ws.data(), len, wn.data(), nlen));
    }
}
