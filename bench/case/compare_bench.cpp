// Compare and Equal next to glibc's memcmp (its ifunc-chosen kernel), StringZilla's AVX2 and
// AVX-512 order and equal kernels by name, std::u16string_view::compare and ICU's u_memcmp, on
// two equal strings that differ only in their last unit (the whole input is read). Sizes are in
// bytes; 16-bit strings hold half as many units. Run once as is and once with OZMBQ_LEVEL=sse2
// for the 128-bit kernels.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>

#include <map>
#include <memory>
#include <string_view>

#include "case_peers.h"
#include "ozmbq.h"
#if OZM_HAVE_ICU
#include <unicode/ustring.h>
#endif

namespace {

using ozmbench::sizes;

// Two 64-byte aligned strings of `bytes`, equal but for the last unit; one pair per unit width
// and size, made on first use and kept, so that every peer compares the same memory (the physical
// pages behind it move an L2-sized run by 10-20 % on this machine).
template <typename Unit>
struct Pair {
    Unit* a;
    Unit* b;
    size_t n;
    explicit Pair(size_t bytes) : n(bytes / sizeof(Unit)) {
        a = static_cast<Unit*>(aligned_alloc(64, bytes + 64));
        b = static_cast<Unit*>(aligned_alloc(64, bytes + 64));
        for (size_t i = 0; i < n; ++i) a[i] = b[i] = static_cast<Unit>('a' + i % 26);
        b[n - 1] = static_cast<Unit>(b[n - 1] + 1);
    }
    ~Pair() {
        free(a);
        free(b);
    }
};

template <typename Unit>
const Pair<Unit>& pairOf(size_t bytes) {
    static std::map<size_t, std::unique_ptr<Pair<Unit>>> made;
    std::unique_ptr<Pair<Unit>>& p = made[bytes];
    if (!p) p = std::make_unique<Pair<Unit>>(bytes);
    return *p;
}

template <typename Unit, ozmStatus (*F)(const Unit*, const Unit*, int32_t, int32_t*)>
void BM_ours(benchmark::State& state) {
    const Pair<Unit>& p = pairOf<Unit>(static_cast<size_t>(state.range(0)));
    int32_t r = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.a);
        F(p.a, p.b, static_cast<int32_t>(p.n), &r);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// A peer called as int(a, b, units).
template <typename Unit, typename Peer>
void runPeer(benchmark::State& state, Peer peer) {
    const Pair<Unit>& p = pairOf<Unit>(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.a);
        int r = peer(p.a, p.b, p.n);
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
BENCHMARK(BM_icu_u_memcmp)->Apply(sizes);
#endif

#if OZM_BENCH_SZ
// StringZilla compares bytes; for 16-bit strings its equal kernel is the like-for-like job.
template <typename Kernel>
void runSz(benchmark::State& state, bool avx512, Kernel kernel) {
    if (avx512 && !ozmbench::hasAvx512()) {
        state.SkipWithError("no AVX-512");
        return;
    }
    runPeer<uint8_t>(state, kernel);
}
// StringZilla's kernels are header functions: called by name they would be inlined into the timed
// loop. They are called through a pointer the compiler cannot see through, as a library call is
// (ozmbq's through its entry, glibc's through the PLT).
using SzOrder = sz_ordering_t (*)(sz_cptr_t, sz_size_t, sz_cptr_t, sz_size_t);
using SzEqual = sz_bool_t (*)(sz_cptr_t, sz_cptr_t, sz_size_t);
template <SzOrder Kernel>
void szOrder(benchmark::State& s, bool avx512) {
    runSz(s, avx512, [](const uint8_t* a, const uint8_t* b, size_t n) {
        SzOrder kernel = Kernel;
        benchmark::DoNotOptimize(kernel);
        return (int)kernel((sz_cptr_t)a, n, (sz_cptr_t)b, n);
    });
}
template <SzEqual Kernel>
void szEqual(benchmark::State& s, bool avx512) {
    runSz(s, avx512, [](const uint8_t* a, const uint8_t* b, size_t n) {
        SzEqual kernel = Kernel;
        benchmark::DoNotOptimize(kernel);
        return (int)kernel((sz_cptr_t)a, (sz_cptr_t)b, n);
    });
}
void BM_sz_order_haswell(benchmark::State& s) { szOrder<sz_order_haswell>(s, false); }
void BM_sz_order_skylake(benchmark::State& s) { szOrder<sz_order_skylake>(s, true); }
void BM_sz_equal_haswell(benchmark::State& s) { szEqual<sz_equal_haswell>(s, false); }
void BM_sz_equal_skylake(benchmark::State& s) { szEqual<sz_equal_skylake>(s, true); }
BENCHMARK(BM_sz_order_haswell)->Apply(sizes);
BENCHMARK(BM_sz_order_skylake)->Apply(sizes);
BENCHMARK(BM_sz_equal_haswell)->Apply(sizes);
BENCHMARK(BM_sz_equal_skylake)->Apply(sizes);
#endif

BENCHMARK(BM_ours<uint8_t, ozmsCompare_8u>)->Name("BM_ozmsCompare_8u")->Apply(sizes);
BENCHMARK(BM_ours<uint8_t, ozmsEqual_8u>)->Name("BM_ozmsEqual_8u")->Apply(sizes);
BENCHMARK(BM_memcmp)->Apply(sizes);
BENCHMARK(BM_ours<uint16_t, ozmsCompare_16u>)->Name("BM_ozmsCompare_16u")->Apply(sizes);
BENCHMARK(BM_ours<uint16_t, ozmsEqual_16u>)->Name("BM_ozmsEqual_16u")->Apply(sizes);
BENCHMARK(BM_u16string_view_compare)->Apply(sizes);

}  // namespace
