// Single-unit search beside glibc (memchr/memrchr, the kernels its ifunc chooses), StringZilla's
// SSE4.2, AVX2 and AVX-512 byte kernels, std::string_view, and for 16-bit units (which neither
// glibc nor StringZilla searches) std::u16string_view and std::find as the reference. The unit
// sought is the last one of the buffer (the first for the backward searches), so every search
// scans the whole buffer. Run once as is (ozmbq's widest level) and once with OZMBQ_LEVEL=sse2
// for its 128-bit kernels; with GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-AVX512F,-AVX512BW,-AVX512VL
// glibc runs its SSE2 kernels.
#include <benchmark/benchmark.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "ozmbq.h"
#include "search_data.h"

namespace {

using ozmbench::alignedBuffer;

// A buffer of `bytes` filled with 'a', with 'z' at the far end of the scan. One buffer per unit
// width, size and direction, made on first use and kept: every peer scans the same memory, so
// that the physical pages behind it (whose cache-set conflicts move an L2-sized scan by 10-20 %
// on this machine) are the same for all of them.
template <typename T>
struct Haystack {
    Haystack(size_t bytes, bool backward) : count(bytes / sizeof(T)), buf(alignedBuffer<T>(count)) {
        std::fill(buf.get(), buf.get() + count, T('a'));
        buf.get()[backward ? 0 : count - 1] = T('z');
    }
    size_t count;
    std::unique_ptr<T, ozmbench::FreeDeleter> buf;
    const T* data() const { return buf.get(); }
};

template <typename T>
const Haystack<T>& haystack(size_t bytes, bool backward) {
    static std::map<std::pair<size_t, bool>, std::unique_ptr<Haystack<T>>> made;
    std::unique_ptr<Haystack<T>>& h = made[{bytes, backward}];
    if (!h) h = std::make_unique<Haystack<T>>(bytes, backward);
    return *h;
}

template <typename T, typename F>
void run(benchmark::State& state, bool backward, F search) {
    const Haystack<T>& h = haystack<T>(static_cast<size_t>(state.range(0)), backward);
    for (auto _ : state) {
        auto r = search(h.data(), h.count);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void FindC_8u_ozm(benchmark::State& s) {
    run<uint8_t>(s, false, [](const uint8_t* p, size_t n) {
        int32_t i;
        ozmsFindC_8u(p, int32_t(n), 'z', &i);
        return i;
    });
}
void FindC_8u_memchr(benchmark::State& s) {
    run<uint8_t>(s, false, [](const uint8_t* p, size_t n) { return memchr(p, 'z', n); });
}
void FindC_8u_string_view(benchmark::State& s) {
    run<uint8_t>(s, false, [](const uint8_t* p, size_t n) {
        return std::string_view(reinterpret_cast<const char*>(p), n).find('z');
    });
}
void FindRevC_8u_ozm(benchmark::State& s) {
    run<uint8_t>(s, true, [](const uint8_t* p, size_t n) {
        int32_t i;
        ozmsFindRevC_8u(p, int32_t(n), 'z', &i);
        return i;
    });
}
void FindRevC_8u_memrchr(benchmark::State& s) {
    run<uint8_t>(s, true, [](const uint8_t* p, size_t n) { return memrchr(p, 'z', n); });
}
void FindRevC_8u_string_view(benchmark::State& s) {
    run<uint8_t>(s, true, [](const uint8_t* p, size_t n) {
        return std::string_view(reinterpret_cast<const char*>(p), n).rfind('z');
    });
}
#if defined(OZM_HAVE_STRINGZILLA)
// StringZilla's kernels are header functions: called by name they would be inlined into the timed
// loop, with the unit broadcast hoisted out of it. They are called through a pointer the compiler
// cannot see through, as a library call is (ozmbq's through its entry, glibc's through the PLT).
using SzFindByte = sz_cptr_t (*)(sz_cptr_t, sz_size_t, sz_cptr_t);
const char kZ = 'z';
template <SzFindByte Kernel>
void szRun(benchmark::State& s, bool backward) {
    run<uint8_t>(s, backward, [](const uint8_t* p, size_t n) {
        SzFindByte kernel = Kernel;
        benchmark::DoNotOptimize(kernel);
        return kernel((sz_cptr_t)p, n, &kZ);
    });
}
void FindC_8u_sz_westmere(benchmark::State& s) { szRun<sz_find_byte_westmere>(s, false); }
void FindC_8u_sz_haswell(benchmark::State& s) { szRun<sz_find_byte_haswell>(s, false); }
void FindC_8u_sz_skylake(benchmark::State& s) { szRun<sz_find_byte_skylake>(s, false); }
void FindRevC_8u_sz_westmere(benchmark::State& s) { szRun<sz_rfind_byte_westmere>(s, true); }
void FindRevC_8u_sz_haswell(benchmark::State& s) { szRun<sz_rfind_byte_haswell>(s, true); }
void FindRevC_8u_sz_skylake(benchmark::State& s) { szRun<sz_rfind_byte_skylake>(s, true); }
#endif

void FindC_16u_ozm(benchmark::State& s) {
    run<uint16_t>(s, false, [](const uint16_t* p, size_t n) {
        int32_t i;
        ozmsFindC_16u(p, int32_t(n), 'z', &i);
        return i;
    });
}
void FindC_16u_u16string_view(benchmark::State& s) {
    run<uint16_t>(s, false, [](const uint16_t* p, size_t n) {
        return std::u16string_view(reinterpret_cast<const char16_t*>(p), n).find(u'z');
    });
}
void FindC_16u_std_find(benchmark::State& s) {
    run<uint16_t>(s, false, [](const uint16_t* p, size_t n) { return std::find(p, p + n, uint16_t('z')); });
}
void FindRevC_16u_ozm(benchmark::State& s) {
    run<uint16_t>(s, true, [](const uint16_t* p, size_t n) {
        int32_t i;
        ozmsFindRevC_16u(p, int32_t(n), 'z', &i);
        return i;
    });
}
void FindRevC_16u_u16string_view(benchmark::State& s) {
    run<uint16_t>(s, true, [](const uint16_t* p, size_t n) {
        return std::u16string_view(reinterpret_cast<const char16_t*>(p), n).rfind(u'z');
    });
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int64_t size : ozmbench::kSizes) b->Arg(size);
}

}  // namespace

BENCHMARK(FindC_8u_ozm)->Apply(sizes);
BENCHMARK(FindC_8u_memchr)->Apply(sizes);
BENCHMARK(FindC_8u_string_view)->Apply(sizes);
BENCHMARK(FindRevC_8u_ozm)->Apply(sizes);
BENCHMARK(FindRevC_8u_memrchr)->Apply(sizes);
BENCHMARK(FindRevC_8u_string_view)->Apply(sizes);
#if defined(OZM_HAVE_STRINGZILLA)
BENCHMARK(FindC_8u_sz_westmere)->Apply(sizes);
BENCHMARK(FindC_8u_sz_haswell)->Apply(sizes);
BENCHMARK(FindRevC_8u_sz_westmere)->Apply(sizes);
BENCHMARK(FindRevC_8u_sz_haswell)->Apply(sizes);
BENCHMARK(FindC_8u_sz_skylake)->Apply(sizes);
BENCHMARK(FindRevC_8u_sz_skylake)->Apply(sizes);
#endif
BENCHMARK(FindC_16u_ozm)->Apply(sizes);
BENCHMARK(FindC_16u_u16string_view)->Apply(sizes);
BENCHMARK(FindC_16u_std_find)->Apply(sizes);
BENCHMARK(FindRevC_16u_ozm)->Apply(sizes);
BENCHMARK(FindRevC_16u_u16string_view)->Apply(sizes);
