// The version record and ozmbqGetLibVersion.
#include "entry_decls.h"
#include "frame/entry.h"

namespace {

// versionText and the numeric fields must agree: 8.2.1 and revision 44077.
const ozmLibraryVersion kVersion = {
    8, 2, 1, 44077, {'z', 'd', '\0', '\0'}, "ozmBQ AVX (zd)", "8.2.1 (r44077)", "Oct  9 2014",
};

}  // namespace

OZM_DEFINE(const ozmLibraryVersion*, ozmbqGetLibVersion)(void) { return &kVersion; }
