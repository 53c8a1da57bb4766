// One kernel per call, by the level the core library grants: OZM_BY_LEVEL(ozm::f) is f's widest
// form that the level allows (f_avx512, f_avx2 or f itself, the 128-bit kernel). It asks the
// level once per use, so each export uses it once, after its argument checks, and only for
// families that have wider kernels. Builds without the wider kernels never ask.
#pragma once

#include "frame/core.h"

namespace ozm {

template <typename Kernel>
inline Kernel kernelFor(Kernel k128, Kernel kAvx2, Kernel kAvx512) {
    switch (ownLevel()) {
        case kLevelAvx512: return kAvx512;
        case kLevelAvx2: return kAvx2;
        default: return k128;
    }
}

}  // namespace ozm

#if OZM_WIDE
#define OZM_BY_LEVEL(kernel) ::ozm::kernelFor(kernel, kernel##_avx2, kernel##_avx512)
#else
#define OZM_BY_LEVEL(kernel) kernel
#endif
