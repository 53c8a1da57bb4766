// Reference case-insensitive comparisons, one unit at a time.
#include "case/ignore_case.h"
#include "frame/units.h"
#include "case/unicode_case_table.h"

namespace ozm {
namespace {

// Units are widened to int32_t before subtracting, so the result is the signed difference of the
// first folded pair that differs, or 0 when len is zero or negative.
template <typename Unit>
int32_t compareFoldUnits(const Unit* a, const Unit* b, int32_t len, Unit lo, Unit hi, Unit add) {
    for (int32_t i = 0; i < len; ++i) {
        int32_t x = loadUnit(a + i), y = loadUnit(b + i);
        // The sum is not cut back to the unit width, so add must shift upward without wrapping.
        // With lo 0x41, hi 0x5A and add 0x20, comparing 0x41 with 0x62 gives 0x61 - 0x62 = -1.
        if (x >= lo && x <= hi) x += add;
        if (y >= lo && y <= hi) y += add;
        if (x != y) return x - y;
    }
    return 0;
}

}  // namespace

int32_t compareFold_8u_scalar(const uint8_t* a, const uint8_t* b, int32_t len, uint8_t lo, uint8_t hi, uint8_t add) {
    return compareFoldUnits(a, b, len, lo, hi, add);
}
int32_t compareFold_16u_scalar(const uint16_t* a, const uint16_t* b, int32_t len, uint16_t lo, uint16_t hi, uint16_t add) {
    return compareFoldUnits(a, b, len, lo, hi, add);
}
// The SSE2 kernel hands its last units, fewer than 8, to this function, so both must form the
// difference in the same way.
int32_t compareIgnoreCase_16u_scalar(const uint16_t* a, const uint16_t* b, int32_t len) {
    for (int32_t i = 0; i < len; ++i) {
        uint16_t x = loadUnit(a + i), y = loadUnit(b + i);
        int32_t d = (x + lowerDelta(x)) - (y + lowerDelta(y));
        if (d != 0) return d;
    }
    return 0;
}

#if !OZM_X86
// With OZM_X86 set, the SSE2 kernels define these three names instead.
int32_t compareFold_8u(const uint8_t* a, const uint8_t* b, int32_t len, uint8_t lo, uint8_t hi, uint8_t add) {
    return compareFoldUnits(a, b, len, lo, hi, add);
}
int32_t compareFold_16u(const uint16_t* a, const uint16_t* b, int32_t len, uint16_t lo, uint16_t hi, uint16_t add) {
    return compareFoldUnits(a, b, len, lo, hi, add);
}
int32_t compareIgnoreCase_16u(const uint16_t* a, const uint16_t* b, int32_t len) {
    return compareIgnoreCase_16u_scalar(a, b, len);
}
#endif

}  // namespace ozm
