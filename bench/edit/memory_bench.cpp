// The internal memory primitives next to glibc's memcpy, memmove and memset on the same buffers.
// Moves shift a buffer by 1 byte within itself (the overlapping case the editing functions meet).
#include <benchmark/benchmark.h>

#include <string.h>

#include <vector>

#include "frame/memory.h"

namespace {

void sizes(benchmark::internal::Benchmark* b) {
    for (int64_t size : {64, 4096, 1 << 20}) b->Arg(size);
}

void BM_ownCopy_8u(benchmark::State& state) {
    const int32_t size = static_cast<int32_t>(state.range(0));
    std::vector<uint8_t> src(size, 1), dst(size);
    for (auto _ : state) {
        ownCopy_8u(src.data(), dst.data(), size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_ownCopy_8u)->Apply(sizes);

void BM_memcpy(benchmark::State& state) {
    const size_t size = state.range(0);
    std::vector<uint8_t> src(size, 1), dst(size);
    for (auto _ : state) {
        memcpy(dst.data(), src.data(), size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_memcpy)->Apply(sizes);

// Alternating directions keeps the buffer's contents bounded and measures both move paths.
void BM_ownMove_8u(benchmark::State& state) {
    const int32_t size = static_cast<int32_t>(state.range(0));
    std::vector<uint8_t> buffer(size + 1, 1);
    for (auto _ : state) {
        ownMove_8u(buffer.data(), buffer.data() + 1, size);
        ownMove_8u(buffer.data() + 1, buffer.data(), size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 2 * int64_t(size));
}
BENCHMARK(BM_ownMove_8u)->Apply(sizes);

void BM_memmove(benchmark::State& state) {
    const size_t size = state.range(0);
    std::vector<uint8_t> buffer(size + 1, 1);
    for (auto _ : state) {
        memmove(buffer.data() + 1, buffer.data(), size);
        memmove(buffer.data(), buffer.data() + 1, size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 2 * int64_t(size));
}
BENCHMARK(BM_memmove)->Apply(sizes);

void zeroSizes(benchmark::internal::Benchmark* b) {
    sizes(b);
    b->Arg(64 << 20);  // beyond the largest cache: the streaming fill
}

void BM_ownZero_8u(benchmark::State& state) {
    const int32_t size = static_cast<int32_t>(state.range(0));
    std::vector<uint8_t> dst(size, 1);
    for (auto _ : state) {
        ownZero_8u(dst.data(), size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_ownZero_8u)->Apply(zeroSizes);

void BM_memset(benchmark::State& state) {
    const size_t size = state.range(0);
    std::vector<uint8_t> dst(size, 1);
    for (auto _ : state) {
        memset(dst.data(), 0, size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_memset)->Apply(zeroSizes);

}  // namespace
