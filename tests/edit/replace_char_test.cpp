// Single-unit replacement: checks, and every length to 300 at every misalignment of source and
// destination (odd addresses for 16-bit strings too), separate and in place, flush against
// guard pages, equal to a naive loop.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "edit/replace_char.h"
#include "edit_api.h"
#include "guarded.h"
#include "rng.h"

namespace {

template <typename Api>
class ReplaceC : public ::testing::Test {};
using Widths = ::testing::Types<EditApi8, EditApi16>;
TYPED_TEST_SUITE(ReplaceC, Widths);

// Through memcpy, since the 16-bit strings of the sweep may sit at odd addresses.
template <typename Unit>
std::vector<Unit> read(const Unit* p, size_t count) {
    std::vector<Unit> units(count);
    if (count) memcpy(units.data(), p, count * sizeof(Unit));
    return units;
}

template <typename Unit>
void write(Unit* p, const std::vector<Unit>& units) {
    if (!units.empty()) memcpy(p, units.data(), units.size() * sizeof(Unit));
}

template <typename Unit>
std::vector<Unit> naiveReplace(std::vector<Unit> units, Unit oldVal, Unit newVal) {
    for (Unit& u : units)
        if (u == oldVal) u = newVal;
    return units;
}

template <typename Unit>
Unit* at(uint8_t* base) {
    return reinterpret_cast<Unit*>(base);
}

}  // namespace

TYPED_TEST(ReplaceC, ChecksInOrder) {
    using Unit = typename TypeParam::Unit;
    Unit buffer[3] = {1, 2, 1};
    EXPECT_EQ(TypeParam::replace(nullptr, buffer, -1, 1, 2), ozmErrNullPtr);
    EXPECT_EQ(TypeParam::replace(buffer, nullptr, 3, 1, 2), ozmErrNullPtr);
    EXPECT_EQ(TypeParam::replace(buffer, buffer, -1, 1, 2), ozmErrLength);
    EXPECT_EQ(TypeParam::replace(buffer, buffer, 0, 1, 2), ozmOk);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(TypeParam::replace(buffer, buffer, 3, 1, 1), ozmOk);  // old equal to new: unchanged
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[2], 1);
}

TYPED_TEST(ReplaceC, SweepLengthsAndMisalignments) {
    using Unit = typename TypeParam::Unit;
    ozmtest::Rng rng;
    ozmtest::GuardedRegion srcRegion(8192), dstRegion(8192);
    // Units from a small alphabet, so that old and new values are frequent and adjacent; the
    // 0xFF.. unit checks the compare's signedness.
    const Unit alphabet[4] = {0, 1, 2, static_cast<Unit>(-1)};
    const Unit oldVals[2] = {1, static_cast<Unit>(-1)};
    for (int32_t len = 0; len <= 300; ++len) {
        std::vector<Unit> source(len);
        for (Unit& u : source) u = alphabet[rng.range(0, 3)];
        for (Unit oldVal : oldVals) {
            const Unit newVal = 2;
            const std::vector<Unit> expected = naiveReplace(source, oldVal, newVal);
            // Byte shifts: for 16-bit strings odd ones too.
            for (size_t shift = 0; shift < 16 * sizeof(Unit); ++shift) {
                const size_t bytes = len * sizeof(Unit);
                // Source after the leading guard, destination before the trailing one, and the reverse.
                Unit* src = at<Unit>(srcRegion.begin() + shift);
                Unit* dst = at<Unit>(dstRegion.end() - bytes);
                write(src, source);
                ASSERT_EQ(TypeParam::replace(src, dst, len, oldVal, newVal), ozmOk);
                ASSERT_EQ(read(dst, len), expected) << "len " << len << " src+" << shift;

                src = at<Unit>(srcRegion.end() - bytes);
                dst = at<Unit>(dstRegion.begin() + shift);
                write(src, source);
                ASSERT_EQ(TypeParam::replace(src, dst, len, oldVal, newVal), ozmOk);
                ASSERT_EQ(read(dst, len), expected) << "len " << len << " dst+" << shift;

                Unit* both = at<Unit>(dstRegion.end() - bytes - shift);
                write(both, source);
                ASSERT_EQ(TypeParam::replace(both, both, len, oldVal, newVal), ozmOk);
                ASSERT_EQ(read(both, len), expected) << "in place, len " << len << " end-" << shift;
            }
        }
    }
}

#if OZM_X86
// The vector kernels against the scalar reference on random lengths and placements.
TEST(ReplaceCKernels, VectorMatchesScalar) {
    ozmtest::Rng rng;
    std::vector<uint8_t> src(20000), a(20000), b(20000);
    for (int round = 0; round < 300; ++round) {
        for (auto& u : src) u = static_cast<uint8_t>(rng.range(0, 3));
        const int32_t len = static_cast<int32_t>(rng.range(0, 9000));
        const size_t from = rng.range(0, 64), to = rng.range(0, 64);
        ozm::replaceC_8u_sse2(src.data() + from, a.data() + to, len, 1, 3);
        ozm::replaceC_8u_scalar(src.data() + from, b.data() + to, len, 1, 3);
        ASSERT_EQ(memcmp(a.data() + to, b.data() + to, len), 0);
        const int32_t units = len / 2;
        uint16_t* src16 = reinterpret_cast<uint16_t*>(src.data() + 2 * (from / 2));
        uint16_t* a16 = reinterpret_cast<uint16_t*>(a.data() + 2 * (to / 2));
        uint16_t* b16 = reinterpret_cast<uint16_t*>(b.data() + 2 * (to / 2));
        ozm::replaceC_16u_sse2(src16, a16, units, 0x0101, 0x0303);
        ozm::replaceC_16u_scalar(src16, b16, units, 0x0101, 0x0303);
        ASSERT_EQ(memcmp(a16, b16, 2 * units), 0);
    }
}
#endif
