// Processor queries shared by libozmcore and the test core, which answers like the real one
// unless a test tells it otherwise.
#pragma once

#include <stdint.h>

namespace ozm::core {

// True when the processor has the SSE4.2 string instructions.
bool cpuHasSse42();

// Size in bytes of the largest data or unified cache, or 0 when the processor does not say.
int64_t cpuLargestCacheBytes();

}  // namespace ozm::core
