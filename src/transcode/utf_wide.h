// Shuffle tables of the AVX2 conversion kernel (utf_avx2.cpp), with internal linkage; the rows
// are 16-byte shuffle controls applied to one 128-bit lane.
#pragma once

#include <stdint.h>

namespace ozm {

namespace {

// Gathers the 16-bit lanes of a byte mask's set bits (bit i: lane i) into the first lanes,
// lowest first, byte-swapped with `swap`; the lanes after them zero.
struct WideGatherTable {
    uint8_t shuffle[256][16];
};
constexpr WideGatherTable makeWideGatherTable(bool swap) {
    WideGatherTable t{};
    for (int m = 0; m < 256; ++m) {
        int p = 0;
        for (int i = 0; i < 8; ++i)
            if ((m >> i) & 1) {
                t.shuffle[m][p++] = static_cast<uint8_t>(2 * i + (swap ? 1 : 0));
                t.shuffle[m][p++] = static_cast<uint8_t>(2 * i + (swap ? 0 : 1));
            }
        for (; p < 16; ++p) t.shuffle[m][p] = 0x80;
    }
    return t;
}

}  // namespace

}  // namespace ozm
