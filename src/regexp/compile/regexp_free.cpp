// ozmsRegExpFree, which is also the implementation of ozmsRegExpMultiFree: the block goes back to
// the core library as it is, without a check.
#include "entry_decls.h"
#include "frame/core.h"
#include "frame/entry.h"

OZM_DEFINE(void, ozmsRegExpFree)(ozmRegExpState* pState) { ownFree(pState); }
