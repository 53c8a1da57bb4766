// The library's only way to the core library: allocation wrappers, the feature answer and the
// kernel level.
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

// Kernel levels. OZM_WIDE is set on the builds that carry the AVX2 and AVX-512 kernels (x86-64,
// not Windows, not portable); the others run the 128-bit kernels and never ask.
namespace ozm {

enum : int32_t { kLevel128 = 0, kLevelAvx2 = 1, kLevelAvx512 = 2 };

// The widest level the core library grants; asked by each family once per call that may run a
// wider kernel.
inline int32_t ownLevel() {
#if OZM_WIDE
    return ownGetLevel();
#else
    return kLevel128;
#endif
}

}  // namespace ozm
