// Substring search on inputs that defeat simple filters, beside glibc's memmem and StringZilla's
// 128-bit (westmere), 256-bit (haswell) and 512-bit (skylake) kernels, for needles of 8 and 64
// units, at every search size:
//   repeat_end    text of one repeated unit, the needle that unit with another one next to its end
//                 ("a...aba" in "aaa...")
//   repeat_start  the same with the other unit next to its start ("aba...a")
//   periodic      a periodic text and a periodic needle that breaks the period at its end
//                 ("abab...abac" in "abab...")
//   common_ends   random letters with every fifth unit a space; the needle letters between two
//                 spaces, the text's most common unit at both of its ends
// The needle occurs once, at the far end of the scan (the end forwards, the start backwards).
// Run a second time with GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-AVX512F,-AVX512BW,-AVX512VL for
// glibc's SSE2 memmem.
#include <benchmark/benchmark.h>
#include <string.h>

#include <random>
#include <string_view>

#include "ozmbq.h"
#include "search_data.h"

namespace {

enum Shape { kRepeatEnd, kRepeatStart, kPeriodic, kCommonEnds };

template <typename T>
struct Input {
    Input(benchmark::State& state, bool backward)
        : count(static_cast<size_t>(state.range(0)) / sizeof(T)),
          needleLen(static_cast<size_t>(state.range(2))),
          text(ozmbench::alignedBuffer<T>(count)),
          needle(ozmbench::alignedBuffer<T>(needleLen)) {
        T* s = text.get();
        T* n = needle.get();
        std::mt19937 rng(5);
        auto letter = [&] { return T('a' + rng() % 26); };
        switch (static_cast<Shape>(state.range(1))) {
            case kRepeatEnd:
            case kRepeatStart:
                for (size_t i = 0; i < count; ++i) s[i] = 'a';
                for (size_t k = 0; k < needleLen; ++k) n[k] = 'a';
                n[state.range(1) == kRepeatEnd ? needleLen - 2 : 1] = 'b';
                break;
            case kPeriodic:
                for (size_t i = 0; i < count; ++i) s[i] = T("ab"[i % 2]);
                for (size_t k = 0; k < needleLen; ++k) n[k] = T("ab"[k % 2]);
                n[needleLen - 1] = 'c';
                break;
            case kCommonEnds:
                for (size_t i = 0; i < count; ++i) s[i] = i % 5 == 4 ? T(' ') : letter();
                for (size_t k = 0; k < needleLen; ++k) n[k] = letter();
                n[0] = n[needleLen - 1] = ' ';
                // Break chance occurrences, so that the planted one is the only one.
                for (size_t i = 0; i + needleLen <= count; ++i)
                    if (memcmp(s + i, n, needleLen * sizeof(T)) == 0) s[i + 1] = T(s[i + 1] == 'a' ? 'b' : 'a');
                break;
        }
        memcpy(s + (backward ? 0 : count - needleLen), n, needleLen * sizeof(T));
    }
    size_t count, needleLen;
    std::unique_ptr<T, ozmbench::FreeDeleter> text, needle;
};

template <typename T, typename F>
void run(benchmark::State& state, bool backward, F search) {
    if (static_cast<size_t>(state.range(2)) * sizeof(T) > static_cast<size_t>(state.range(0))) {
        state.SkipWithError("needle longer than the text");
        return;
    }
    Input<T> in(state, backward);
    for (auto _ : state) {
        auto r = search(in.text.get(), in.count, in.needle.get(), in.needleLen);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

using Bytes = const uint8_t*;
using Units = const uint16_t*;

void Adv_Find_8u_ozm(benchmark::State& s) {
    run<uint8_t>(s, false, [](Bytes p, size_t n, Bytes q, size_t m) {
        int32_t i;
        ozmsFind_8u(p, int32_t(n), q, int32_t(m), &i);
        return i;
    });
}
void Adv_FindRev_8u_ozm(benchmark::State& s) {
    run<uint8_t>(s, true, [](Bytes p, size_t n, Bytes q, size_t m) {
        int32_t i;
        ozmsFindRev_8u(p, int32_t(n), q, int32_t(m), &i);
        return i;
    });
}
void Adv_Find_8u_memmem(benchmark::State& s) {
    run<uint8_t>(s, false, [](Bytes p, size_t n, Bytes q, size_t m) { return memmem(p, n, q, m); });
}
void Adv_Find_16u_ozm(benchmark::State& s) {
    run<uint16_t>(s, false, [](Units p, size_t n, Units q, size_t m) {
        int32_t i;
        ozmsFind_16u(p, int32_t(n), q, int32_t(m), &i);
        return i;
    });
}
void Adv_FindRev_16u_ozm(benchmark::State& s) {
    run<uint16_t>(s, true, [](Units p, size_t n, Units q, size_t m) {
        int32_t i;
        ozmsFindRev_16u(p, int32_t(n), q, int32_t(m), &i);
        return i;
    });
}
void Adv_Find_16u_u16string_view(benchmark::State& s) {
    run<uint16_t>(s, false, [](Units p, size_t n, Units q, size_t m) {
        return std::u16string_view(reinterpret_cast<const char16_t*>(p), n)
            .find(std::u16string_view(reinterpret_cast<const char16_t*>(q), m));
    });
}
#if defined(OZM_HAVE_STRINGZILLA)
void Adv_Find_8u_sz_westmere(benchmark::State& s) {
    run<uint8_t>(s, false, [](Bytes p, size_t n, Bytes q, size_t m) {
        return sz_find_westmere((sz_cptr_t)p, n, (sz_cptr_t)q, m);
    });
}
void Adv_FindRev_8u_sz_westmere(benchmark::State& s) {
    run<uint8_t>(s, true, [](Bytes p, size_t n, Bytes q, size_t m) {
        return sz_rfind_westmere((sz_cptr_t)p, n, (sz_cptr_t)q, m);
    });
}
void Adv_Find_8u_sz_haswell(benchmark::State& s) {
    run<uint8_t>(s, false, [](Bytes p, size_t n, Bytes q, size_t m) {
        return sz_find_haswell((sz_cptr_t)p, n, (sz_cptr_t)q, m);
    });
}
void Adv_FindRev_8u_sz_haswell(benchmark::State& s) {
    run<uint8_t>(s, true, [](Bytes p, size_t n, Bytes q, size_t m) {
        return sz_rfind_haswell((sz_cptr_t)p, n, (sz_cptr_t)q, m);
    });
}
void Adv_Find_8u_sz_skylake(benchmark::State& s) {
    run<uint8_t>(s, false, [](Bytes p, size_t n, Bytes q, size_t m) {
        return sz_find_skylake((sz_cptr_t)p, n, (sz_cptr_t)q, m);
    });
}
void Adv_FindRev_8u_sz_skylake(benchmark::State& s) {
    run<uint8_t>(s, true, [](Bytes p, size_t n, Bytes q, size_t m) {
        return sz_rfind_skylake((sz_cptr_t)p, n, (sz_cptr_t)q, m);
    });
}
#endif

void shapes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"bytes", "shape", "needle"});
    for (int64_t shape : {kRepeatEnd, kRepeatStart, kPeriodic, kCommonEnds})
        for (int64_t needle : {8, 64})
            for (int64_t size : ozmbench::kSizes) b->Args({size, shape, needle});
}

}  // namespace

BENCHMARK(Adv_Find_8u_ozm)->Apply(shapes);
BENCHMARK(Adv_Find_8u_memmem)->Apply(shapes);
BENCHMARK(Adv_FindRev_8u_ozm)->Apply(shapes);
BENCHMARK(Adv_Find_16u_ozm)->Apply(shapes);
BENCHMARK(Adv_FindRev_16u_ozm)->Apply(shapes);
BENCHMARK(Adv_Find_16u_u16string_view)->Apply(shapes);
#if defined(OZM_HAVE_STRINGZILLA)
BENCHMARK(Adv_Find_8u_sz_westmere)->Apply(shapes);
BENCHMARK(Adv_FindRev_8u_sz_westmere)->Apply(shapes);
BENCHMARK(Adv_Find_8u_sz_haswell)->Apply(shapes);
BENCHMARK(Adv_FindRev_8u_sz_haswell)->Apply(shapes);
BENCHMARK(Adv_Find_8u_sz_skylake)->Apply(shapes);
BENCHMARK(Adv_FindRev_8u_sz_skylake)->Apply(shapes);
#endif
