// Character-set search: argument checks, feature queries, and every kernel choice against a
// naive double loop on strings and sets flush against guard pages.
#include <gtest/gtest.h>

#include <vector>

#include "guarded.h"
#include "ozmbq.h"
#include "rng.h"
#include "test_core.h"
#include "unaligned.h"

namespace {

template <typename Unit>
using FindAny = ozmStatus(OZM_STDCALL*)(const Unit*, int32_t, const Unit*, int32_t, int32_t*);

template <typename Unit>
int32_t naive(const Unit* src, int32_t len, const Unit* set, int32_t setLen, bool forward) {
    int32_t found = -1;
    for (int32_t i = 0; i < len; ++i) {
        int32_t k = 0;
        while (k < setLen && src[i] != set[k]) ++k;
        if (k < setLen) {
            found = i;
            if (forward) break;
        }
    }
    return found;
}

template <typename Unit>
struct Family {
    FindAny<Unit> forward, backward;
    int32_t stringCompareMaxSet;
    uint32_t maxUnit;
};

const Family<uint8_t> k8u{ozmsFindCAny_8u, ozmsFindRevCAny_8u, 80, 0xFF};
const Family<uint16_t> k16u{ozmsFindCAny_16u, ozmsFindRevCAny_16u, 40, 0xFFFF};

// Random units with members planted by `plant`: none, at the first or last position, or at one
// or two random positions, so that both directions see hits at every place.
template <typename Unit>
void fillString(ozmtest::Rng& rng, Unit* src, int32_t len, const Unit* set, int32_t setLen, uint32_t maxUnit,
                int plant) {
    for (int32_t i = 0; i < len; ++i) src[i] = static_cast<Unit>(rng.range(0, maxUnit));
    if (len == 0 || setLen == 0) return;
    auto member = [&] { return set[rng.range(0, setLen - 1)]; };
    switch (plant % 5) {
        case 0: break;
        case 1: src[0] = member(); break;
        case 2: src[len - 1] = member(); break;
        case 3: src[rng.range(0, len - 1)] = member(); break;
        default:
            src[rng.range(0, len - 1)] = member();
            src[rng.range(0, len - 1)] = member();
    }
}

template <typename Unit>
void expectBoth(const Family<Unit>& f, const Unit* src, int32_t len, const Unit* set, int32_t setLen) {
    int32_t fwd = -2, rev = -2;
    ASSERT_EQ(f.forward(src, len, set, setLen, &fwd), ozmOk);
    ASSERT_EQ(f.backward(src, len, set, setLen, &rev), ozmOk);
    ASSERT_EQ(fwd, naive(src, len, set, setLen, true)) << "len " << len << " setLen " << setLen;
    ASSERT_EQ(rev, naive(src, len, set, setLen, false)) << "len " << len << " setLen " << setLen;
}

// Every length 0 .. maxLen with every set size 0 .. maxSet, with the string and the set each
// flush against the trailing guard page in one pass and the leading one in the other.
template <typename Unit>
void sweep(const Family<Unit>& f, int32_t maxLen, int32_t maxSet) {
    ozmtest::GuardedRegion a(4096), b(4096);
    ozmtest::Rng rng;
    ozmtest::forEachKernel([&] {
        for (int pass = 0; pass < 2; ++pass) {
            for (int32_t setLen = 0; setLen <= maxSet; ++setLen) {
                Unit* set = pass == 0 ? b.atStart<Unit>() : b.atEnd<Unit>(setLen);
                for (int32_t k = 0; k < setLen; ++k) set[k] = static_cast<Unit>(rng.range(0, f.maxUnit));
                for (int32_t len = 0; len <= maxLen; ++len) {
                    Unit* src = pass == 0 ? a.atEnd<Unit>(len) : a.atStart<Unit>();
                    fillString(rng, src, len, set, setLen, f.maxUnit, len + setLen);
                    expectBoth(f, src, len, set, setLen);
                }
            }
        }
    });
}

TEST(FindCAny, SweepLengthsAndSetSizes8u) { sweep(k8u, 70, 90); }
TEST(FindCAny, SweepLengthsAndSetSizes16u) { sweep(k16u, 70, 45); }

// Long strings around the 16-bit table thresholds and set sizes on every kernel boundary
// (register counts, broadcast vectors in registers, prepared or made afresh, flag tables).
template <typename Unit>
void kernelChoices(const Family<Unit>& f, const std::vector<int32_t>& lengths, const std::vector<int32_t>& setSizes) {
    ozmtest::GuardedRegion a(32768 * sizeof(Unit)), b(5000 * sizeof(Unit));
    ozmtest::Rng rng(7);
    ozmtest::forEachKernel([&] {
        for (int32_t setLen : setSizes) {
            Unit* set = b.atEnd<Unit>(setLen);
            for (int32_t k = 0; k < setLen; ++k) set[k] = static_cast<Unit>(rng.range(0, f.maxUnit));
            // Filler units outside the set, so that only the planted members are hits.
            std::vector<bool> inSet(f.maxUnit + 1);
            for (int32_t k = 0; k < setLen; ++k) inSet[set[k]] = true;
            std::vector<Unit> filler;
            for (uint32_t u = 0; u <= f.maxUnit && filler.size() < 64; ++u)
                if (!inSet[u]) filler.push_back(static_cast<Unit>(u));
            for (int32_t len : lengths) {
                Unit* src = a.atEnd<Unit>(len);
                for (int plant = 0; plant < 4; ++plant) {
                    for (int32_t i = 0; i < len; ++i) src[i] = filler[rng.range(0, filler.size() - 1)];
                    if (plant == 1) src[0] = set[setLen - 1];
                    if (plant == 2) src[len - 1] = set[0];
                    if (plant == 3) src[rng.range(0, len - 1)] = set[rng.range(0, setLen - 1)];
                    expectBoth(f, src, len, set, setLen);
                }
            }
        }
    });
}

// Zero units scattered through long strings, with sets that hold the zero unit and sets that do
// not: the block scans must neither stop at a zero unit nor take one for a member, whichever
// compare form they use.
template <typename Unit>
void zeroUnitsInText(const Family<Unit>& f) {
    ozmtest::GuardedRegion a(400 * sizeof(Unit)), b(64 * sizeof(Unit));
    ozmtest::Rng rng(13);
    ozmtest::forEachKernel([&] {
        for (int round = 0; round < 3000; ++round) {
            const int32_t setLen = static_cast<int32_t>(rng.range(1, 20));
            const int32_t len = static_cast<int32_t>(rng.range(0, 400));
            Unit* set = b.atEnd<Unit>(setLen);
            // Members from 1..30 (the zero unit only in some sets); the text mostly units above
            // 30, zero units often, a few members.
            for (int32_t k = 0; k < setLen; ++k) set[k] = static_cast<Unit>(rng.range(1, 30));
            if (round % 3 == 0) set[rng.range(0, setLen - 1)] = 0;
            Unit* src = round % 2 ? a.atEnd<Unit>(len) : a.atStart<Unit>();
            for (int32_t i = 0; i < len; ++i) {
                const int64_t pick = rng.range(0, 99);
                src[i] = static_cast<Unit>(pick < 10 ? 0 : pick < 12 ? rng.range(1, 30) : rng.range(31, f.maxUnit));
            }
            expectBoth(f, src, len, set, setLen);
        }
    });
}

TEST(FindCAny, ZeroUnitsInText) {
    zeroUnitsInText(k8u);
    zeroUnitsInText(k16u);
}

// Byte sets shaped by their nibbles: distinct low nibbles, one shared low nibble (distinct high
// ones), two members per low nibble, and sets where three members share each nibble; the text
// is drawn from the members and from bytes that share a nibble with one, so that near misses
// meet every table lane.
TEST(FindCAny, NibbleShapedByteSets) {
    const std::vector<std::vector<uint8_t>> sets = {
        {0x41, 0x62, 0xE3, 0x04},
        {0x05, 0x15, 0x25, 0x35, 0x45, 0x55, 0x65, 0x75, 0x85, 0x95, 0xA5, 0xB5, 0xC5, 0xD5, 0xE5, 0xF5},
        {0x01, 0x11, 0x82, 0x92, 0x03, 0xF3, 0x00, 0x10},
        {0x11, 0x12, 0x13, 0x21, 0x31, 0x22},
        {0x7F, 0x80, 0xFF, 0x00, 0x7F},
    };
    ozmtest::GuardedRegion a(256), b(64);
    ozmtest::Rng rng(17);
    ozmtest::forEachKernel([&] {
        for (const std::vector<uint8_t>& members : sets) {
            const int32_t setLen = static_cast<int32_t>(members.size());
            uint8_t* set = b.atEnd<uint8_t>(setLen);
            memcpy(set, members.data(), setLen);
            for (int32_t len = 0; len <= 200; ++len) {
                for (int round = 0; round < 3; ++round) {
                    uint8_t* src = round == 0 ? a.atStart<uint8_t>() : a.atEnd<uint8_t>(len);
                    for (int32_t i = 0; i < len; ++i) {
                        const uint8_t m = members[rng.range(0, setLen - 1)];
                        const int64_t pick = rng.range(0, 99);
                        src[i] = pick < 2 ? m : pick < 50 ? static_cast<uint8_t>((m & 0x0F) | (rng.range(0, 15) << 4))
                                                          : static_cast<uint8_t>((m & 0xF0) | rng.range(0, 15));
                    }
                    expectBoth(k8u, src, len, set, setLen);
                }
            }
        }
    });
}

// Byte sets of every table form (one to three members, classes by column and by row, the
// bitmap; sets with repeats, the zero byte, 255 and all 256 values), and every byte value as the
// only candidate in a string of non-members: each value is found exactly when it is a member.
TEST(FindCAny, EveryByteAgainstEveryTableForm) {
    std::vector<std::vector<uint8_t>> sets = {
        {7}, {7, 7, 7}, {0, 0xFF}, {9, 0x89, 9, 0x80}, {' ', '\t', '\r', '\n'},
        {'!', '"', '#', '%', '&', '\'', '(', ')', '*', ',', '.', '/', ':', ';', '?', '@', '[', '\\', ']', '{', '}'},
    };
    // Nine distinct columns over four rows (15 members): only the row classes fit.
    std::vector<uint8_t> rowClasses;
    for (int h = 0; h < 9; ++h)
        for (int l = 0; l < 4; ++l)
            if ((h + 1) >> l & 1) rowClasses.push_back(static_cast<uint8_t>(h << 4 | l));
    sets.push_back(rowClasses);
    ozmtest::Rng rng(23);
    for (int32_t size : {12, 40, 100, 200}) {
        std::vector<uint8_t> set(size);
        for (auto& u : set) u = static_cast<uint8_t>(rng.range(0, 255));
        sets.push_back(set);
    }
    std::vector<uint8_t> all(256), allButOne;
    for (int v = 0; v < 256; ++v) all[v] = static_cast<uint8_t>(v);
    for (int v = 0; v < 256; ++v)
        if (v != 0x5A) allButOne.push_back(static_cast<uint8_t>(v));
    sets.push_back(all);
    sets.push_back(allButOne);

    ozmtest::GuardedRegion a(256), b(256);
    ozmtest::forEachKernel([&] {
        for (const std::vector<uint8_t>& members : sets) {
            const int32_t setLen = static_cast<int32_t>(members.size());
            uint8_t* set = b.atEnd<uint8_t>(setLen);
            memcpy(set, members.data(), setLen);
            bool member[256] = {};
            for (uint8_t m : members) member[m] = true;
            std::vector<uint8_t> others;
            for (int v = 0; v < 256; ++v)
                if (!member[v]) others.push_back(static_cast<uint8_t>(v));
            for (int v = 0; v < 256; ++v) {
                const int32_t len = 1 + (v * 7) % 150;
                uint8_t* src = v % 2 ? a.atEnd<uint8_t>(len) : a.atStart<uint8_t>();
                for (int32_t i = 0; i < len; ++i)
                    src[i] = others.empty() ? uint8_t(v) : others[rng.range(0, others.size() - 1)];
                src[rng.range(0, len - 1)] = static_cast<uint8_t>(v);
                expectBoth(k8u, src, len, set, setLen);
            }
        }
    });
}

// 16-bit sets shaped by the bits that pick a unit's bucket: distinct low bits, members that
// differ only in their top bits, two and three members per bucket, repeats, and members of one
// bucket at every shift but the last; the text holds members, units one bit away from one, and
// units of the form c << s (the values that mark empty bucket slots), on strings long enough
// for the bucket kernel and a few shorter ones.
TEST(FindCAny, BucketShapedUnitSets) {
    std::vector<std::vector<uint16_t>> sets = {
        {0x1001, 0x2002, 0x3003, 0x4004},
        {0x0000, 0x2000, 0x4000, 0x6000, 0x8000, 0xA000, 0xC000, 0xE000},
        {0x0011, 0x0011, 0x0101, 0x0011, 0x1011},
        {0, 1, 0x8000, 0x8001, 0xFFFF},
    };
    std::vector<uint16_t> twoPerBucket, threePerBucket;
    for (int k = 0; k < 16; ++k) twoPerBucket.push_back(static_cast<uint16_t>(1 + 97 * k));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 3; ++x) threePerBucket.push_back(static_cast<uint16_t>(x | y << 13));
    sets.push_back(twoPerBucket);
    sets.push_back(threePerBucket);
    ozmtest::GuardedRegion a(1200 * sizeof(uint16_t)), b(64 * sizeof(uint16_t));
    ozmtest::Rng rng(41);
    ozmtest::forEachKernel([&] {
        for (const std::vector<uint16_t>& members : sets) {
            const int32_t setLen = static_cast<int32_t>(members.size());
            uint16_t* set = b.atEnd<uint16_t>(setLen);
            memcpy(set, members.data(), setLen * sizeof(uint16_t));
            for (int32_t len : {9, 100, 511, 512, 513, 700, 1031, 1200}) {
                for (int round = 0; round < 6; ++round) {
                    uint16_t* src = round % 2 ? a.atEnd<uint16_t>(len) : a.atStart<uint16_t>();
                    const int32_t memberPercent = round < 2 ? 0 : 1;
                    for (int32_t i = 0; i < len; ++i) {
                        const uint16_t m = members[rng.range(0, setLen - 1)];
                        const int64_t pick = rng.range(0, 99);
                        src[i] = pick < memberPercent ? m
                                 : pick < 60          ? static_cast<uint16_t>(m ^ (1u << rng.range(0, 15)))
                                                      : static_cast<uint16_t>(rng.range(0, 7) << rng.range(0, 13));
                        // Units drawn as near misses that are members are moved off them.
                        if (pick >= memberPercent)
                            for (uint16_t u : members)
                                if (src[i] == u) src[i] = static_cast<uint16_t>(u ^ 0x5555u);
                    }
                    if (round >= 4) src[rng.range(0, len - 1)] = members[rng.range(0, setLen - 1)];
                    expectBoth(k16u, src, len, set, setLen);
                }
            }
        }
    });
}

TEST(FindCAny, KernelChoices8u) {
    kernelChoices(k8u, {15, 16, 17, 31, 33, 4095, 32768}, {1, 9, 10, 15, 16, 17, 32, 33, 64, 65, 80, 81, 200});
}

TEST(FindCAny, KernelChoices16u) {
    kernelChoices(k16u, {7, 8, 9, 4095, 4096, 8191, 8192, 16383, 16384, 32767, 32768},
                  {1, 8, 9, 10, 16, 17, 18, 23, 24, 40, 41, 57, 58});
    // Sets too large for registers and too costly for a table on short strings: broadcast
    // vectors prepared in the scratch area (up to 4096 members) or made afresh per block.
    kernelChoices(k16u, {9, 100, 4095}, {4096, 4097});
}

// Strings long enough for the wide scans' aligned steps, at every start address within a cache
// line (odd ones for 16-bit units too), flush against either guard page, with one member planted
// at each place around the first and last blocks and the step boundaries after them. The units
// are placed by byte copies, which keep the test's own accesses defined at odd addresses.
template <typename Unit>
void longStringsAtEveryAlignment(const Family<Unit>& f) {
    constexpr int32_t kLen = 700;
    ozmtest::GuardedRegion a(kLen * sizeof(Unit) + 64), b(64);
    ozmtest::Rng rng(31);
    const std::vector<Unit> set = {3, 200, 7, 9, 11, 13};
    const int32_t setLen = static_cast<int32_t>(set.size());
    const Unit* placedSet = ozmtest::placeAt(b.end() - setLen * sizeof(Unit), set);
    ozmtest::forEachKernel([&] {
        for (int32_t shift = 0; shift < 64; ++shift) {
            for (bool atEnd : {false, true}) {
                const int32_t len = kLen - (atEnd ? 0 : 1);
                uint8_t* at = atEnd ? a.end() - shift - len * sizeof(Unit) : a.begin() + shift;
                std::vector<Unit> units(len);
                for (int32_t i = 0; i < len; ++i) units[i] = static_cast<Unit>(20 + i % 50);
                const Unit* src = ozmtest::placeAt(at, units);
                // The filler holds no member: the planted unit, if any, is both answers.
                auto check = [&](int32_t expected) {
                    int32_t fwd = -2, rev = -2;
                    ASSERT_EQ(f.forward(src, len, placedSet, setLen, &fwd), ozmOk);
                    ASSERT_EQ(f.backward(src, len, placedSet, setLen, &rev), ozmOk);
                    ASSERT_EQ(fwd, expected) << "shift " << shift;
                    ASSERT_EQ(rev, expected) << "shift " << shift;
                };
                check(-1);
                for (int32_t pos = 0; pos < 80; ++pos) {
                    for (int32_t i : {pos, len - 1 - pos}) {
                        const Unit member = set[rng.range(0, setLen - 1)], kept = units[i];
                        memcpy(at + i * sizeof(Unit), &member, sizeof(Unit));
                        check(i);
                        memcpy(at + i * sizeof(Unit), &kept, sizeof(Unit));
                    }
                }
            }
        }
    });
}

TEST(FindCAny, LongStringsAtEveryAlignment) {
    longStringsAtEveryAlignment(k8u);
    longStringsAtEveryAlignment(k16u);
}

// Large 16-bit sets clustered in a narrow span (at the bottom, across 0x8000 and at the top of
// the unit range): the units just outside the span, the range's ends and the span's own ends
// are each found exactly when they are members.
TEST(FindCAny, ClusteredSets16u) {
    ozmtest::GuardedRegion a(1200 * sizeof(uint16_t)), b(256 * sizeof(uint16_t));
    ozmtest::Rng rng(29);
    ozmtest::forEachKernel([&] {
        for (uint32_t base : {0u, 0x7FC0u, 0xFF00u}) {
            for (int32_t setLen : {12, 64, 200}) {
                for (int32_t len : {9, 256, 1200}) {
                    uint16_t* set = b.atEnd<uint16_t>(setLen);
                    for (int32_t k = 0; k < setLen; ++k) set[k] = static_cast<uint16_t>(base + rng.range(1, 254));
                    std::vector<uint16_t> probes = {static_cast<uint16_t>(base), static_cast<uint16_t>(base + 255), 0,
                                                    0xFFFF, static_cast<uint16_t>(base - 1), static_cast<uint16_t>(base + 256)};
                    for (uint16_t probe : probes) {
                        uint16_t* src = a.atEnd<uint16_t>(len);
                        for (int32_t i = 0; i < len; ++i) src[i] = probes[rng.range(0, probes.size() - 1)];
                        src[rng.range(0, len - 1)] = probe;
                        if (rng.range(0, 1)) src[rng.range(0, len - 1)] = set[rng.range(0, setLen - 1)];
                        expectBoth(k16u, src, len, set, setLen);
                    }
                }
            }
        }
    });
}

// The zero unit is an ordinary member, and units compare unsigned (0xFF, 0xFFFF find only
// themselves).
TEST(FindCAny, ZeroAndTopUnits) {
    ozmtest::forEachKernel([&] {
        const uint8_t src8[20] = {5, 5, 5, 0xFF, 5, 0, 5, 0x7F, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 5, 5};
        const uint8_t set8[] = {0, 0xFF};
        expectBoth(k8u, src8, 20, set8, 2);
        const uint16_t src16[12] = {5, 0x8000, 5, 0xFFFF, 0, 5, 0x7FFF, 5, 0xFF, 5, 0, 5};
        const uint16_t set16[] = {0xFFFF, 0};
        expectBoth(k16u, src16, 12, set16, 2);
        int32_t index = -2;
        ASSERT_EQ(ozmsFindCAny_16u(src16, 12, set16, 2, &index), ozmOk);
        EXPECT_EQ(index, 3);
        ASSERT_EQ(ozmsFindRevCAny_8u(src8, 20, set8, 2, &index), ozmOk);
        EXPECT_EQ(index, 17);
    });
}

template <typename Unit>
void argumentChecks(const Family<Unit>& f) {
    const Unit src[4] = {1, 2, 3, 4}, set[2] = {3, 9};
    for (FindAny<Unit> find : {f.forward, f.backward}) {
        int32_t index = 77;
        struct Case {
            const Unit* src;
            int32_t len;
            const Unit* set;
            int32_t setLen;
            int32_t* pIndex;
            ozmStatus expected;
        } cases[] = {
            {nullptr, -1, set, -1, &index, ozmErrNullPtr},
            {src, 4, nullptr, 0, &index, ozmErrNullPtr},
            {src, -1, set, 2, nullptr, ozmErrNullPtr},
            {src, -1, set, -1, &index, ozmErrLength},
            {src, 4, set, -1, &index, ozmErrLength},
        };
        for (const Case& c : cases) {
            ozmtest::resetCoreCalls();
            EXPECT_EQ(find(c.src, c.len, c.set, c.setLen, c.pIndex), c.expected);
            EXPECT_EQ(index, 77);
            EXPECT_EQ(ozmtest::coreCalls().featureQueries, 0);
        }
        EXPECT_EQ(find(src, 4, set, 0, &index), ozmOk);
        EXPECT_EQ(index, -1);
        index = 77;
        EXPECT_EQ(find(src, 0, set, 2, &index), ozmOk);
        EXPECT_EQ(index, -1);
    }
}

TEST(FindCAny, ArgumentChecksInOrder) {
    argumentChecks(k8u);
    argumentChecks(k16u);
}

// One query for a set that fits the string-compare registers, none for a larger one.
// At every level; the level itself is asked once by calls that search, never by empty ones, nor
// by byte strings of at most 64 bytes with sets of at most 16 members (the short path).
template <typename Unit>
void featureQueries(const Family<Unit>& f) {
    std::vector<Unit> src(100, 1), set(f.stringCompareMaxSet + 1, 2);
    const bool bytes = sizeof(Unit) == 1;
    ozmtest::forEachLevel([&](int32_t) {
        for (FindAny<Unit> find : {f.forward, f.backward}) {
            for (int32_t len : {0, 1, 64, 65, 100}) {
                for (int32_t setLen : {0, 1, 4, 5, 16, 17, f.stringCompareMaxSet, f.stringCompareMaxSet + 1}) {
                    const bool shortPath = bytes && len <= 64 && setLen <= 16;
                    int32_t index = 0;
                    ozmtest::resetCoreCalls();
                    ASSERT_EQ(find(src.data(), len, set.data(), setLen, &index), ozmOk);
                    EXPECT_EQ(ozmtest::coreCalls().featureQueries, setLen <= f.stringCompareMaxSet ? 1 : 0)
                        << "len " << len << " setLen " << setLen;
                    EXPECT_EQ(ozmtest::coreCalls().levelQueries, OZM_WIDE && len > 0 && setLen > 0 && !shortPath ? 1 : 0)
                        << "len " << len << " setLen " << setLen;
                    EXPECT_EQ(ozmtest::coreCalls().allocations, 0);
                }
            }
        }
    });
}

TEST(FindCAny, FeatureAskedOnceForSmallSetsOnly) {
    featureQueries(k8u);
    featureQueries(k16u);
}

}  // namespace

// 16-bit strings and sets at odd addresses give the results of the same units at even ones, for
// every kernel choice (set sizes across the register counts and the table thresholds).
TEST(FindCAny16, OddAddressesMatchEvenOnes) {
    ozmtest::Rng rng(11);
    ozmtest::GuardedRegion srcRegion(1 << 16), setRegion(4096);
    ozmtest::forEachKernel([&] {
        for (int32_t len : {0, 1, 7, 8, 9, 33, 100, 4096, 8192}) {
            for (int32_t setLen : {1, 5, 9, 10, 17, 41, 60}) {
                std::vector<uint16_t> src = rng.units<uint16_t>(len, 200);
                std::vector<uint16_t> set = rng.units<uint16_t>(setLen, 200);
                src.reserve(1);  // a valid pointer for the empty source too
                const uint16_t* oddSrc = ozmtest::placeAt(srcRegion.end() - 2 * len - 1, src);
                const uint16_t* oddSet = ozmtest::placeAt(setRegion.begin() + 1, set);
                int32_t even = -2, odd = -2;
                ASSERT_EQ(ozmsFindCAny_16u(src.data(), len, set.data(), setLen, &even), ozmOk);
                ASSERT_EQ(ozmsFindCAny_16u(oddSrc, len, oddSet, setLen, &odd), ozmOk);
                EXPECT_EQ(odd, even) << "len " << len << " set " << setLen;
                ASSERT_EQ(ozmsFindRevCAny_16u(src.data(), len, set.data(), setLen, &even), ozmOk);
                ASSERT_EQ(ozmsFindRevCAny_16u(oddSrc, len, oddSet, setLen, &odd), ozmOk);
                EXPECT_EQ(odd, even) << "rev len " << len << " set " << setLen;
            }
        }
    });
}
