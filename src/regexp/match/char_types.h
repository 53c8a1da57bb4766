// The byte predicates of the character types \d \D \s \S \w \W and '.', shared by the interpreter
// and the first-byte analysis.
#pragma once

#include <stdint.h>

#include "regexp/program.h"

namespace ozm {

constexpr bool isDigitByte(uint32_t b) { return b - '0' < 10u; }
constexpr bool isAsciiLetter(uint32_t b) { return ((b | 0x20u) - 'a') < 26u; }
constexpr bool isWordByte(uint32_t b) { return isDigitByte(b) || isAsciiLetter(b) || b == '_'; }
constexpr bool isSpaceByte(uint32_t b) { return b == 0x20 || (b >= 0x09 && b <= 0x0D && b != 0x0B); }

// A character type on one byte (a one-byte character, or the first byte of a class's character).
constexpr bool byteTypeMatches(int32_t letter, uint32_t b, int32_t options) {
    switch (letter) {
    case '.': return b != 0x0A || (options & RegExpDotAll) != 0;
    case 'd': return isDigitByte(b);
    case 'D': return !isDigitByte(b);
    case 's': return isSpaceByte(b);
    case 'S': return !isSpaceByte(b);
    case 'w': return isWordByte(b);
    case 'W': return !isWordByte(b);
    default: return false;
    }
}

// The answers of the types for the 128 ASCII bytes, bit b of word b / 32: one row per letter of
// "dDsSwW.", then '.' with dot-all.
struct AsciiTypeTable {
    uint32_t bits[8][4];
    constexpr AsciiTypeTable() : bits() {
        const char letters[8] = {'d', 'D', 's', 'S', 'w', 'W', '.', '.'};
        for (int row = 0; row < 8; ++row)
            for (uint32_t b = 0; b < 0x80; ++b)
                if (byteTypeMatches(letters[row], b, row == 7 ? RegExpDotAll : 0)) bits[row][b >> 5] |= 1u << (b & 31);
    }
};
inline constexpr AsciiTypeTable asciiTypeTable{};

// The row of a type letter under `options`, or null for a letter that is no type.
inline const uint32_t* asciiTypeBits(int32_t letter, int32_t options) {
    switch (letter) {
    case 'd': return asciiTypeTable.bits[0];
    case 'D': return asciiTypeTable.bits[1];
    case 's': return asciiTypeTable.bits[2];
    case 'S': return asciiTypeTable.bits[3];
    case 'w': return asciiTypeTable.bits[4];
    case 'W': return asciiTypeTable.bits[5];
    case '.': return asciiTypeTable.bits[(options & RegExpDotAll) != 0 ? 7 : 6];
    default: return nullptr;
    }
}

// ... and on a character of two or more bytes.
inline bool wideTypeMatches(int32_t letter) { return letter == '.' || letter == 'D' || letter == 'S' || letter == 'W'; }

}  // namespace ozm
