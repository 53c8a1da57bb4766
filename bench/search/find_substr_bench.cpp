// Substring search beside glibc's memmem, StringZilla's SSE4.2, AVX2 and AVX-512 kernels,
// std::string_view and std::u16string_view, for needles of 2, 8 and 64 units. The text is random lower-case
// letters with the needle (letters too) only at the far end of the scan: the end for the forward
// searches, the start for the backward ones.
// Run a second time with GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-AVX512F,-AVX512BW,-AVX512VL to
// measure glibc's SSE2 kernels.
#include <benchmark/benchmark.h>
#include <string.h>

#include <emmintrin.h>

#include <string_view>

#include "ozmbq.h"
#include "search_data.h"

namespace {

// Times forward and backward substring search in several implementations over identical planted
// texts. Each benchmark function gives run a direction and a lambda that adapts one search call to
// a common pointer-and-length form; run builds a Texts, times the lambda on it and reports the
// bytes scanned. The needle sits where the scan arrives last, so the direction flag must agree
// with the search in the lambda: a backward search over a forward text would meet the needle at
// once. sizesAndNeedles supplies the argument pairs in the order that Texts reads them.
template <typename T>
struct Texts {
    Texts(benchmark::State& state, bool backward)
        : count(static_cast<size_t>(state.range(0)) / sizeof(T)),
          needleLen(static_cast<size_t>(state.range(1))),
          text(ozmbench::alignedBuffer<T>(count)),
          needle(ozmbench::alignedBuffer<T>(needleLen)) {
        // The seeds must differ: with equal seeds the needle would repeat the first needleLen
        // letters of the text.
        ozmbench::fillLetters(text.get(), count, 7);
        ozmbench::fillLetters(needle.get(), needleLen, 11);
        // Break every chance occurrence (2-letter needles would occur every ~676 bytes), so the
        // only one is the planted one; the letters stay random, so first-unit filters still pass
        // about once in 26 positions.
        T* p = text.get();
        const T* q = needle.get();
        // A change made at i touches only windows that start at i or later, and the later ones are
        // still ahead in the same pass. A pass that follows a change therefore finds nothing,
        // which ends the loop.
        for (bool changed = true; changed && needleLen <= count;) {
            changed = false;
            for (size_t i = 0; i + needleLen <= count; ++i)
                if (memcmp(p + i, q, needleLen * sizeof(T)) == 0) {
                    // Steps the window's last unit to the next letter, with 'z' wrapping to 'a' as
                    // (25 + 1) % 26 = 0, so it no longer equals the needle's last unit and stays a
                    // lower-case letter.
                    p[i + needleLen - 1] = T('a' + (p[i + needleLen - 1] - 'a' + 1) % 26);
                    changed = true;
                }
        }
        // Planting has to follow the loop above, which would otherwise break the planted copy too.
        // In 4096 bytes an 8-byte needle lands at 4088 for forward searches and at 0 for backward
        // ones.
        if (needleLen <= count)
            memcpy(text.get() + (backward ? 0 : count - needleLen), needle.get(), needleLen * sizeof(T));
    }
    // Declared before the buffers because members are initialised in declaration order and the
    // buffer sizes are taken from these two.
    size_t count, needleLen;
    std::unique_ptr<T, ozmbench::FreeDeleter> text, needle;
};

template <typename T, typename F>
void run(benchmark::State& state, bool backward, F search) {
    // Built before the timed loop, so filling and planting stay out of the measured time. This
    // also runs for pairs rejected just below, hence the length guards in the constructor.
    Texts<T> t(state, backward);
    // Both lengths are in units: 64 bytes hold 32 16-bit units, too few for a 64-unit needle.
    if (t.needleLen > t.count) {
        state.SkipWithError("needle longer than the text");
        return;
    }
    for (auto _ : state) {
        auto r = search(t.text.get(), t.count, t.needle.get(), t.needleLen);
        benchmark::DoNotOptimize(r);
    }
    // Crediting the whole text to each iteration relies on the match lying at the far end of the
    // scan.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

using Bytes = const uint8_t*;
using Units = const uint16_t*;
std::string_view sv(Bytes p, size_t n) { return std::string_view(reinterpret_cast<const char*>(p), n); }
std::u16string_view sv16(Units p, size_t n) { return std::u16string_view(reinterpret_cast<const char16_t*>(p), n); }

// The plain first/last-byte filter, 16 candidates per step and memcmp verification, with no probe
// choice and no fallback bookkeeping: the per-call cost the library's 128-bit kernels pay beyond
// it shows at the small sizes. Quadratic on adversarial input; the benchmark's only.
int32_t plainFind(Bytes p, int32_t len, Bytes q, int32_t m) {
    // An empty needle counts as not found here. The test also keeps q[m - 1] in range and n at
    // least 1.
    if (m == 0 || m > len) return -1;
    // The number of possible start positions: 64 bytes and an 8-byte needle give 57, from 0 to 56.
    const int32_t n = len - m + 1;
    const __m128i first = _mm_set1_epi8(char(q[0])), last = _mm_set1_epi8(char(q[m - 1]));
    int32_t c = 0;
    // With 16 candidates left, the load at p + c + m - 1 ends no later than p[len - 1]. For n = 57
    // the blocks start at 0, 16 and 32, and the scalar loop takes 48 to 56.
    for (; n - c >= 16; c += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + c));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + c + m - 1));
        // A set bit j means that candidate c + j matches the needle's first and last bytes.
        // Clearing the lowest bit each time verifies candidates in ascending order, so the first
        // hit is the leftmost.
        for (unsigned k = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
             k != 0; k &= k - 1) {
            const int32_t i = c + __builtin_ctz(k);
            // Both ends have matched already, so only the m - 2 bytes between them are compared.
            // For m of 1 or 2 that is zero bytes, which memcmp reports as equal.
            if (memcmp(p + i + 1, q + 1, size_t(m - 2 > 0 ? m - 2 : 0)) == 0) return i;
        }
    }
    for (; c < n; ++c)
        if (p[c] == q[0] && memcmp(p + c, q, size_t(m)) == 0) return c;
    return -1;
}

int32_t plainFindRev(Bytes p, int32_t len, Bytes q, int32_t m) {
    if (m == 0 || m > len) return -1;
    const __m128i first = _mm_set1_epi8(char(q[0])), last = _mm_set1_epi8(char(q[m - 1]));
    // One past the highest candidate still unchecked; each block covers e - 16 to e - 1.
    int32_t e = len - m + 1;
    for (; e >= 16; e -= 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + e - 16));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + e - 16 + m - 1));
        for (unsigned k = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
             k != 0; k &= ~(1u << (31 - __builtin_clz(k)))) {
            // The highest set bit comes first, so the rightmost match wins. For k = 0x0104, clz is
            // 23 and the bit is 8, which makes the candidate e - 8.
            const int32_t i = e - 16 + 31 - __builtin_clz(k);
            if (memcmp(p + i + 1, q + 1, size_t(m - 2 > 0 ? m - 2 : 0)) == 0) return i;
        }
    }
    // Fewer than 16 candidates remain. Lowering e before the comparison makes candidate 0 the last
    // one tested.
    while (e > 0)
        if (--e, p[e] == q[0] && memcmp(p + e, q, size_t(m)) == 0) return e;
    return -1;
}

void Find_8u_plain_sse2(benchmark::State& s) {
    run<uint8_t>(s, false, [](Bytes p, size_t n, Bytes q, size_t m) { return plainFind(p, int32_t(n), q, int32_t(m)); });
}
void FindRev_8u_plain_sse2(benchmark::State& s) {
    run<uint8_t>(s, true,
                 [](Bytes p, size_t n, Bytes q, size_t m) { return plainFindRev(p, int32_t(n), q, int32_t(m)); });
}

void Find_8u_ozm(benchmark::State& s) {
    run<uint8_t>(s, false, [](Bytes p, size_t n, Bytes q, size_t m) {
        int32_t i;
        // The 32-bit lengths suffice: the largest text is 16 MiB, or 16777216 bytes.
        ozmsFind_8u(p, int32_t(n), q, int32_t(m), &i);
        return i;
    });
}
void Find_8u_memmem(benchmark::State& s) {
    // Yields a pointer where other rows yield an index; run deduces the result type, so both fit.
    run<uint8_t>(s, false, [](Bytes p, size_t n, Bytes q, size_t m) { return memmem(p, n, q, m); });
}
void Find_8u_string_view(benchmark::State& s) {
    run<uint8_t>(s, false, [](Bytes p, size_t n, Bytes q, size_t m) { return sv(p, n).find(sv(q, m)); });
}
void FindRev_8u_ozm(benchmark::State& s) {
    run<uint8_t>(s, true, [](Bytes p, size_t n, Bytes q, size_t m) {
        int32_t i;
        ozmsFindRev_8u(p, int32_t(n), q, int32_t(m), &i);
        return i;
    });
}
void FindRev_8u_string_view(benchmark::State& s) {
    run<uint8_t>(s, true, [](Bytes p, size_t n, Bytes q, size_t m) { return sv(p, n).rfind(sv(q, m)); });
}
#if defined(OZM_HAVE_STRINGZILLA)
void Find_8u_sz_westmere(benchmark::State& s) {
    run<uint8_t>(s, false, [](Bytes p, size_t n, Bytes q, size_t m) {
        return sz_find_westmere((sz_cptr_t)p, n, (sz_cptr_t)q, m);
    });
}
void Find_8u_sz_haswell(benchmark::State& s) {
    run<uint8_t>(s, false, [](Bytes p, size_t n, Bytes q, size_t m) {
        return sz_find_haswell((sz_cptr_t)p, n, (sz_cptr_t)q, m);
    });
}
void FindRev_8u_sz_westmere(benchmark::State& s) {
    run<uint8_t>(s, true, [](Bytes p, size_t n, Bytes q, size_t m) {
        return sz_rfind_westmere((sz_cptr_t)p, n, (sz_cptr_t)q, m);
    });
}
void FindRev_8u_sz_haswell(benchmark::State& s) {
    run<uint8_t>(s, true, [](Bytes p, size_t n, Bytes q, size_t m) {
        return sz_rfind_haswell((sz_cptr_t)p, n, (sz_cptr_t)q, m);
    });
}
void Find_8u_sz_skylake(benchmark::State& s) {
    run<uint8_t>(s, false, [](Bytes p, size_t n, Bytes q, size_t m) {
        return sz_find_skylake((sz_cptr_t)p, n, (sz_cptr_t)q, m);
    });
}
void FindRev_8u_sz_skylake(benchmark::State& s) {
    run<uint8_t>(s, true, [](Bytes p, size_t n, Bytes q, size_t m) {
        return sz_rfind_skylake((sz_cptr_t)p, n, (sz_cptr_t)q, m);
    });
}
#endif

void Find_16u_ozm(benchmark::State& s) {
    run<uint16_t>(s, false, [](Units p, size_t n, Units q, size_t m) {
        int32_t i;
        // Lengths and needle sizes are in 16-bit units, so a 4 KiB text is passed as 2048.
        ozmsFind_16u(p, int32_t(n), q, int32_t(m), &i);
        return i;
    });
}
void Find_16u_u16string_view(benchmark::State& s) {
    run<uint16_t>(s, false, [](Units p, size_t n, Units q, size_t m) { return sv16(p, n).find(sv16(q, m)); });
}
void FindRev_16u_ozm(benchmark::State& s) {
    run<uint16_t>(s, true, [](Units p, size_t n, Units q, size_t m) {
        int32_t i;
        ozmsFindRev_16u(p, int32_t(n), q, int32_t(m), &i);
        return i;
    });
}
void FindRev_16u_u16string_view(benchmark::State& s) {
    run<uint16_t>(s, true, [](Units p, size_t n, Units q, size_t m) { return sv16(p, n).rfind(sv16(q, m)); });
}

// Byte sizes by needle lengths in units (a 64-unit 16-bit needle fills a 64-byte text twice over:
// that pair is skipped).
void sizesAndNeedles(benchmark::internal::Benchmark* b) {
    // The order is fixed by use: range(0) is the text size in bytes and range(1) the needle length
    // in units.
    b->ArgNames({"bytes", "needle"});
    for (int64_t needle : {2, 8, 64})
        for (int64_t size : ozmbench::kSizes) b->Args({size, needle});
}

}  // namespace

BENCHMARK(Find_8u_ozm)->Apply(sizesAndNeedles);
BENCHMARK(Find_8u_memmem)->Apply(sizesAndNeedles);
BENCHMARK(Find_8u_plain_sse2)->Apply(sizesAndNeedles);
BENCHMARK(FindRev_8u_plain_sse2)->Apply(sizesAndNeedles);
BENCHMARK(Find_8u_string_view)->Apply(sizesAndNeedles);
BENCHMARK(FindRev_8u_ozm)->Apply(sizesAndNeedles);
BENCHMARK(FindRev_8u_string_view)->Apply(sizesAndNeedles);
#if defined(OZM_HAVE_STRINGZILLA)
BENCHMARK(Find_8u_sz_westmere)->Apply(sizesAndNeedles);
BENCHMARK(Find_8u_sz_haswell)->Apply(sizesAndNeedles);
BENCHMARK(FindRev_8u_sz_westmere)->Apply(sizesAndNeedles);
BENCHMARK(FindRev_8u_sz_haswell)->Apply(sizesAndNeedles);
BENCHMARK(Find_8u_sz_skylake)->Apply(sizesAndNeedles);
BENCHMARK(FindRev_8u_sz_skylake)->Apply(sizesAndNeedles);
#endif
BENCHMARK(Find_16u_ozm)->Apply(sizesAndNeedles);
BENCHMARK(Find_16u_u16string_view)->Apply(sizesAndNeedles);
BENCHMARK(FindRev_16u_ozm)->Apply(sizesAndNeedles);
BENCHMARK(FindRev_16u_u16string_view)->Apply(sizesAndNeedles);
