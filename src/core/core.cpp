// libozmcore: allocation, the processor-feature answer, the kernel level and the largest cache
// size.
#include "core/ozmcore.h"

#include <stdint.h>
#include <stdlib.h>

#include "core/blocks.h"
#include "core/cpu_info.h"

extern "C" {

void* OZM_STDCALL ozmMalloc(int32_t size) {
    if (size < 1) return nullptr;
    return ozm::core::alignedBlock(static_cast<size_t>(size));
}

void OZM_STDCALL ozmFree(void* ptr) { ozm::core::releaseBlock(ptr); }

int32_t ownGetFeature(ozmCpuFeatures mask) {
    // The processor's answer cannot change while the process runs, and CPUID costs microseconds
    // inside a virtual machine, more than a short search; so it is asked once.
    static const ozmCpuFeatures have = ozm::core::cpuHasSse42() ? ozmCpuFeatureSSE42 : 0;
    return (mask != 0 && (have & mask) == mask) ? 1 : 0;
}

int32_t ownGetLevel(void) {
    // Read once, like the feature answer: a level that changed while the process runs would let
    // one call's kernels differ from the next call's for no reason a caller could see.
    static const int32_t level = ozm::core::cappedLevel(ozm::core::cpuWidestLevel(), getenv("OZMBQ_LEVEL"));
    return level;
}

ozmStatus OZM_STDCALL ozmGetMaxCacheSizeB(int32_t* pSize) {
    if (pSize == nullptr) return ozmErrNullPtr;
    // CPUID walks every cache level, tens of microseconds inside a virtual machine: asked once,
    // like the feature answer, so that a large fill does not pay it on every call.
    static const int64_t bytes = ozm::core::cpuLargestCacheBytes();
    if (bytes <= 0) {
        *pSize = 0;
        return ozmErrBadArg;
    }
    *pSize = bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
    return ozmOk;
}

}  // extern "C"
