// Trimming beside a straightforward loop, std::string_view's find_first_not_of /
// find_last_not_of and StringZilla's byte-set searches over the inverted set (AVX2 and AVX-512
// tiers by name, where present) on the same inputs: a quarter of the text is trimmable at each
// end, so the scans and the copy both count. Argument: text length in units. Run it once as it
// is and once with OZMBQ_LEVEL=sse2 for the 128-bit kernels.
#include <benchmark/benchmark.h>
#include <string.h>

#include <string_view>
#include <vector>

#include "ozmbq.h"

#if OZM_HAVE_STRINGZILLA && defined(__x86_64__)
// Both tier macros must be set before the include, because the header reads them to decide which
// kernels it provides; the haswell and icelake functions named further down depend on them.
#define SZ_USE_HASWELL 1
#define SZ_USE_ICELAKE 1
#include <stringzilla/stringzilla.h>
// Where this stays undefined, #if reads it as 0, so the StringZilla functions and their
// registrations drop out together.
#define OZM_TRIM_SZ 1
#endif

namespace {

const uint8_t kBlanks8u[] = {' ', '\t', '\r', '\n'};
// 0x3000, the ideographic space, does not fit in a byte, so this set needs full 16-bit comparison.
const uint16_t kBlanks16u[] = {' ', '\t', '\r', '\n', 0x3000};

// Fills len / 4 units at each end from the set and the middle with letters 'a' to 'z'. No set used
// here holds a letter, so a trim must stop exactly at the borders: for len 64, units 0-15 and
// 48-63 go and 32 stay.
template <typename Unit, size_t N>
std::vector<Unit> makeText(int32_t len, const Unit (&set)[N]) {
    std::vector<Unit> text(static_cast<size_t>(len));
    // The fixed seed gives every contender the same text for a given length and set.
    uint32_t state = 99;
    for (int32_t i = 0; i < len; ++i) {
        // Unsigned wraparound is the generator's modulus. The low bits of such a sequence repeat
        // quickly, so the picks below use the bits from 16 up.
        state = state * 1103515245u + 12345u;
        const bool edge = i < len / 4 || i >= len - len / 4;
        text[i] = edge ? set[(state >> 16) % N] : static_cast<Unit>('a' + (state >> 16) % 26);
    }
    return text;
}

template <typename Unit>
void report(benchmark::State& state, int32_t len, int32_t kept) {
    // Mirrors the integer division in makeText: 4096 units must leave 2048. Any other count marks
    // the run as an error.
    if (kept != len - 2 * (len / 4)) state.SkipWithError("wrong length");
    // Counts the whole source, not just the kept part. The product is 64-bit because 16 << 20
    // two-byte units reach 2^31 bytes after 64 iterations.
    state.SetBytesProcessed(int64_t(state.iterations()) * len * int64_t(sizeof(Unit)));
}

// The loop an application would write: membership by a loop over the set, then a copy.
template <typename Unit>
int32_t loopTrim(const Unit* src, int32_t len, const Unit* set, int32_t setLen, Unit* dst) {
    auto member = [&](Unit u) {
        for (int32_t k = 0; k < setLen; ++k)
            if (set[k] == u) return true;
        return false;
    };
    // The kept run is the half-open range [first, end). The backward scan stops at first, so a
    // text made only of set members ends with length 0.
    int32_t first = 0, end = len;
    while (first < end && member(src[first])) ++first;
    while (end > first && member(src[end - 1])) --end;
    memcpy(dst, src + first, size_t(end - first) * sizeof(Unit));
    return end - first;
}

// One set trim over the text: trim(src, len, dst) returns the kept length.
template <typename Unit, size_t N, typename Trim>
void setTrim(benchmark::State& state, const Unit (&set)[N], Trim trim) {
    const int32_t len = static_cast<int32_t>(state.range(0));
    auto text = makeText<Unit>(len, set);
    // Allocated once, outside the timed loop, and as long as the source, so it would fit even an
    // untrimmed result.
    std::vector<Unit> dst(text.size());
    int32_t kept = 0;
    for (auto _ : state) {
        kept = trim(text.data(), len, dst.data());
        // Exposes the destination's address so the compiler cannot discard the copy as unused
        // work.
        benchmark::DoNotOptimize(dst.data());
    }
    report<Unit>(state, len, kept);
}

void ozm_TrimCAny_8u(benchmark::State& state) {
    setTrim(state, kBlanks8u, [](const uint8_t* src, int32_t len, uint8_t* dst) {
        // A failed argument check leaves the length output unwritten, so kept would stay 0 and
        // report would flag the run.
        int32_t kept = 0;
        ozmsTrimCAny_8u(src, len, kBlanks8u, 4, dst, &kept);
        return kept;
    });
}
void loop_TrimAny_8u(benchmark::State& state) {
    setTrim(state, kBlanks8u, [](const uint8_t* src, int32_t len, uint8_t* dst) {
        return loopTrim(src, len, kBlanks8u, 4, dst);
    });
}
void std_find_not_of_8u(benchmark::State& state) {
    setTrim(state, kBlanks8u, [](const uint8_t* src, int32_t len, uint8_t* dst) {
        // The explicit length is needed because the array has no terminating zero.
        const std::string_view set(reinterpret_cast<const char*>(kBlanks8u), 4);
        const std::string_view view(reinterpret_cast<const char*>(src), static_cast<size_t>(len));
        size_t first = view.find_first_not_of(set), last = view.find_last_not_of(set);
        // last is inclusive, hence the + 1: for 64 bytes, first is 16 and last is 47, giving 32.
        int32_t kept = first == std::string_view::npos ? 0 : int32_t(last - first + 1);
        memcpy(dst, src + first, size_t(kept));
        return kept;
    });
}
#if OZM_TRIM_SZ
// The kept run by StringZilla: the first and last bytes outside the set, then a copy.
template <sz_cptr_t (*Find)(sz_cptr_t, sz_size_t, sz_byteset_t const*),
          sz_cptr_t (*FindRev)(sz_cptr_t, sz_size_t, sz_byteset_t const*)>
void stringzillaTrim(benchmark::State& state) {
    setTrim(state, kBlanks8u, [](const uint8_t* src, int32_t len, uint8_t* dst) {
        // The byte set is built inside the timed call, so its setup cost counts in every
        // iteration.
        sz_byteset_t kept;
        sz_byteset_init(&kept);
        for (uint8_t b : kBlanks8u) sz_byteset_add_u8(&kept, b);
        // After inversion the set holds every byte that is not a blank, so the searches find units
        // to keep.
        sz_byteset_invert(&kept);
        const char* text = reinterpret_cast<const char*>(src);
        sz_cptr_t first = Find(text, size_t(len), &kept);
        if (first == nullptr) return 0;
        // Starting at first avoids rescanning the leading blanks, and a match is certain because
        // first itself qualifies.
        sz_cptr_t last = FindRev(first, size_t(text + len - first), &kept);
        const int32_t count = int32_t(last - first + 1);
        memcpy(dst, first, size_t(count));
        return count;
    });
}
void sz_trim_haswell(benchmark::State& state) {
    stringzillaTrim<sz_find_byteset_haswell, sz_rfind_byteset_haswell>(state);
}
void sz_trim_icelake(benchmark::State& state) {
    stringzillaTrim<sz_find_byteset_icelake, sz_rfind_byteset_icelake>(state);
}
#endif

void ozm_TrimCAny_16u(benchmark::State& state) {
    setTrim(state, kBlanks16u, [](const uint16_t* src, int32_t len, uint16_t* dst) {
        int32_t kept = 0;
        // The set length is in units, not bytes.
        ozmsTrimCAny_16u(src, len, kBlanks16u, 5, dst, &kept);
        return kept;
    });
}
void loop_TrimAny_16u(benchmark::State& state) {
    setTrim(state, kBlanks16u, [](const uint16_t* src, int32_t len, uint16_t* dst) {
        return loopTrim(src, len, kBlanks16u, 5, dst);
    });
}

// The single-unit trims: runs of spaces at each end.
const uint8_t kSpace8u[] = {' '};
// With one member, the modulo in makeText always picks index 0, so both edges are solid runs of
// spaces.
const uint16_t kSpace16u[] = {' '};

void ozm_TrimC_8u(benchmark::State& state) {
    setTrim(state, kSpace8u, [](const uint8_t* src, int32_t len, uint8_t* dst) {
        int32_t kept = 0;
        ozmsTrimC_8u(src, len, ' ', dst, &kept);
        return kept;
    });
}
void loop_TrimC_8u(benchmark::State& state) {
    setTrim(state, kSpace8u, [](const uint8_t* src, int32_t len, uint8_t* dst) {
        return loopTrim(src, len, kSpace8u, 1, dst);
    });
}
void ozm_TrimC_16u(benchmark::State& state) {
    setTrim(state, kSpace16u, [](const uint16_t* src, int32_t len, uint16_t* dst) {
        int32_t kept = 0;
        ozmsTrimC_16u(src, len, ' ', dst, &kept);
        return kept;
    });
}
void loop_TrimC_16u(benchmark::State& state) {
    setTrim(state, kSpace16u, [](const uint16_t* src, int32_t len, uint16_t* dst) {
        return loopTrim(src, len, kSpace16u, 1, dst);
    });
}

// Lengths are in units, so the 16-bit benchmarks touch twice the bytes of the 8-bit ones at the
// same argument.
void sizes(benchmark::internal::Benchmark* b) { b->Arg(64)->Arg(4096)->Arg(256 << 10)->Arg(16 << 20); }

}  // namespace

BENCHMARK(ozm_TrimCAny_8u)->Apply(sizes);
BENCHMARK(loop_TrimAny_8u)->Apply(sizes);
BENCHMARK(std_find_not_of_8u)->Apply(sizes);
#if OZM_TRIM_SZ
BENCHMARK(sz_trim_haswell)->Apply(sizes);
BENCHMARK(sz_trim_icelake)->Apply(sizes);
#endif
BENCHMARK(ozm_TrimCAny_16u)->Apply(sizes);
BENCHMARK(loop_TrimAny_16u)->Apply(sizes);
BENCHMARK(ozm_TrimC_8u)->Apply(sizes);
BENCHMARK(loop_TrimC_8u)->Apply(sizes);
BENCHMARK(ozm_TrimC_16u)->Apply(sizes);
BENCHMARK(loop_TrimC_16u)->Apply(sizes);

BENCHMARK_MAIN();
