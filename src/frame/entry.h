// Internal view of the export frame: the entry table, the implementation naming rule and the
// placeholder for exports whose family is not built yet.
//
// Every export X is implemented by ownImpl_X, declared (in the generated entry_decls.h) with the
// exact type of the public prototype, so a definition that drifts from the header fails to
// compile. Define an implementation as
//     OZM_DEFINE(ozmStatus, ozmsFindC_8u)(const uint8_t* pSrc, int32_t len, uint8_t ch, int32_t* pIndex)
#pragma once

#include <stdint.h>

#include "ozmbq.h"

#if defined(_WIN32)
#define OZM_HIDDEN
#else
#define OZM_HIDDEN __attribute__((visibility("hidden")))
#endif

#define OZM_DEFINE(ret, name) extern "C" ret OZM_STDCALL ownImpl_##name

// Places the implementation of export X on a 64-byte boundary (GCC and Clang; a no-op elsewhere),
// for exports whose short path is a few dozen instructions: a path that straddles one fetch line
// more measured up to a fifth slower on 64-byte inputs, and where it lands would otherwise move
// with the code around it. Write OZM_ALIGNED_IMPL(X); before OZM_DEFINE(..., X).
#if defined(__GNUC__)
#define OZM_ALIGNED_IMPL(name) extern "C" __attribute__((aligned(64))) decltype(::name) ownImpl_##name
#else
#define OZM_ALIGNED_IMPL(name) static_assert(true, "")
#endif

typedef void (*ozmEntry)(void);
enum { ozmEntryCount = 90 };

extern "C" OZM_HIDDEN const ozmEntry ozmEntryTable[ozmEntryCount];
// The export name of each slot, for the tests and the tool's diagnostics.
extern "C" OZM_HIDDEN const char* const ozmEntryNames[ozmEntryCount];

// What an unbuilt export answers: ozmErrBadArg for the status-returning ones.
template <typename T>
inline T ownPlaceholder() {
    return static_cast<T>(ozmErrBadArg);
}
template <>
inline void ownPlaceholder<void>() {}

// 1 for the slots that still hold the placeholder.
extern "C" OZM_HIDDEN const unsigned char ozmEntryIsPlaceholder[ozmEntryCount];
