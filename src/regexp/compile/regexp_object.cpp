// The compiled-pattern object: ozmsRegExpGetSize, ozmsRegExpInit, ozmsRegExpInitAlloc and the two
// setters. A block is 20 bytes per pattern byte plus 40052, the same on every target; a pattern
// whose block size would not fit a signed 32-bit count is refused with ozmErrLength.
#include <string.h>

#include "entry_decls.h"
#include "frame/core.h"
#include "frame/entry.h"
#include "regexp/compile/compiler.h"

namespace {

// The pattern's length, or -1 when its block would be larger than INT32_MAX bytes.
int32_t patternLength(const char* pPattern) {
    size_t len = strlen(pPattern);
    const size_t maxLen = (size_t(INT32_MAX) - ozm::RegExpSizeBase) / ozm::RegExpNodeBytes;
    return len > maxLen ? -1 : static_cast<int32_t>(len);
}

int32_t blockSize(int32_t patternLen) { return ozm::RegExpNodeBytes * patternLen + ozm::RegExpSizeBase; }

}  // namespace

OZM_DEFINE(ozmStatus, ozmsRegExpGetSize)(const char* pPattern, int32_t* pSize) {
    if (pPattern == nullptr || pSize == nullptr) return ozmErrNullPtr;
    int32_t len = patternLength(pPattern);
    if (len < 0) return ozmErrLength;
    *pSize = blockSize(len);
    return ozmOk;
}

OZM_DEFINE(ozmStatus, ozmsRegExpInit)(const char* pPattern, const char* pOptions, ozmRegExpState* pState,
                                      int32_t* pErrOffset) {
    if (pPattern == nullptr || pState == nullptr || pErrOffset == nullptr) return ozmErrNullPtr;
    int32_t len = patternLength(pPattern);
    if (len < 0) return ozmErrLength;
    return ozm::compilePattern(reinterpret_cast<const uint8_t*>(pPattern), len,
                               reinterpret_cast<const uint8_t*>(pOptions), ozm::regexpBlock(pState), pErrOffset);
}

OZM_DEFINE(ozmStatus, ozmsRegExpInitAlloc)(const char* pPattern, const char* pOptions, ozmRegExpState** ppState,
                                           int32_t* pErrOffset) {
    if (pPattern == nullptr || ppState == nullptr) return ozmErrNullPtr;
    int32_t len = patternLength(pPattern);
    if (len < 0) {
        *ppState = nullptr;
        return ozmErrLength;
    }
    ozmRegExpState* state = static_cast<ozmRegExpState*>(ownMalloc(blockSize(len)));
    *ppState = state;
    if (state == nullptr) return ozmErrNullPtr;
    ozmStatus status = ownImpl_ozmsRegExpInit(pPattern, pOptions, state, pErrOffset);
    if (status != ozmOk) {
        ownFree(state);
        *ppState = nullptr;
    }
    return status;
}

OZM_DEFINE(ozmStatus, ozmsRegExpSetMatchLimit)(int32_t matchLimit, ozmRegExpState* pState) {
    if (pState == nullptr) return ozmErrNullPtr;
    if (matchLimit < 0) return ozmErrLength;
    ozm::regexpBlock(pState)->header.matchLimit = matchLimit;
    return ozmOk;
}

OZM_DEFINE(ozmStatus, ozmsRegExpSetFormat)(ozmRegExpFormat fmt, ozmRegExpState* pState) {
    if (pState == nullptr) return ozmErrNullPtr;
    if (fmt != ozmRegExpFormatBytes && fmt != ozmRegExpFormatUTF8) return ozmErrBadArg;
    ozm::regexpBlock(pState)->header.format = fmt;
    return ozmOk;
}
