// Editing functions next to the plain C library calls that do the same job on the same buffers:
// concatenation against two memcpy calls, insertion against memcpy + memmove + memcpy (and in
// place against memmove + memcpy), replacement of one unit against std::replace_copy.
#include <benchmark/benchmark.h>

#include <string.h>

#include <algorithm>
#include <vector>

#include "ozmbq.h"

namespace {

// Shared by the library rows and their C or C++ counterparts, so a size added here appears on both
// sides of each comparison.
void sizes(benchmark::internal::Benchmark* b) {
    for (int64_t size : {64, 4096, 1 << 20}) b->Arg(size);
}

// Sets the length of the inserted piece and also the spare room in the destination and in-place
// buffers, so the two cannot drift apart.
constexpr int32_t kInsertLen = 16;

// Two halves of the size into one destination.
void BM_ozmsConcat_8u(benchmark::State& state) {
    const int32_t size = static_cast<int32_t>(state.range(0));
    // The second part takes size - size / 2 rather than size / 2, so the parts add up to exactly
    // the length of dst even if an odd size is added.
    std::vector<uint8_t> a(size / 2, 'a'), b(size - size / 2, 'b'), dst(size);
    for (auto _ : state) {
        ozmsConcat_8u(a.data(), size / 2, b.data(), size - size / 2, dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_ozmsConcat_8u)->Apply(sizes);

void BM_Concat_memcpy(benchmark::State& state) {
    const size_t size = state.range(0);
    std::vector<uint8_t> a(size / 2, 'a'), b(size - size / 2, 'b'), dst(size);
    for (auto _ : state) {
        memcpy(dst.data(), a.data(), a.size());
        // Starts where the first copy ended. The three buffers are separate, so memcpy's ban on
        // overlap is met.
        memcpy(dst.data() + a.size(), b.data(), b.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_Concat_memcpy)->Apply(sizes);

// 16 units into the middle, into a separate destination.
void BM_ozmsInsert_8u(benchmark::State& state) {
    const int32_t size = static_cast<int32_t>(state.range(0));
    // The result is longer than the source: for size 64 the destination holds 80 bytes, with the
    // insertion at 32 to 47 and the tail from 48 on.
    std::vector<uint8_t> src(size, 's'), ins(kInsertLen, 'i'), dst(size + kInsertLen);
    for (auto _ : state) {
        ozmsInsert_8u(src.data(), size, ins.data(), kInsertLen, dst.data(), size / 2);
        benchmark::ClobberMemory();
    }
    // Counts the source length without the 16 inserted bytes, as the memcpy and memmove row below
    // does, so the two rates share one basis.
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_ozmsInsert_8u)->Apply(sizes);

void BM_Insert_memcpy_memmove(benchmark::State& state) {
    const size_t size = state.range(0);
    std::vector<uint8_t> src(size, 's'), ins(kInsertLen, 'i'), dst(size + kInsertLen);
    const size_t start = size / 2;
    for (auto _ : state) {
        memcpy(dst.data(), src.data(), start);
        // The tail lands kInsertLen bytes further on, leaving the gap that the next call fills.
        // For size 64, source bytes 32 to 63 go to 48 to 79.
        memmove(dst.data() + start + kInsertLen, src.data() + start, size - start);
        memcpy(dst.data() + start, ins.data(), kInsertLen);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_Insert_memcpy_memmove)->Apply(sizes);

// In place: insert 16 units in the middle, then remove them again, so the length stays put.
void BM_ozmsInsert_8u_I(benchmark::State& state) {
    const int32_t size = static_cast<int32_t>(state.range(0));
    std::vector<uint8_t> buffer(size + kInsertLen, 's'), ins(kInsertLen, 'i');
    for (auto _ : state) {
        // Starts again from size in each iteration. Both calls take its address, so the removal
        // works from the length that the insertion left there.
        int32_t len = size;
        ozmsInsert_8u_I(ins.data(), kInsertLen, buffer.data(), &len, size / 2);
        ozmsRemove_8u_I(buffer.data(), &len, size / 2, kInsertLen);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_ozmsInsert_8u_I)->Apply(sizes);

void BM_InsertInPlace_memmove(benchmark::State& state) {
    const size_t size = state.range(0);
    std::vector<uint8_t> buffer(size + kInsertLen, 's'), ins(kInsertLen, 'i');
    const size_t start = size / 2;
    for (auto _ : state) {
        // The tail must move before the new bytes are written, or they would overwrite its first
        // 16 bytes. For size 64, bytes 32 to 63 move to 48 to 79; the ranges share 48 to 63, so
        // memcpy would not be allowed.
        memmove(buffer.data() + start + kInsertLen, buffer.data() + start, size - start);
        memcpy(buffer.data() + start, ins.data(), kInsertLen);
        // Undoes the insertion by closing the gap, the counterpart of ozmsRemove_8u_I, so the next
        // iteration starts from the same contents.
        memmove(buffer.data() + start, buffer.data() + start + kInsertLen, size - start);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_InsertInPlace_memmove)->Apply(sizes);

std::vector<uint8_t> text(size_t size) {
    std::vector<uint8_t> t(size);
    // The phrase has 19 characters, and the modulus keeps its closing NUL out. Two of the 19 are
    // spaces, so 64 bytes contain 7 units to replace.
    for (size_t i = 0; i < size; ++i) t[i] = static_cast<uint8_t>("lorem ipsum, dolor\n"[i % 19]);
    return t;
}

void BM_ozmsReplaceC_8u(benchmark::State& state) {
    const int32_t size = static_cast<int32_t>(state.range(0));
    // The result goes to a separate buffer, so src keeps its spaces and later iterations have the
    // same replacements to make.
    std::vector<uint8_t> src = text(size), dst(size);
    for (auto _ : state) {
        ozmsReplaceC_8u(src.data(), dst.data(), size, ' ', '_');
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_ozmsReplaceC_8u)->Apply(sizes);

void BM_ReplaceC_std_replace_copy(benchmark::State& state) {
    const size_t size = state.range(0);
    std::vector<uint8_t> src = text(size), dst(size);
    for (auto _ : state) {
        // Both values are passed as uint8_t, the element type, because replace_copy deduces a
        // single type for the old and the new value.
        std::replace_copy(src.begin(), src.end(), dst.begin(), uint8_t(' '), uint8_t('_'));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_ReplaceC_std_replace_copy)->Apply(sizes);

}  // namespace
// Defines main, which runs the registered benchmarks, so it has to stand outside the unnamed
// namespace.
BENCHMARK_MAIN();
