// The substitute core library: the four functions of libozmcore with test controls.
#include "test_core.h"

#include <stdlib.h>

#include <atomic>

#include "core/cpu_info.h"
#include "core/ozmcore.h"

namespace {

std::atomic<int> gFeature{static_cast<int>(ozmtest::Feature::Real)};
std::atomic<int> gCache{static_cast<int>(ozmtest::Cache::Real)};
std::atomic<int32_t> gCacheBytes{0};
std::atomic<bool> gFailAlloc{false};
std::atomic<int> gFeatureQueries{0}, gCacheQueries{0}, gAllocations{0}, gReleases{0};

}  // namespace

extern "C" {

void* OZM_STDCALL ozmMalloc(int32_t size) {
    ++gAllocations;
    if (gFailAlloc || size < 1) return nullptr;
    // 16-byte aligned, as the real core's blocks are: 32-bit Windows' malloc gives only 8.
#if defined(_WIN32)
    return _aligned_malloc(static_cast<size_t>(size), 16);
#else
    void* block = nullptr;
    if (posix_memalign(&block, 16, static_cast<size_t>(size)) != 0) return nullptr;
    return block;
#endif
}

void OZM_STDCALL ozmFree(void* ptr) {
    ++gReleases;
#if defined(_WIN32)
    _aligned_free(ptr);
#else
    free(ptr);
#endif
}

int32_t ownGetFeature(ozmCpuFeatures mask) {
    ++gFeatureQueries;
    switch (static_cast<ozmtest::Feature>(gFeature.load())) {
        case ozmtest::Feature::Zero: return 0;
        case ozmtest::Feature::NonZero: return 1;
        case ozmtest::Feature::Real: break;
    }
    return (mask == ozmCpuFeatureSSE42 && ozm::core::cpuHasSse42()) ? 1 : 0;
}

ozmStatus OZM_STDCALL ozmGetMaxCacheSizeB(int32_t* pSize) {
    ++gCacheQueries;
    if (pSize == nullptr) return ozmErrNullPtr;
    switch (static_cast<ozmtest::Cache>(gCache.load())) {
        case ozmtest::Cache::Fail: *pSize = 0; return ozmErrBadArg;
        case ozmtest::Cache::Fixed: *pSize = gCacheBytes; return ozmOk;
        case ozmtest::Cache::Real: break;
    }
    int64_t bytes = ozm::core::cpuLargestCacheBytes();
    if (bytes <= 0) { *pSize = 0; return ozmErrBadArg; }
    *pSize = bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
    return ozmOk;
}

}  // extern "C"

namespace ozmtest {

CoreOverride::CoreOverride() = default;
CoreOverride::~CoreOverride() {
    gFeature = static_cast<int>(Feature::Real);
    gCache = static_cast<int>(Cache::Real);
    gFailAlloc = false;
}
CoreOverride& CoreOverride::feature(Feature f) { gFeature = static_cast<int>(f); return *this; }
CoreOverride& CoreOverride::failAllocations(bool fail) { gFailAlloc = fail; return *this; }
CoreOverride& CoreOverride::cache(Cache mode, int32_t bytes) {
    gCache = static_cast<int>(mode);
    gCacheBytes = bytes;
    return *this;
}

CoreCalls coreCalls() {
    return CoreCalls{gFeatureQueries.load(), gCacheQueries.load(), gAllocations.load(), gReleases.load()};
}
void resetCoreCalls() { gFeatureQueries = gCacheQueries = gAllocations = gReleases = 0; }

}  // namespace ozmtest
