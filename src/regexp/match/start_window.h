// The bytes each of the first few offsets of a match can hold, worked out from the program before
// a search, so that the start-position scan can pass over positions where the first bytes already
// rule out every match (as "1994-" does for a dotted-quad pattern, whose first seven bytes are all
// digits or dots).
//
// Passing a position over is only allowed where the interpreter would fail there without the
// budget refusing a level and without reaching the step bound, so the analysis also bounds, for
// an attempt at any position, the levels it holds at once and the steps it takes. It gives up
// (no window) on anything whose work it cannot bound or whose length in bytes it cannot follow:
// unbounded repetitions, back-references, look-around, atomic and conditional groups, option
// changes, ignore case, code points, properties and classes that can match a non-ASCII character.
#pragma once

#include <stdint.h>

#include "regexp/program.h"

namespace ozm {

struct StartWindow {
    enum { MaxWidth = 8 };
    int32_t width;     // offsets checked, 0: no window
    int32_t minLen;    // the shortest match, in bytes
    uint8_t mask[256];  // bit k: the byte may stand at offset k of a match
};

// Fills *w for the program; w->width is 0 when there is no usable window. A window is returned
// only when an attempt anywhere holds fewer than `matchLimit` levels and takes at most `stepBound`
// steps.
void startWindow(const RegExpNode* program, int32_t nodeCount, const RegExpBlock* block, int32_t options,
                 int32_t matchLimit, uint64_t stepBound, StartWindow* w);

// Whether a match can start at p, the search ending at `end`.
inline bool windowAllows(const StartWindow& w, const uint8_t* p, const uint8_t* end) {
    if (end - p < w.minLen) return false;
    for (int32_t k = 0; k < w.width; ++k)
        if (((w.mask[p[k]] >> k) & 1u) == 0) return false;
    return true;
}

}  // namespace ozm
