// The bytes a match can start with, worked out from the program before a search, so that the
// start-position scan can pass over positions where the interpreter could only fail.
#pragma once

#include <stdint.h>

#include "regexp/program.h"

namespace ozm {

// Fills possible[b] for every byte b that the first byte of a match can be, and returns true;
// returns false when that is not known or when the program can match the empty string (then
// every position must be tried). `options` is the state's option word. *pLevels receives a bound
// on the levels of the budget that an attempt enters before it fails on a byte outside the set,
// so that the caller passes positions over only where the budget could not have run out there.
bool matchFirstBytes(const RegExpNode* program, int32_t nodeCount, const RegExpBlock* block, int32_t options,
                     bool possible[256], int32_t* pLevels);

}  // namespace ozm
