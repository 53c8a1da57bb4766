// Shuffle tables of the wider conversion kernels (utf_avx2.cpp, utf_avx512.cpp), with internal
// linkage; the rows are 16-byte shuffle controls applied to one 128-bit lane.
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

// Packs the UTF-8 forms of eight units below U+0800, each in a 16-bit lane (an ASCII unit in the
// low byte, a two-byte form lead first), by dropping the high byte of the ASCII lanes; row by the
// units that take two bytes (bit i: unit i). Lanes after the packed bytes are zero.
struct WidePairPackTable {
    uint8_t shuffle[256][16];
};
constexpr WidePairPackTable makeWidePairPackTable() {
    WidePairPackTable t{};
    for (int m = 0; m < 256; ++m) {
        int p = 0;
        for (int i = 0; i < 8; ++i) {
            t.shuffle[m][p++] = static_cast<uint8_t>(2 * i);
            if ((m >> i) & 1) t.shuffle[m][p++] = static_cast<uint8_t>(2 * i + 1);
        }
        for (; p < 16; ++p) t.shuffle[m][p] = 0x80;
    }
    return t;
}

// Packs the UTF-8 forms of four units, each in the low bytes of a 32-bit lane, first byte lowest;
// row by their lengths, two bits per unit (bit 2i: unit i takes two bytes or more, bit 2i + 1:
// three). A unit's length is 1 plus its two bits, the four's 4 plus the row's set bits. Lanes
// after the packed bytes are zero.
struct WideQuadPackTable {
    uint8_t shuffle[256][16];
};
constexpr WideQuadPackTable makeWideQuadPackTable() {
    WideQuadPackTable t{};
    for (int m = 0; m < 256; ++m) {
        int p = 0;
        for (int i = 0; i < 4; ++i) {
            const int length = 1 + ((m >> (2 * i)) & 1) + ((m >> (2 * i + 1)) & 1);
            for (int b = 0; b < length; ++b) t.shuffle[m][p++] = static_cast<uint8_t>(4 * i + b);
        }
        for (; p < 16; ++p) t.shuffle[m][p] = 0x80;
    }
    return t;
}

}  // namespace

}  // namespace ozm
