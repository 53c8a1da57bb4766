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

// At p, with at least minLen bytes before the search end: 0 when a match can start here, else
// how many positions from p on can be passed over. A byte that may stand at no offset of the
// window rules out every start that would place it inside the window, so the scan goes on after
// it.
inline int32_t windowSkip(const StartWindow& w, const uint8_t* p) {
    for (int32_t k = 0; k < w.width; ++k) {
        const uint32_t m = w.mask[p[k]];
        if (((m >> k) & 1u) == 0) return m == 0 ? k + 1 : 1;
    }
    return 0;
}

// Whether a match can start at p, the search ending at `end`.
inline bool windowAllows(const StartWindow& w, const uint8_t* p, const uint8_t* end) {
    return end - p >= w.minLen && windowSkip(w, p) == 0;
}

}  // namespace ozm
