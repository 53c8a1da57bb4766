// The byte predicates of the character types \d \D \s \S \w \W and '.', shared by the interpreter
// and the first-byte analysis.
#pragma once

#include <stdint.h>

#include "regexp/program.h"

namespace ozm {

inline bool isDigitByte(uint32_t b) { return b - '0' < 10u; }
inline bool isAsciiLetter(uint32_t b) { return ((b | 0x20u) - 'a') < 26u; }
inline bool isWordByte(uint32_t b) { return isDigitByte(b) || isAsciiLetter(b) || b == '_'; }
inline bool isSpaceByte(uint32_t b) { return b == 0x20 || (b >= 0x09 && b <= 0x0D && b != 0x0B); }

// A character type on one byte (a one-byte character, or the first byte of a class's character).
inline bool byteTypeMatches(int32_t letter, uint32_t b, int32_t options) {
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

// ... and on a character of two or more bytes.
inline bool wideTypeMatches(int32_t letter) { return letter == '.' || letter == 'D' || letter == 'S' || letter == 'W'; }

}  // namespace ozm
