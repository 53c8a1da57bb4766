// The three hashes next to their plain recurrence loops (compiled with the vectoriser off, see
// plain_loops.h), on text of 64 B, 4 KiB, 256 KiB and 16 MiB without zero units. Run once as is
// and once with OZMBQ_LEVEL=sse2 for the 128-bit kernels.
#include <benchmark/benchmark.h>

#include <vector>

#include "../case/plain_loops.h"
#include "ozmbq.h"

namespace {

// Measures each library hash and a scalar loop of the same family on identical generated text.
// BM_ours and BM_plain take the function as a template argument, build the text once outside the
// timed loop and hash all of it in each iteration. Sizes are in bytes for both unit widths, so a
// 16-bit row hashes half as many units as the 8-bit row of equal size.
template <typename Unit>
std::vector<Unit> text(size_t bytes) {
    std::vector<Unit> v(bytes / sizeof(Unit));
    // Values run from 33 to 122, so no unit is zero and plainMSCS never stops early.
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<Unit>('!' + (i * 7) % 90);
    return v;
}

template <typename Unit>
OZM_PLAIN_LOOP uint32_t plainShift(const Unit* s, size_t n) {
    uint32_t h = 0;
    // Units 33 and 40 give 33, then 66 ^ 40 = 106. A unit's bits are shifted out after 32 further
    // steps, so only the last 32 units affect the result.
    for (size_t i = 0; i < n; ++i) h = (h << 1) ^ s[i];
    return h;
}
template <typename Unit>
OZM_PLAIN_LOOP uint32_t plainSJ2(const Unit* s, size_t n) {
    uint32_t h = 0;
    // Wraps modulo 2^32; units 33 and 40 give 33, then 1023 + 40 = 1063.
    for (size_t i = 0; i < n; ++i) h = h * 31u + s[i];
    return h;
}
template <typename Unit>
OZM_PLAIN_LOOP uint32_t plainMSCS(const Unit* s, size_t n) {
    uint32_t h = 5381;
    // The zero test comes before the unit is mixed in, so empty text or a leading zero returns
    // 5381. A first unit of 33 gives 177573 ^ 33 = 177540.
    for (size_t i = 0; i < n && s[i] != 0; ++i) h = (h * 33u) ^ s[i];
    return h;
}

void sizes(benchmark::internal::Benchmark* b) { b->Arg(64)->Arg(4 << 10)->Arg(256 << 10)->Arg(16 << 20); }

template <typename Unit, ozmStatus (*F)(const Unit*, int32_t, uint32_t*)>
void BM_ours(benchmark::State& state) {
    auto v = text<Unit>(state.range(0));
    uint32_t h = 0;
    for (auto _ : state) {
        F(v.data(), static_cast<int32_t>(v.size()), &h);
        benchmark::DoNotOptimize(h);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

template <typename Unit, uint32_t (*F)(const Unit*, size_t)>
void BM_plain(benchmark::State& state) {
    auto v = text<Unit>(state.range(0));
    for (auto _ : state) {
        // Makes the compiler assume the text may have changed, so it cannot hash once and reuse
        // the result across iterations.
        benchmark::DoNotOptimize(v.data());
        uint32_t h = F(v.data(), v.size());
        benchmark::DoNotOptimize(h);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ours<uint8_t, ozmsHash_8u32u>)->Name("BM_ozmsHash_8u32u")->Apply(sizes);
BENCHMARK(BM_plain<uint8_t, plainShift<uint8_t>>)->Name("BM_plainShift_8u")->Apply(sizes);
BENCHMARK(BM_ours<uint16_t, ozmsHash_16u32u>)->Name("BM_ozmsHash_16u32u")->Apply(sizes);
BENCHMARK(BM_plain<uint16_t, plainShift<uint16_t>>)->Name("BM_plainShift_16u")->Apply(sizes);
BENCHMARK(BM_ours<uint8_t, ozmsHashSJ2_8u32u>)->Name("BM_ozmsHashSJ2_8u32u")->Apply(sizes);
BENCHMARK(BM_plain<uint8_t, plainSJ2<uint8_t>>)->Name("BM_plainSJ2_8u")->Apply(sizes);
BENCHMARK(BM_ours<uint16_t, ozmsHashSJ2_16u32u>)->Name("BM_ozmsHashSJ2_16u32u")->Apply(sizes);
BENCHMARK(BM_plain<uint16_t, plainSJ2<uint16_t>>)->Name("BM_plainSJ2_16u")->Apply(sizes);
BENCHMARK(BM_ours<uint8_t, ozmsHashMSCS_8u32u>)->Name("BM_ozmsHashMSCS_8u32u")->Apply(sizes);
BENCHMARK(BM_plain<uint8_t, plainMSCS<uint8_t>>)->Name("BM_plainMSCS_8u")->Apply(sizes);
BENCHMARK(BM_ours<uint16_t, ozmsHashMSCS_16u32u>)->Name("BM_ozmsHashMSCS_16u32u")->Apply(sizes);
BENCHMARK(BM_plain<uint16_t, plainMSCS<uint16_t>>)->Name("BM_plainMSCS_16u")->Apply(sizes);

}  // namespace
