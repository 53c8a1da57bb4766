// The match driver behind ozmsRegExpFind_8u, shared with replacement and the multi-pattern table.
#pragma once

#include <stdint.h>

#include "frame/core.h"
#include "ozmbq.h"

namespace ozm {

// The search of ozmsRegExpFind_8u, with its argument checks in the same order. replaceFlag 0:
// exactly ozmsRegExpFind_8u. Nonzero (replacement): in find-all mode every match delivers all
// its records, record 0 first, also for patterns with capturing groups.
ozmStatus regexpSearch(const uint8_t* pSrc, int32_t srcLen, ozmRegExpState* pState, ozmRegExpFind* pFind,
                       int32_t* pNumFind, int32_t replaceFlag);
// The same with the kernel level of a call that runs more than this search (a replacement's
// copies, a table's patterns): the call asks for the level once, through `level`.
ozmStatus regexpSearch(const uint8_t* pSrc, int32_t srcLen, ozmRegExpState* pState, ozmRegExpFind* pFind,
                       int32_t* pNumFind, int32_t replaceFlag, CallLevel& level);

// The same search without the start window (start_window.h) and the capture-run path: the
// interpreter alone, the reference their tests compare with.
ozmStatus regexpSearchReference(const uint8_t* pSrc, int32_t srcLen, ozmRegExpState* pState, ozmRegExpFind* pFind,
                                int32_t* pNumFind, int32_t replaceFlag);

}  // namespace ozm
