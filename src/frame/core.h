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

// kLevelAvx512Vbmi is AVX-512 with the byte permutes (VBMI) and byte compresses (VBMI2): the
// kernels that need them test for it, every other family runs its AVX-512 kernels there too.
enum : int32_t { kLevel128 = 0, kLevelAvx2 = 1, kLevelAvx512 = 2, kLevelAvx512Vbmi = 3 };

// The widest level the core library grants; asked by each family once per call that may run a
// wider kernel.
static inline int32_t ownLevel() {
#if OZM_WIDE
    return ownGetLevel();
#else
    return kLevel128;
#endif
}

// The level of one export call that may run several kernels (an edit's copies and moves, a
// replacement's pieces, a table of patterns): asked the first time a kernel needs it, then reused
// for the rest of the call, so the call asks at most once.
class CallLevel {
public:
    int32_t get() {
        if (level_ < 0) level_ = ownLevel();
        return level_;
    }

private:
    int32_t level_ = -1;
};

// The form of a kernel for `level`: its AVX-512 form (at either AVX-512 level), its AVX2 form or
// the 128-bit kernel itself.
template <typename Kernel>
static inline Kernel kernelAt(int32_t level, Kernel k128, Kernel kAvx2, Kernel kAvx512) {
    if (level >= kLevelAvx512) return kAvx512;
    return level == kLevelAvx2 ? kAvx2 : k128;
}

}  // namespace ozm

// OZM_AT_LEVEL(level, f): f's form for a level asked before (f_avx512, f_avx2 or f, the 128-bit
// kernel). OZM_BY_LEVEL(f) asks the level for it, so an export uses it once, after its argument
// checks. Builds without the wider kernels name f and never ask.
#if OZM_WIDE
#define OZM_AT_LEVEL(level, kernel) ::ozm::kernelAt(level, kernel, kernel##_avx2, kernel##_avx512)
#define OZM_BY_LEVEL(kernel) OZM_AT_LEVEL(::ozm::ownLevel(), kernel)
#else
#define OZM_AT_LEVEL(level, kernel) kernel
#define OZM_BY_LEVEL(kernel) kernel
#endif
