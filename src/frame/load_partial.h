// Vector loads of a short run (0 to 15 bytes) that read exactly its bytes, for partial blocks at
// the end of a string or a set: pieces of 8, 4, 2 and 1 bytes chosen by the bits of the count.
#pragma once

#include <emmintrin.h>
#include <stdint.h>
#include <string.h>

namespace ozm {

// The run goes to the low lanes; the lanes above it are zero.
static inline __m128i loadPartial(const void* p, int32_t bytes) {
    const uint8_t* src = static_cast<const uint8_t*>(p);
    alignas(16) uint8_t lanes[16] = {};
    int32_t offset = 0;
    if (bytes & 8) { memcpy(lanes + offset, src + offset, 8); offset += 8; }
    if (bytes & 4) { memcpy(lanes + offset, src + offset, 4); offset += 4; }
    if (bytes & 2) { memcpy(lanes + offset, src + offset, 2); offset += 2; }
    if (bytes & 1) lanes[offset] = src[offset];
    return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
}

}  // namespace ozm
