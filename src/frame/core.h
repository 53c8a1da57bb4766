// The library's only way to the core library: allocation wrappers and the feature answer.
#pragma once

#include <stdint.h>

#include "core/ozmcore.h"

// Null for a size below 1, without asking the core library.
inline void* ownMalloc(int32_t size) {
    if (size < 1) return nullptr;
    return ozmMalloc(size);
}

inline void ownFree(void* ptr) { ozmFree(ptr); }

// Asked anew on every call that chooses a kernel; nothing is cached.
inline bool ownHasSse42() { return ownGetFeature(ozmCpuFeatureSSE42) != 0; }
