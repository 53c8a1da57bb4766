// Compare and Equal next to memcmp, std::u16string_view::compare and ICU's u_memcmp, on two
// equal strings that differ only in their last unit (the whole input is read).
#include <benchmark/benchmark.h>

#include <string.h>

#include <string_view>
#include <vector>

#include "ozmbq.h"
#if OZM_HAVE_ICU
#include <unicode/ustring.h>
#endif

namespace {

template <typename Unit>
struct Pair {
    std::vector<Unit> a, b;
    explicit Pair(size_t n) : a(n), b(n) {
        for (size_t i = 0; i < n; ++i) a[i] = b[i] = static_cast<Unit>('a' + i % 26);
        b[n - 1] = static_cast<Unit>(b[n - 1] + 1);
    }
};

void args(benchmark::internal::Benchmark* b) { b->Arg(64)->Arg(4096)->Arg(1 << 20); }

// Sizes are in bytes; 16-bit strings hold half as many units.
void BM_ozmsCompare_8u(benchmark::State& state) {
    Pair<uint8_t> p(state.range(0));
    int32_t r = 0;
    for (auto _ : state) {
        ozmsCompare_8u(p.a.data(), p.b.data(), static_cast<int32_t>(p.a.size()), &r);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
void BM_ozmsEqual_8u(benchmark::State& state) {
    Pair<uint8_t> p(state.range(0));
    int32_t r = 0;
    for (auto _ : state) {
        ozmsEqual_8u(p.a.data(), p.b.data(), static_cast<int32_t>(p.a.size()), &r);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
void BM_memcmp(benchmark::State& state) {
    Pair<uint8_t> p(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.a.data());
        int r = memcmp(p.a.data(), p.b.data(), p.a.size());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
void BM_ozmsCompare_16u(benchmark::State& state) {
    Pair<uint16_t> p(state.range(0) / 2);
    int32_t r = 0;
    for (auto _ : state) {
        ozmsCompare_16u(p.a.data(), p.b.data(), static_cast<int32_t>(p.a.size()), &r);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
void BM_ozmsEqual_16u(benchmark::State& state) {
    Pair<uint16_t> p(state.range(0) / 2);
    int32_t r = 0;
    for (auto _ : state) {
        ozmsEqual_16u(p.a.data(), p.b.data(), static_cast<int32_t>(p.a.size()), &r);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
void BM_u16string_view_compare(benchmark::State& state) {
    Pair<char16_t> p(state.range(0) / 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.a.data());
        int r = std::u16string_view(p.a.data(), p.a.size()).compare(std::u16string_view(p.b.data(), p.b.size()));
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
#if OZM_HAVE_ICU
void BM_icu_u_memcmp(benchmark::State& state) {
    Pair<UChar> p(state.range(0) / 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.a.data());
        int32_t r = u_memcmp(p.a.data(), p.b.data(), static_cast<int32_t>(p.a.size()));
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_icu_u_memcmp)->Apply(args);
#endif

BENCHMARK(BM_ozmsCompare_8u)->Apply(args);
BENCHMARK(BM_ozmsEqual_8u)->Apply(args);
BENCHMARK(BM_memcmp)->Apply(args);
BENCHMARK(BM_ozmsCompare_16u)->Apply(args);
BENCHMARK(BM_ozmsEqual_16u)->Apply(args);
BENCHMARK(BM_u16string_view_compare)->Apply(args);

}  // namespace
