// Internal memory primitives: argument checks, exact copies, moves and fills for every count
// around the kernels' thresholds and every misalignment, with sentinels and guard pages, at every
// kernel level the machine has.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "frame/memory.h"
#include "frame/memory_kernels.h"
#include "guarded.h"
#include "rng.h"
#include "test_core.h"

namespace {

constexpr uint8_t kSentinel = 0xA5;
constexpr size_t kSlack = 64;

// The counts the kernels branch on: every count to 300, counts that run the wide kernels' loops
// of four vectors once or more, then both sides of 16 KiB and 32 KiB.
std::vector<int32_t> copyCounts() {
    std::vector<int32_t> counts;
    for (int32_t n = 1; n <= 300; ++n) counts.push_back(n);
    for (int32_t n : {383, 384, 385, 447, 511, 512, 513, 577, 639, 640, 641, 1000, 4097}) counts.push_back(n);
    for (int32_t n : {16383, 16384, 32767, 32768, 32769}) counts.push_back(n);
    return counts;
}

std::vector<uint8_t> randomBytes(size_t count, uint32_t seed) {
    ozmtest::Rng rng(seed);
    return rng.units<uint8_t>(count);
}

// Checks that dst holds `expected` at offset and the sentinel everywhere else.
::testing::AssertionResult holdsOnly(const std::vector<uint8_t>& dst, size_t offset, const uint8_t* expected,
                                     size_t count) {
    for (size_t i = 0; i < offset; ++i)
        if (dst[i] != kSentinel) return ::testing::AssertionFailure() << "written before the range at -" << offset - i;
    if (memcmp(dst.data() + offset, expected, count) != 0) return ::testing::AssertionFailure() << "wrong bytes";
    for (size_t i = offset + count; i < dst.size(); ++i)
        if (dst[i] != kSentinel) return ::testing::AssertionFailure() << "written after the range at +" << i - offset - count;
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(MemoryPrimitives, NullBeforeSize) {
    uint8_t bytes[4] = {1, 2, 3, 4};
    uint16_t units[4] = {1, 2, 3, 4};
    EXPECT_EQ(ownCopy_8u(nullptr, bytes, 0), ozmErrNullPtr);
    EXPECT_EQ(ownCopy_8u(bytes, nullptr, -1), ozmErrNullPtr);
    EXPECT_EQ(ownCopy_16u(nullptr, units, 0), ozmErrNullPtr);
    EXPECT_EQ(ownMove_8u(bytes, nullptr, 0), ozmErrNullPtr);
    EXPECT_EQ(ownMove_16u(nullptr, units, -5), ozmErrNullPtr);
    EXPECT_EQ(ownZero_8u(nullptr, 0), ozmErrNullPtr);
    for (int32_t len : {0, -1, INT32_MIN}) {
        EXPECT_EQ(ownCopy_8u(bytes + 2, bytes, len), ozmErrSize);
        EXPECT_EQ(ownCopy_16u(units + 2, units, len), ozmErrSize);
        EXPECT_EQ(ownMove_8u(bytes + 1, bytes, len), ozmErrSize);
        EXPECT_EQ(ownMove_16u(units + 1, units, len), ozmErrSize);
        EXPECT_EQ(ownZero_8u(bytes, len), ozmErrSize);
    }
    // The byte count of a 16-bit move must fit a signed 32-bit value.
    EXPECT_EQ(ownMove_16u(units + 1, units, 0x40000000), ozmErrSize);
    const uint8_t untouchedBytes[4] = {1, 2, 3, 4};
    const uint16_t untouchedUnits[4] = {1, 2, 3, 4};
    EXPECT_EQ(memcmp(bytes, untouchedBytes, 4), 0);
    EXPECT_EQ(memcmp(units, untouchedUnits, 8), 0);
}

TEST(MemoryPrimitives, CopyEveryCountAndMisalignment) {
    ozmtest::forEachLevel([&](int32_t level) {
        SCOPED_TRACE(level);
        for (int32_t count : copyCounts()) {
            const std::vector<uint8_t> data = randomBytes(count + kSlack, count);
            // Every pair of 64-byte alignments up to 300 bytes; above, every destination alignment
            // (the wide kernels align their stores) with eight source ones.
            const int32_t srcShifts = count > 300 ? 8 : 64;
            for (int32_t srcShift = 0; srcShift < srcShifts; ++srcShift) {
                for (int32_t dstShift = 0; dstShift < 64; ++dstShift) {
                    std::vector<uint8_t> dst(count + 2 * kSlack, kSentinel);
                    ASSERT_EQ(ownCopy_8u(data.data() + srcShift, dst.data() + dstShift, count), ozmOk);
                    ASSERT_TRUE(holdsOnly(dst, dstShift, data.data() + srcShift, count))
                        << "count " << count << " src+" << srcShift << " dst+" << dstShift;
                }
            }
        }
    });
}

// Source and destination flush against guard pages at either end: any access outside faults.
TEST(MemoryPrimitives, CopyAndMoveStayInsideGuardedRanges) {
    ozmtest::forEachLevel([&](int32_t level) {
        SCOPED_TRACE(level);
        ozmtest::GuardedRegion srcRegion(40000), dstRegion(40000);
        for (int32_t count : copyCounts()) {
            const std::vector<uint8_t> data = randomBytes(count, count + 7);
            for (int32_t shift = 0; shift < 16; ++shift) {
                uint8_t* src = srcRegion.atEnd<uint8_t>(count);
                uint8_t* dst = dstRegion.atStart<uint8_t>(shift);
                memcpy(src, data.data(), count);
                ASSERT_EQ(ownCopy_8u(src, dst, count), ozmOk);
                ASSERT_EQ(memcmp(dst, data.data(), count), 0) << count;
                src = srcRegion.atStart<uint8_t>(shift);
                dst = dstRegion.atEnd<uint8_t>(count);
                memcpy(src, data.data(), count);
                ASSERT_EQ(ownMove_8u(src, dst, count), ozmOk);
                ASSERT_EQ(memcmp(dst, data.data(), count), 0) << count;
            }
        }
    });
}

// Copies whose destination lies just past a 4 KiB multiple from the source: large ones take the
// vector loops instead of string moves, and the vector loops copy from the end where the
// destination lies up to 255 bytes past such a multiple, above the source or below it. Same
// bytes, nothing outside the range, on both sides of each switch.
TEST(MemoryPrimitives, CopyNearFourKibDistances) {
    ozmtest::forEachLevel([&](int32_t level) {
        SCOPED_TRACE(level);
        for (int32_t count : {257, 2048, 4097, 40000}) {
            const std::vector<uint8_t> data = randomBytes(count, count);
            // The source `gap` bytes below the destination or above it; gap exceeds count, so the
            // ranges never overlap.
            const int32_t pages = (count + 4095) / 4096 * 4096;
            for (int32_t gap = pages - 64; gap <= pages + 300; gap += (gap < pages + 64 || gap > pages + 250) ? 1 : 7) {
                for (bool dstAbove : {true, false}) {
                    std::vector<uint8_t> buffer(count + gap + kSlack, kSentinel);
                    uint8_t* src = buffer.data() + (dstAbove ? 0 : gap);
                    uint8_t* dst = buffer.data() + (dstAbove ? gap : 0);
                    memcpy(src, data.data(), count);
                    std::vector<uint8_t> expected = buffer;
                    memcpy(expected.data() + (dst - buffer.data()), data.data(), count);
                    ASSERT_EQ(ownCopy_8u(src, dst, count), ozmOk);
                    ASSERT_TRUE(buffer == expected) << count << " " << gap << " " << dstAbove;
                }
            }
        }
    });
}

// Copies large enough for the wide levels' non-temporal stores (and the string moves or vector
// loops of the 128-bit level), on both sides of the threshold: exact bytes at three alignments,
// source and destination each flush against a guard page at either end.
TEST(MemoryPrimitives, CacheBypassingCopyStaysInsideGuardedRanges) {
    constexpr int32_t kLarge = 12 << 20;
    const std::vector<uint8_t> data = randomBytes(kLarge + 200, 11);
    ozmtest::GuardedRegion srcRegion(kLarge + 4096), dstRegion(kLarge + 4096);
    ozmtest::forEachLevel([&](int32_t level) {
        SCOPED_TRACE(level);
        for (int32_t count : {kLarge, kLarge + 1, kLarge + 63, kLarge + 200}) {
            for (int32_t shift : {0, 13, 64 - 1}) {
                uint8_t* src = srcRegion.atEnd<uint8_t>(count);
                uint8_t* dst = dstRegion.atStart<uint8_t>(shift);
                memcpy(src, data.data(), count);
                memset(dstRegion.begin(), kSentinel, 64);
                ASSERT_EQ(ownCopy_8u(src, dst, count), ozmOk);
                ASSERT_EQ(memcmp(dst, data.data(), count), 0) << count << " +" << shift;
                for (const uint8_t* p = dstRegion.begin(); p < dst; ++p) ASSERT_EQ(*p, kSentinel) << count;
                src = srcRegion.atStart<uint8_t>(shift);
                dst = dstRegion.atEnd<uint8_t>(count);
                memcpy(src, data.data() + 1, count - 1);
                ASSERT_EQ(ownCopy_8u(src, dst, count - 1), ozmOk);
                ASSERT_EQ(memcmp(dst, data.data() + 1, count - 1), 0) << count - 1 << " +" << shift;
            }
        }
    });
}

// Moves within one buffer, shifted up and down by 1 byte, by a block, by half the count and so
// that the ranges share one byte: the destination ends up with the source's previous contents.
TEST(MemoryPrimitives, MoveOverlappingBothDirections) {
    ozmtest::forEachLevel([&](int32_t level) {
        SCOPED_TRACE(level);
        std::vector<int32_t> counts;
        for (int32_t n = 1; n <= 200; ++n) counts.push_back(n);
        for (int32_t n : {255, 256, 257, 300, 383, 384, 385, 511, 512, 513, 640, 1000}) counts.push_back(n);
        for (int32_t n : {16383, 16384, 32767, 32768, 32769, 40000}) counts.push_back(n);
        for (int32_t count : counts) {
            const int32_t base = count + 32;
            const std::vector<uint8_t> data = randomBytes(3 * base, count);
            // 4080 and 4112: 16 bytes from a 4 KiB multiple, where large copies avoid string moves.
            for (int32_t distance : {1, 2, 16, count / 2 + 1, count - 1, count, 4080, 4112}) {
                if (distance > count + 32) continue;
                if (distance < 1) continue;
                for (int32_t dir : {1, -1}) {
                    for (int32_t shift = 0; shift < 32; shift += count > 300 ? 5 : 1) {
                        std::vector<uint8_t> buffer = data;
                        const uint8_t* src = buffer.data() + base + shift;
                        uint8_t* dst = buffer.data() + base + shift + dir * distance;
                        std::vector<uint8_t> expected = data;
                        memcpy(expected.data() + (dst - buffer.data()), data.data() + base + shift, count);
                        ASSERT_EQ(ownMove_8u(src, dst, count), ozmOk);
                        ASSERT_TRUE(buffer == expected) << "count " << count << " distance " << dir * distance
                                                        << " shift " << shift;
                    }
                }
            }
        }
    });
}

// Large moves on both sides of the size from which the wide loops align their loads instead of
// their stores: shifts by a byte, by an odd count, by a line, by a page and a bit, by half the
// count and by all but one byte, both ways, the moved span flush against either guard page.
TEST(MemoryPrimitives, LargeMovesOverlappingBothDirectionsStayInsideGuardedRanges) {
    constexpr int32_t kSwitch = 256 << 10;
    constexpr int32_t kMaxSpan = 2 * (kSwitch + 200);
    ozmtest::GuardedRegion region(kMaxSpan);
    const std::vector<uint8_t> data = randomBytes(region.size(), 17);
    ozmtest::forEachLevel([&](int32_t level) {
        SCOPED_TRACE(level);
        for (int32_t count : {kSwitch - 1, kSwitch, kSwitch + 1, kSwitch + 200}) {
            for (int32_t distance : {1, 33, 64, 4111, count / 2 + 1, count - 1}) {
                const size_t span = static_cast<size_t>(count) + distance;
                for (size_t lowest : {size_t{0}, size_t{13}, region.size() - span - 13, region.size() - span}) {
                    for (int32_t dir : {1, -1}) {
                        uint8_t* base = region.begin();
                        memcpy(base, data.data(), region.size());
                        const size_t from = dir > 0 ? lowest : lowest + distance;
                        const size_t to = dir > 0 ? lowest + distance : lowest;
                        std::vector<uint8_t> expected(data.begin(), data.begin() + region.size());
                        memcpy(expected.data() + to, data.data() + from, count);
                        ASSERT_EQ(ownMove_8u(base + from, base + to, count), ozmOk);
                        ASSERT_EQ(memcmp(base, expected.data(), region.size()), 0)
                            << "count " << count << " distance " << dir * distance << " at " << lowest;
                    }
                }
            }
        }
    });
}

TEST(MemoryPrimitives, SixteenBitCopyAndMove) {
    ozmtest::forEachLevel([&](int32_t level) {
        SCOPED_TRACE(level);
        ozmtest::Rng rng;
        for (int32_t count : {1, 7, 8, 100, 8191, 8192, 16384, 20000}) {
            std::vector<uint16_t> data = rng.units<uint16_t>(3 * count + 8);
            std::vector<uint16_t> dst(count + 2, 0xBEEF);
            ASSERT_EQ(ownCopy_16u(data.data() + 1, dst.data() + 1, count), ozmOk);
            EXPECT_EQ(memcmp(dst.data() + 1, data.data() + 1, 2 * count), 0);
            EXPECT_EQ(dst[0], 0xBEEF);
            EXPECT_EQ(dst[count + 1], 0xBEEF);
            for (int32_t distance : {1, -1, count}) {
                std::vector<uint16_t> buffer = data, expected = data;
                const size_t from = count / 2 + 2, to = from + distance;
                memcpy(expected.data() + to, data.data() + from, 2 * count);
                ASSERT_EQ(ownMove_16u(buffer.data() + from, buffer.data() + to, count), ozmOk);
                EXPECT_TRUE(buffer == expected) << count << " " << distance;
            }
        }
    });
}

TEST(MemoryPrimitives, ZeroEveryCountAndMisalignment) {
    ozmtest::forEachLevel([&](int32_t level) {
        SCOPED_TRACE(level);
        std::vector<int32_t> counts = copyCounts();
        counts.push_back(40000);
        for (int32_t count : counts) {
            const std::vector<uint8_t> zeros(count, 0);
            for (int32_t shift = 0; shift < 64; ++shift) {
                std::vector<uint8_t> dst(count + 2 * kSlack, kSentinel);
                ASSERT_EQ(ownZero_8u(dst.data() + shift, count), ozmOk);
                ASSERT_TRUE(holdsOnly(dst, shift, zeros.data(), count)) << "count " << count << " +" << shift;
            }
        }
    });
}

// Fills above 2 MiB ask the core library for the largest cache each time; a failing query, or a
// cache no smaller than the fill, keeps the ordinary fill, a smaller one selects the streaming
// fill. Every choice clears exactly the range.
TEST(MemoryPrimitives, LargeZeroFillAsksForTheCacheSize) {
    constexpr int32_t kLarge = 0x200000 + 1;
    struct Case {
        ozmtest::Cache mode;
        int32_t cacheBytes;
    };
    const Case cases[] = {{ozmtest::Cache::Fail, 0},
                          {ozmtest::Cache::Fixed, 1 << 20},
                          {ozmtest::Cache::Fixed, 0},
                          {ozmtest::Cache::Fixed, 64 << 20},
                          {ozmtest::Cache::Real, 0}};
    ozmtest::GuardedRegion region(kLarge + 4096);
    for (int32_t level = 0; level <= ozmtest::realLevel(); ++level) {
        for (const Case& c : cases) {
            // The wider levels differ in the fills only: one case for each.
            if (level > 0 && c.mode != ozmtest::Cache::Fail && c.cacheBytes != (1 << 20)) continue;
            ozmtest::CoreOverride core;
            core.cache(c.mode, c.cacheBytes).level(level);
            for (int32_t count : {kLarge, kLarge + 100, kLarge + 63}) {
                for (uint8_t* dst : {region.atEnd<uint8_t>(count), region.atStart<uint8_t>(0), region.atStart<uint8_t>(13)}) {
                    region.fill(kSentinel);
                    ozmtest::resetCoreCalls();
                    ASSERT_EQ(ownZero_8u(dst, count), ozmOk);
                    EXPECT_EQ(ozmtest::coreCalls().cacheQueries, 1);
                    const uint8_t* end = dst + count;
                    for (const uint8_t* p = region.begin(); p < region.end(); ++p)
                        ASSERT_EQ(*p, (p >= dst && p < end) ? 0 : kSentinel)
                            << "level " << level << " offset " << p - dst << " count " << count;
                }
            }
        }
    }
    // Up to 2 MiB no cache query is made.
    ozmtest::resetCoreCalls();
    ASSERT_EQ(ownZero_8u(region.begin(), 0x200000), ozmOk);
    EXPECT_EQ(ozmtest::coreCalls().cacheQueries, 0);
}

// Above 64 bytes each primitive asks for the level once (a 16-bit copy split in pieces too);
// up to 64 bytes, and on a failed check, nothing is asked. No primitive asks for the feature.
TEST(MemoryPrimitives, AskForTheLevelOnlyAboveSixtyFourBytes) {
    std::vector<uint8_t> a(400), b(400);
    std::vector<uint16_t> u(200), w(200);
    ozmtest::resetCoreCalls();
    ownCopy_8u(a.data(), b.data(), 64);
    ownMove_8u(a.data(), a.data() + 1, 64);
    ownCopy_16u(u.data(), w.data(), 32);
    ownMove_16u(u.data(), u.data() + 1, 32);
    ownZero_8u(a.data(), 64);
    ownCopy_8u(a.data(), b.data(), 0);
    EXPECT_EQ(ozmtest::coreCalls().levelQueries, 0);
    ownCopy_8u(a.data(), b.data(), 65);
    ownMove_8u(a.data(), a.data() + 1, 300);
    ownCopy_16u(u.data(), w.data(), 33);
    ownMove_16u(u.data() + 1, u.data(), 150);
    ownZero_8u(a.data(), 400);
    EXPECT_EQ(ozmtest::coreCalls().levelQueries, OZM_WIDE ? 5 : 0);
    EXPECT_EQ(ozmtest::coreCalls().featureQueries, 0);
}

#if OZM_X86
// The vector kernels of every level the machine has against the scalar references on random
// counts, shifts and overlaps.
TEST(MemoryPrimitives, VectorKernelsMatchScalarReference) {
    using Kernel = void (*)(const uint8_t*, uint8_t*, size_t);
    std::vector<Kernel> moves = {ozm::move_8u_sse2};
#if OZM_WIDE
    if (ozmtest::realLevel() >= 1) moves.push_back(ozm::move_8u_avx2);
    if (ozmtest::realLevel() >= 2) moves.push_back(ozm::move_8u_avx512);
#endif
    for (Kernel move : moves) {
        ozmtest::Rng rng;
        std::vector<uint8_t> a(80000), b(80000);
        for (int round = 0; round < 400; ++round) {
            const size_t count = rng.range(1, round % 2 ? 70000 : 2000);
            const size_t from = rng.range(0, 80000 - count), to = rng.range(0, 80000 - count);
            std::vector<uint8_t> init = rng.units<uint8_t>(a.size());
            a = init;
            b = init;
            move(a.data() + from, a.data() + to, count);
            ozm::move_8u_scalar(b.data() + from, b.data() + to, count);
            ASSERT_TRUE(a == b) << count << " " << from << " -> " << to;
        }
    }
}
#endif
