// Placement of test strings in guard-page regions at a chosen address alignment: as close to the
// trailing guard as the alignment allows (within 15 bytes), so block over-reads fault.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "guarded.h"

namespace casetest {

template <typename T>
T* nearEnd(const ozmtest::GuardedRegion& region, size_t count, unsigned alignBytes) {
    uintptr_t start = reinterpret_cast<uintptr_t>(region.end()) - count * sizeof(T);
    start -= (start - alignBytes) & 15;
    return reinterpret_cast<T*>(start);
}

}  // namespace casetest
