// The internal memory primitives next to glibc's memcpy, memmove and memset (the kernels its
// ifunc chooses on this machine) and StringZilla's AVX2 (haswell) and AVX-512 (skylake) copy,
// move and fill, on the same buffers. Moves shift a buffer by 1 byte within itself, both ways
// (the overlapping case the editing functions meet). Run once as is (the widest level) and once
// with OZMBQ_LEVEL=sse2 for the 128-bit kernels; the peers are the same in both runs.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>

#include <map>
#include <memory>
#include <utility>

#include "frame/memory.h"

#if defined(OZM_HAVE_STRINGZILLA) && defined(__x86_64__)
// The kernels carry target attributes and are called by name, whatever the build's own level.
#define SZ_USE_HASWELL 1
#define SZ_USE_SKYLAKE 1
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunknown-pragmas"
#include <stringzilla/stringzilla.h>
#pragma GCC diagnostic pop
#define OZM_BENCH_SZ 1
#endif

namespace {

struct FreeDeleter {
    void operator()(void* p) const { free(p); }
};

// 64-byte aligned, touched once so that no page fault lands in the timed loop.
std::unique_ptr<uint8_t, FreeDeleter> buffer(size_t bytes, uint8_t value) {
    void* p = nullptr;
    if (posix_memalign(&p, 64, bytes + 64) != 0) abort();
    memset(p, value, bytes + 64);
    return std::unique_ptr<uint8_t, FreeDeleter>(static_cast<uint8_t*>(p));
}

// The buffers of one size and role, made on first use and kept: every primitive and peer works on
// the same memory, so that the physical pages behind it (whose cache-set conflicts move an
// L2-sized run by 10-20 % on this machine) are the same for all of them in a run. `value` refills
// the buffer before each benchmark, so no run sees what an earlier one left.
uint8_t* sharedBuffer(size_t bytes, int role, uint8_t value) {
    static std::map<std::pair<size_t, int>, std::unique_ptr<uint8_t, FreeDeleter>> made;
    std::unique_ptr<uint8_t, FreeDeleter>& b = made[{bytes, role}];
    if (!b) b = buffer(bytes, value);
    memset(b.get(), value, bytes + 64);
    return b.get();
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int64_t size : {64, 4 << 10, 256 << 10, 16 << 20}) b->Arg(size);
}

void zeroSizes(benchmark::internal::Benchmark* b) {
    sizes(b);
    b->Arg(64 << 20);  // beyond the largest cache: the streaming fill
}

template <typename F>
void copyRun(benchmark::State& state, F copy) {
    const size_t size = static_cast<size_t>(state.range(0));
    uint8_t* src = sharedBuffer(size, 0, 1);
    uint8_t* dst = sharedBuffer(size, 1, 2);
    for (auto _ : state) {
        copy(src, dst, size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

// Alternating directions keeps the buffer's contents bounded and measures both move paths.
template <typename F>
void moveRun(benchmark::State& state, F move) {
    const size_t size = static_cast<size_t>(state.range(0));
    uint8_t* p = sharedBuffer(size + 1, 2, 1);
    for (auto _ : state) {
        move(p, p + 1, size);
        move(p + 1, p, size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(size));
}

template <typename F>
void zeroRun(benchmark::State& state, F zero) {
    const size_t size = static_cast<size_t>(state.range(0));
    uint8_t* dst = sharedBuffer(size, 1, 1);
    for (auto _ : state) {
        zero(dst, size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void Copy_ozm(benchmark::State& s) {
    copyRun(s, [](const uint8_t* a, uint8_t* b, size_t n) { ownCopy_8u(a, b, int32_t(n)); });
}
void Copy_memcpy(benchmark::State& s) {
    copyRun(s, [](const uint8_t* a, uint8_t* b, size_t n) { memcpy(b, a, n); });
}
void Move_ozm(benchmark::State& s) {
    moveRun(s, [](const uint8_t* a, uint8_t* b, size_t n) { ownMove_8u(a, b, int32_t(n)); });
}
void Move_memmove(benchmark::State& s) {
    moveRun(s, [](const uint8_t* a, uint8_t* b, size_t n) { memmove(b, a, n); });
}
void Zero_ozm(benchmark::State& s) {
    zeroRun(s, [](uint8_t* p, size_t n) { ownZero_8u(p, int32_t(n)); });
}
void Zero_memset(benchmark::State& s) {
    zeroRun(s, [](uint8_t* p, size_t n) { memset(p, 0, n); });
}

#if OZM_BENCH_SZ
// StringZilla's kernels are header functions: called by name they would be inlined into the timed
// loop. They are called through a pointer the compiler cannot see through, as a library call is.
using SzCopy = void (*)(sz_ptr_t, sz_cptr_t, sz_size_t);
using SzFill = void (*)(sz_ptr_t, sz_size_t, sz_u8_t);
template <SzCopy Kernel>
void szCopy(benchmark::State& s) {
    copyRun(s, [](const uint8_t* a, uint8_t* b, size_t n) {
        SzCopy kernel = Kernel;
        benchmark::DoNotOptimize(kernel);
        kernel((sz_ptr_t)b, (sz_cptr_t)a, n);
    });
}
template <SzCopy Kernel>
void szMove(benchmark::State& s) {
    moveRun(s, [](const uint8_t* a, uint8_t* b, size_t n) {
        SzCopy kernel = Kernel;
        benchmark::DoNotOptimize(kernel);
        kernel((sz_ptr_t)b, (sz_cptr_t)a, n);
    });
}
template <SzFill Kernel>
void szZero(benchmark::State& s) {
    zeroRun(s, [](uint8_t* p, size_t n) {
        SzFill kernel = Kernel;
        benchmark::DoNotOptimize(kernel);
        kernel((sz_ptr_t)p, n, 0);
    });
}
void Copy_sz_haswell(benchmark::State& s) { szCopy<sz_copy_haswell>(s); }
void Copy_sz_skylake(benchmark::State& s) { szCopy<sz_copy_skylake>(s); }
void Move_sz_haswell(benchmark::State& s) { szMove<sz_move_haswell>(s); }
void Move_sz_skylake(benchmark::State& s) { szMove<sz_move_skylake>(s); }
void Zero_sz_haswell(benchmark::State& s) { szZero<sz_fill_haswell>(s); }
void Zero_sz_skylake(benchmark::State& s) { szZero<sz_fill_skylake>(s); }
#endif

}  // namespace

BENCHMARK(Copy_ozm)->Apply(sizes);
BENCHMARK(Copy_memcpy)->Apply(sizes);
BENCHMARK(Move_ozm)->Apply(sizes);
BENCHMARK(Move_memmove)->Apply(sizes);
BENCHMARK(Zero_ozm)->Apply(zeroSizes);
BENCHMARK(Zero_memset)->Apply(zeroSizes);
#if OZM_BENCH_SZ
BENCHMARK(Copy_sz_haswell)->Apply(sizes);
BENCHMARK(Copy_sz_skylake)->Apply(sizes);
BENCHMARK(Move_sz_haswell)->Apply(sizes);
BENCHMARK(Move_sz_skylake)->Apply(sizes);
BENCHMARK(Zero_sz_haswell)->Apply(zeroSizes);
BENCHMARK(Zero_sz_skylake)->Apply(zeroSizes);
#endif
