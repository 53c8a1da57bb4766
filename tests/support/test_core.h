// Control of the test core, which the test programs link in place of libozmcore. By default it
// answers like the real core (its level capped by OZMBQ_LEVEL too); a CoreOverride forces the
// feature answer or the kernel level, fails allocations or fails (or fixes) the cache query for its
// lifetime, and counts the calls made.
#pragma once

#include <stdint.h>

namespace ozmtest {

enum class Feature { Real, Zero, NonZero };
enum class Cache { Real, Fail, Fixed };

struct CoreCalls {
    int featureQueries = 0;
    int levelQueries = 0;
    int cacheQueries = 0;
    int allocations = 0;
    int releases = 0;
};

class CoreOverride {
public:
    CoreOverride();
    ~CoreOverride();
    CoreOverride(const CoreOverride&) = delete;
    CoreOverride& operator=(const CoreOverride&) = delete;

    CoreOverride& feature(Feature f);
    // A level above realLevel() would run instructions the processor may not have: callers
    // force only levels from 0 to realLevel().
    CoreOverride& level(int32_t level);
    CoreOverride& failAllocations(bool fail = true);
    CoreOverride& cache(Cache mode, int32_t bytes = 0);
};

// The level the real core would answer in this process (OZMBQ_LEVEL applied).
int32_t realLevel();

// Runs check(level) once at each kernel level from 0 to realLevel(), with the test core forcing
// that level: a kernel sweep checks every level the machine has in one run.
template <typename Check>
void forEachLevel(Check check) {
    for (int32_t level = 0; level <= realLevel(); ++level) {
        CoreOverride core;
        core.level(level);
        check(level);
    }
}

// Runs check() under every kernel choice of a family whose wider kernels do not depend on the
// feature answer: at the 128-bit level with the answer forced each way, then once at each wider
// level the machine has.
template <typename Check>
void forEachKernel(Check check) {
    for (int32_t level = 0; level <= realLevel(); ++level) {
        for (Feature feature : {Feature::Zero, Feature::NonZero}) {
            if (level > 0 && feature != Feature::Zero) continue;
            CoreOverride core;
            core.level(level).feature(feature);
            check();
        }
    }
}

// The calls made to the test core since the last reset.
CoreCalls coreCalls();
void resetCoreCalls();

}  // namespace ozmtest
