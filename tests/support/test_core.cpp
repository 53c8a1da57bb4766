// The substitute core library: the five functions of libozmcore with test controls.
#include "test_core.h"

#include <stdlib.h>

#include <atomic>

#include "core/blocks.h"
#include "core/cpu_info.h"
#include "core/ozmcore.h"

namespace {

// Process-wide settings and counters that the extern "C" functions below read on each call, so an
// override set on one thread also holds for library calls made on another.
std::atomic<int> gFeature{static_cast<int>(ozmtest::Feature::Real)};
std::atomic<int> gCache{static_cast<int>(ozmtest::Cache::Real)};
std::atomic<int32_t> gCacheBytes{0};
std::atomic<bool> gFailAlloc{false};
std::atomic<int32_t> gLevel{-1};  // -1: the real answer
std::atomic<int> gFeatureQueries{0}, gLevelQueries{0}, gCacheQueries{0}, gAllocations{0}, gReleases{0};

}  // namespace

extern "C" {

void* OZM_STDCALL ozmMalloc(int32_t size) {
    ++gAllocations;
    // The request is already counted here, so a forced failure or a size of 0 still shows up in
    // allocations.
    if (gFailAlloc || size < 1) return nullptr;
    return ozm::core::alignedBlock(static_cast<size_t>(size));
}

void OZM_STDCALL ozmFree(void* ptr) {
    ++gReleases;
    ozm::core::releaseBlock(ptr);
}

int32_t ownGetFeature(ozmCpuFeatures mask) {
    ++gFeatureQueries;
    switch (static_cast<ozmtest::Feature>(gFeature.load())) {
        case ozmtest::Feature::Zero: return 0;
        case ozmtest::Feature::NonZero: return 1;
        case ozmtest::Feature::Real: break;
    }
    // The mask is compared for equality, so SSE4.2 combined with another bit answers 0; a forced
    // answer above ignores the mask.
    return (mask == ozmCpuFeatureSSE42 && ozm::core::cpuHasSse42()) ? 1 : 0;
}

int32_t ownGetLevel(void) {
    ++gLevelQueries;
    int32_t forced = gLevel.load();
    // Level 0 is a valid forced level, so only a negative value means the real answer.
    return forced >= 0 ? forced : ozmtest::realLevel();
}

ozmStatus OZM_STDCALL ozmGetMaxCacheSizeB(int32_t* pSize) {
    ++gCacheQueries;
    if (pSize == nullptr) return ozmErrNullPtr;
    switch (static_cast<ozmtest::Cache>(gCache.load())) {
        case ozmtest::Cache::Fail: *pSize = 0; return ozmErrBadArg;
        case ozmtest::Cache::Fixed: *pSize = gCacheBytes; return ozmOk;
        case ozmtest::Cache::Real: break;
    }
    // The 64-bit size is clamped to the 32-bit result: 3221225472 bytes would be stored as
    // 2147483647.
    int64_t bytes = ozm::core::cpuLargestCacheBytes();
    if (bytes <= 0) { *pSize = 0; return ozmErrBadArg; }
    *pSize = bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
    return ozmOk;
}

}  // extern "C"

namespace ozmtest {

CoreOverride::CoreOverride() = default;
// Restores the defaults, not the values before construction, so overrides do not nest: when an
// inner one ends, the outer one's settings are gone too. gCacheBytes can stay, as it is read only
// in Fixed mode.
CoreOverride::~CoreOverride() {
    gFeature = static_cast<int>(Feature::Real);
    gCache = static_cast<int>(Cache::Real);
    gLevel = -1;
    gFailAlloc = false;
}
CoreOverride& CoreOverride::feature(Feature f) { gFeature = static_cast<int>(f); return *this; }
CoreOverride& CoreOverride::level(int32_t level) { gLevel = level; return *this; }
CoreOverride& CoreOverride::failAllocations(bool fail) { gFailAlloc = fail; return *this; }
CoreOverride& CoreOverride::cache(Cache mode, int32_t bytes) {
    gCache = static_cast<int>(mode);
    gCacheBytes = bytes;
    return *this;
}

int32_t realLevel() {
    // The static makes the environment count once, at the first call; changing OZMBQ_LEVEL later
    // in the process has no effect.
    static const int32_t level = ozm::core::cappedLevel(ozm::core::cpuWidestLevel(), getenv("OZMBQ_LEVEL"));
    return level;
}

CoreCalls coreCalls() {
    return CoreCalls{gFeatureQueries.load(), gLevelQueries.load(), gCacheQueries.load(), gAllocations.load(),
                     gReleases.load()};
}
void resetCoreCalls() { gFeatureQueries = gLevelQueries = gCacheQueries = gAllocations = gReleases = 0; }

}  // namespace ozmtest
