// Shuffle tables of the AVX2 and AVX-512 UTF-16 to UTF-8 kernels (utf_avx2.cpp, utf_avx512.cpp).
// Each file has its own copy (internal linkage); the rows are 16-byte shuffle controls applied
// to one 128-bit lane.
#pragma once

#include <stdint.h>

namespace ozm {

namespace {

// Packs the UTF-8 forms of four units, each in the low bytes of a 32-bit word, into consecutive
// bytes; entry (bit0 | bit1 << 4) by the units' form lengths, bit i of bit0 and of bit1 being
// bits 0 and 1 of unit i's length (0 drops the unit). Lanes after the packed bytes are zero.
struct WidePackEntry {
    uint8_t shuffle[16];
    uint32_t len;
};
struct WidePackTable {
    WidePackEntry e[256];
};
constexpr WidePackTable makeWidePackTable() {
    WidePackTable t{};
    for (int idx = 0; idx < 256; ++idx) {
        int p = 0;
        for (int i = 0; i < 4; ++i) {
            const int len = ((idx >> i) & 1) | (((idx >> (4 + i)) & 1) << 1);
            for (int b = 0; b < len; ++b) t.e[idx].shuffle[p++] = static_cast<uint8_t>(4 * i + b);
        }
        t.e[idx].len = static_cast<uint32_t>(p);
        for (; p < 16; ++p) t.e[idx].shuffle[p] = 0x80;
    }
    return t;
}
constexpr WidePackTable kWidePack = makeWidePackTable();

// Packs eight units' one- or two-byte forms, each in a 16-bit lane (ASCII in the low byte), by
// dropping the high byte of the ASCII lanes; entry by the units that take two bytes (bit i:
// unit i). The lane holds 8 plus that many bytes.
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
constexpr WidePairPackTable kWidePairPack = makeWidePairPackTable();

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
