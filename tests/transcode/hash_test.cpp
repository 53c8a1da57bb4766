// Hashes: checks, the worked values, and every length 0 to 300 (and some long inputs) against the
// recurrences, with zero units placed for the early stop, at every kernel level.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "guarded.h"
#include "ozmbq.h"
#include "rng.h"
#include "test_core.h"
#include "transcode/hash.h"

namespace {

using Hash8 = ozmStatus(OZM_STDCALL*)(const uint8_t*, int32_t, uint32_t*);
using Hash16 = ozmStatus(OZM_STDCALL*)(const uint16_t*, int32_t, uint32_t*);

struct Family {
    const char* name;
    Hash8 h8;
    Hash16 h16;
    uint32_t (*ref8)(const uint8_t*, int32_t);
    uint32_t (*ref16)(const uint16_t*, int32_t);
};

const Family kFamilies[] = {
    {"shift", ozmsHash_8u32u, ozmsHash_16u32u, ozm::hashShift_8u_scalar, ozm::hashShift_16u_scalar},
    {"sj2", ozmsHashSJ2_8u32u, ozmsHashSJ2_16u32u, ozm::hashSJ2_8u_scalar, ozm::hashSJ2_16u_scalar},
    {"mscs", ozmsHashMSCS_8u32u, ozmsHashMSCS_16u32u, ozm::hashMSCS_8u_scalar, ozm::hashMSCS_16u_scalar},
};

// An empty vector's data() may be null; an empty input still needs a valid pointer.
uint32_t run8(Hash8 f, const std::vector<uint8_t>& v) {
    static const uint8_t none[1] = {0};
    uint32_t h = 0xDEADBEEF;
    EXPECT_EQ(f(v.empty() ? none : v.data(), static_cast<int32_t>(v.size()), &h), ozmOk);
    return h;
}
uint32_t run16(Hash16 f, const std::vector<uint16_t>& v) {
    static const uint16_t none[1] = {0};
    uint32_t h = 0xDEADBEEF;
    EXPECT_EQ(f(v.empty() ? none : v.data(), static_cast<int32_t>(v.size()), &h), ozmOk);
    return h;
}

}  // namespace

TEST(Hash, ArgumentChecksWriteNothing) {
    uint8_t b[1] = {1};
    uint16_t w[1] = {1};
    uint32_t h = 77;
    for (const Family& f : kFamilies) {
        EXPECT_EQ(f.h8(nullptr, -1, &h), ozmErrNullPtr);
        EXPECT_EQ(f.h8(b, -1, nullptr), ozmErrNullPtr);
        EXPECT_EQ(f.h8(b, -1, &h), ozmErrLength);
        EXPECT_EQ(f.h16(nullptr, 1, &h), ozmErrNullPtr);
        EXPECT_EQ(f.h16(w, 1, nullptr), ozmErrNullPtr);
        EXPECT_EQ(f.h16(w, -1, &h), ozmErrLength);
    }
    EXPECT_EQ(h, 77u);
}

TEST(Hash, WorkedValues) {
    const std::vector<uint8_t> abc = {0x61, 0x62, 0x63};
    const std::vector<uint16_t> abc16 = {0x61, 0x62, 0x63};
    const uint32_t expect[3] = {0x00000123, 0x00017862, 0x0B873285};
    const uint32_t empty[3] = {0, 0, 5381};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(run8(kFamilies[k].h8, abc), expect[k]) << kFamilies[k].name;
        EXPECT_EQ(run16(kFamilies[k].h16, abc16), expect[k]) << kFamilies[k].name;
        EXPECT_EQ(run8(kFamilies[k].h8, {}), empty[k]);
        EXPECT_EQ(run16(kFamilies[k].h16, {}), empty[k]);
    }
    EXPECT_EQ(run8(ozmsHashMSCS_8u32u, {0x61, 0x00, 0x63}), 177604u);
    EXPECT_EQ(run16(ozmsHashMSCS_16u32u, {0x61, 0x00, 0x63}), 177604u);
    EXPECT_EQ(run8(ozmsHashMSCS_8u32u, {0x00, 0x61}), 5381u);
    EXPECT_EQ(run8(ozmsHash_8u32u, std::vector<uint8_t>(33, 0xFF)), 0x55u);
    EXPECT_EQ(run8(ozmsHash_8u32u, std::vector<uint8_t>(40, 0xFF)), 0x55u);
    EXPECT_EQ(run16(ozmsHash_16u32u, {0xFFFF, 0xFFFF}), 0x00010001u);
    EXPECT_EQ(run8(ozmsHashSJ2_8u32u, {0xFF, 0xFF}), 8160u);
}

TEST(Hash, EveryLengthAgainstRecurrenceOnGuardedBuffers) {
    ozmtest::GuardedRegion r8(4096), r16(4096);
    ozmtest::Rng rng;
    ozmtest::forEachLevel([&](int32_t level) {
        // Past 256 units the widest multiply-by-31 kernel runs two steps and a tail.
        for (int32_t len = 0; len <= 300; ++len) {
            for (int trial = 0; trial < (len <= 70 ? 20 : 3); ++trial) {
                uint8_t* p8 = r8.atEnd<uint8_t>(len);
                uint16_t* p16 = r16.atEnd<uint16_t>(len);
                // Nonzero units mostly; a zero now and then for the early stop.
                for (int32_t i = 0; i < len; ++i) {
                    uint32_t v = rng.next();
                    p16[i] = static_cast<uint16_t>(v % 97 == 0 ? 0 : (v >> 8) | 1u);
                    p8[i] = static_cast<uint8_t>(trial < 10 ? p16[i] : (p16[i] | 1u));
                }
                for (const Family& f : kFamilies) {
                    uint32_t h8 = 0, h16 = 0;
                    ASSERT_EQ(f.h8(p8, len, &h8), ozmOk);
                    ASSERT_EQ(f.h16(p16, len, &h16), ozmOk);
                    ASSERT_EQ(h8, f.ref8(p8, len)) << f.name << " len " << len << " level " << level;
                    ASSERT_EQ(h16, f.ref16(p16, len)) << f.name << " len " << len << " level " << level;
                }
            }
        }
    });
}

TEST(Hash, SameValuesHashAlikeInBothWidths) {
    ozmtest::forEachLevel([](int32_t) {
        ozmtest::Rng rng;
        for (int32_t len : {0, 1, 31, 32, 33, 100, 255, 256, 257, 1000, 4099, 70001}) {
            auto v8 = rng.units<uint8_t>(len, 255);
            std::vector<uint16_t> v16(v8.begin(), v8.end());
            for (const Family& f : kFamilies) {
                EXPECT_EQ(run8(f.h8, v8), run16(f.h16, v16)) << f.name << " len " << len;
                EXPECT_EQ(run8(f.h8, v8), f.ref8(v8.data(), len)) << f.name << " len " << len;
            }
        }
    });
}

TEST(Hash, SixteenBitUnitsAtOddAddresses) {
    ozmtest::forEachLevel([](int32_t) {
        ozmtest::Rng rng;
        for (int32_t len : {1, 31, 32, 33, 70, 500}) {
            auto v = rng.units<uint16_t>(len, 0xFFFF);
            for (auto& u : v) u |= 1;  // no zero, so the multiply-33 hash reads everything
            std::vector<uint8_t> bytes(2 * len + 1);
            memcpy(bytes.data() + 1, v.data(), 2 * len);
            const uint16_t* odd = reinterpret_cast<const uint16_t*>(bytes.data() + 1);
            for (const Family& f : kFamilies) {
                uint32_t h = 0;
                ASSERT_EQ(f.h16(odd, len, &h), ozmOk);
                EXPECT_EQ(h, f.ref16(v.data(), len)) << f.name << " len " << len;
            }
        }
    });
}

TEST(Hash, MscsReadsNothingAfterTheZero) {
    // The count is only an upper bound: the string ends at its zero flush against the guard.
    ozmtest::GuardedRegion r(4096);
    uint8_t* p = r.atEnd<uint8_t>(3);
    p[0] = 0x61, p[1] = 0x62, p[2] = 0;
    uint32_t h = 0;
    ASSERT_EQ(ozmsHashMSCS_8u32u(p, 1000, &h), ozmOk);
    EXPECT_EQ(h, 5860902u);
}

// Only the multiply-by-31 hash has wider kernels: it asks the level once per call after its
// checks; the other two never ask. None asks the processor-feature question.
TEST(Hash, LevelAskedOnlyWhereAWiderKernelExists) {
    uint8_t b[300] = {1};
    uint16_t w[300] = {1};
    uint32_t h;
    ozmtest::resetCoreCalls();
    for (const Family& f : kFamilies) {
        f.h8(b, 300, &h);
        f.h16(w, 300, &h);
        f.h8(b, -1, &h);
        f.h16(nullptr, 1, &h);
    }
    EXPECT_EQ(ozmtest::coreCalls().levelQueries, OZM_WIDE ? 2 : 0);
    EXPECT_EQ(ozmtest::coreCalls().featureQueries, 0);
}
