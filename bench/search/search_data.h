// Inputs of the search benchmarks: 64-byte aligned buffers, filled once per size with fixed-seed
// data, so every peer scans the same bytes in the same run.
#pragma once

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <random>

#if defined(OZM_HAVE_STRINGZILLA)
// Its SSE4.2 (westmere), AVX2 (haswell) and AVX-512 (skylake) kernels carry target attributes, so
// they build here without raising the whole file's instruction-set level; they are called directly.
#define SZ_USE_WESTMERE 1
#define SZ_USE_HASWELL 1
#define SZ_USE_SKYLAKE 1
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunknown-pragmas"
#include <stringzilla/stringzilla.h>
#pragma GCC diagnostic pop
#endif

namespace ozmbench {

// The byte sizes every search benchmark runs at.
constexpr int64_t kSizes[] = {64, 4 << 10, 256 << 10, 16 << 20};

struct FreeDeleter {
    void operator()(void* p) const { free(p); }
};

template <typename T>
std::unique_ptr<T, FreeDeleter> alignedBuffer(size_t count) {
    void* p = nullptr;
    if (posix_memalign(&p, 64, count * sizeof(T) + 64) != 0) abort();
    memset(p, 0, count * sizeof(T) + 64);
    return std::unique_ptr<T, FreeDeleter>(static_cast<T*>(p));
}

// Random lower-case letters: a first-byte filter passes about once in 26 positions.
template <typename T>
void fillLetters(T* p, size_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    for (size_t i = 0; i < count; ++i) p[i] = static_cast<T>('a' + rng() % 26);
}

}  // namespace ozmbench
