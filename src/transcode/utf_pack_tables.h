// Shuffle tables shared by the UTF conversion kernels of every instruction set (plain data, no
// intrinsics, so any kernel file may include it).
#pragma once

#include <stdint.h>

namespace ozm {
namespace {

// Shuffles that pack eight units' one- or two-byte forms, each in a 16-bit lane (ASCII in the
// low byte, a two-byte form lead first), by dropping the high byte of the ASCII lanes; entry by
// the units that take two bytes (bit i: unit i). Lanes after the packed bytes are zero.
struct PairPackTable {
    uint8_t shuffle[256][16];
};
constexpr PairPackTable makePairPackTable() {
    PairPackTable t{};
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

}  // namespace
}  // namespace ozm
