// The 16-byte aligned blocks of ozmMalloc, shared by libozmcore and the test core, which hands
// out the same blocks so that tests see what applications see (32-bit Windows' own malloc
// aligns to 8 bytes only).
#pragma once

#include <stddef.h>
#include <stdlib.h>

namespace ozm::core {

inline void* alignedBlock(size_t bytes) {
#if defined(_WIN32)
    return _aligned_malloc(bytes, 16);
#else
    void* block = nullptr;
    if (posix_memalign(&block, 16, bytes) != 0) return nullptr;
    return block;
#endif
}

// Releases a block of alignedBlock; null is accepted.
inline void releaseBlock(void* block) {
#if defined(_WIN32)
    _aligned_free(block);
#else
    free(block);
#endif
}

}  // namespace ozm::core
