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
template <typename Unit, ozmStatus (*F)(const Unit*, const Unit*, int32_t, int32_t*)>
void BM_ours(benchmark::State& state) {
    Pair<Unit> p(state.range(0) / sizeof(Unit));
    int32_t r = 0;
    for (auto _ : state) {
        F(p.a.data(), p.b.data(), static_cast<int32_t>(p.a.size()), &r);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// A peer called as int(a, b, units).
template <typename Unit, typename Peer>
void runPeer(benchmark::State& state, Peer peer) {
    Pair<Unit> p(state.range(0) / sizeof(Unit));
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.a.data());
        int r = peer(p.a.data(), p.b.data(), p.a.size());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
void BM_memcmp(benchmark::State& state) {
    runPeer<uint8_t>(state, [](const uint8_t* a, const uint8_t* b, size_t n) { return memcmp(a, b, n); });
}
void BM_u16string_view_compare(benchmark::State& state) {
    runPeer<char16_t>(state, [](const char16_t* a, const char16_t* b, size_t n) {
        return std::u16string_view(a, n).compare(std::u16string_view(b, n));
    });
}
#if OZM_HAVE_ICU
void BM_icu_u_memcmp(benchmark::State& state) {
    runPeer<UChar>(state, [](const UChar* a, const UChar* b, size_t n) { return u_memcmp(a, b, static_cast<int32_t>(n)); });
}
BENCHMARK(BM_icu_u_memcmp)->Apply(args);
#endif

BENCHMARK(BM_ours<uint8_t, ozmsCompare_8u>)->Name("BM_ozmsCompare_8u")->Apply(args);
BENCHMARK(BM_ours<uint8_t, ozmsEqual_8u>)->Name("BM_ozmsEqual_8u")->Apply(args);
BENCHMARK(BM_memcmp)->Apply(args);
BENCHMARK(BM_ours<uint16_t, ozmsCompare_16u>)->Name("BM_ozmsCompare_16u")->Apply(args);
BENCHMARK(BM_ours<uint16_t, ozmsEqual_16u>)->Name("BM_ozmsEqual_16u")->Apply(args);
BENCHMARK(BM_u16string_view_compare)->Apply(args);

}  // namespace
