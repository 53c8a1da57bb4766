// Character-set search beside its peers on the same inputs: glibc's strcspn (NUL-free text; its
// ifunc picks the widest kernel), StringZilla's byte-set search (serial, AVX2 and AVX-512 tiers,
// called by name), std::string_view::find_first_of / find_last_of, and for 16-bit units
// std::u16string_view::find_first_of / find_last_of; set sizes 1 to 200, texts of 64 B to 16 MiB
// (16-bit: 256 to 1 Mi units). The only member of the set in the text is its last (forward) or
// first (backward) unit, so every search scans the whole text. Arguments: text length, set size.
// Run it once as it is and once with OZMBQ_LEVEL=sse2 for the 128-bit kernels.
#include <benchmark/benchmark.h>
#include <string.h>

#include <string>
#include <string_view>
#include <vector>

#include "ozmbq.h"
#include "search/find_any.h"

#if OZM_HAVE_STRINGZILLA
#if defined(__x86_64__)
// Both switches must be defined before the header is included, since it declares its kernels
// according to them. They also decide below which wrappers are compiled and registered.
#define SZ_USE_HASWELL 1
#define SZ_USE_ICELAKE 1
#endif
#include <stringzilla/stringzilla.h>
#endif

namespace {

// One search problem: a text and the set of units to look for. Both vectors carry an extra zero
// unit that len() and setLen() leave out, so the same data serves functions that take lengths and
// strcspn, which takes none.
template <typename Unit>
struct Input {
    std::vector<Unit> text;  // NUL-terminated, text.size() - 1 units
    std::vector<Unit> set;   // NUL-terminated too, for strcspn
    int32_t len() const { return static_cast<int32_t>(text.size() - 1); }
    int32_t setLen() const { return static_cast<int32_t>(set.size() - 1); }
};

// Members are spread over the unit range; the text uses only other nonzero units.
template <typename Unit>
Input<Unit> makeInput(int32_t len, int32_t setLen, bool hitAtEnd) {
    // Builds a text whose sole member of the set sits at one end. It needs a length and a set size
    // of at least 1, and a set smaller than the unit range, or no unit would be left to fill the
    // text with.
    Input<Unit> in;
    // The largest unit value. Zero is kept out of both set and text because it ends a string for
    // strcspn.
    const uint32_t range = sizeof(Unit) == 1 ? 255 : 65535;
    std::vector<bool> member(range + 1);
    for (int32_t k = 0; k < setLen; ++k) {
        // For bytes, k = 0, 1, 2, 3 gives 1, 98, 195 and 37 (291 % 255 + 1). As 97 shares no
        // factor with 255 or 65535, values repeat only once k reaches the range; the loop below
        // then steps to the next free unit, wrapping from the largest to 1.
        Unit u = static_cast<Unit>(1 + (uint64_t(k) * 97) % range);
        while (member[u]) u = static_cast<Unit>(u % range + 1);
        member[u] = true;
        in.set.push_back(u);
    }
    in.set.push_back(0);
    std::vector<Unit> others;
    // At most 1024 filler units are collected. With 8-bit units and a set of 200 there are 55
    // left.
    for (uint32_t u = 1; u <= range && others.size() < 1024; ++u)
        if (!member[u]) others.push_back(static_cast<Unit>(u));
    // A fixed seed makes the text the same in each run and for each peer with the same arguments.
    uint32_t state = 12345;
    for (int32_t i = 0; i < len; ++i) {
        state = state * 1103515245u + 12345u;
        // The low bits of this kind of generator repeat after a few steps, so they are shifted out
        // before the remainder is taken.
        in.text.push_back(others[(state >> 8) % others.size()]);
    }
    // Puts the one hit at the far end of the scan. The unit is the first member of the set, which
    // is 1.
    in.text[hitAtEnd ? len - 1 : 0] = in.set[0];
    in.text.push_back(0);
    return in;
}

// Common driver: builds the input outside the timing, then times search on it and checks the index
// it returns. A wrapper supplies the unit type, the direction and a callable that gives an int32_t
// index.
template <typename Unit, typename Search>
void run(benchmark::State& state, bool forward, Search search) {
    const auto in = makeInput<Unit>(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)), forward);
    const int32_t expected = forward ? in.len() - 1 : 0;
    for (auto _ : state) {
        int32_t index = search(in);
        benchmark::DoNotOptimize(index);
        // Checked in each iteration, so a wrong kernel is reported instead of timed. SkipWithError
        // does not leave the loop by itself, hence the break.
        if (index != expected) {
            state.SkipWithError("wrong index");
            break;
        }
    }
    // Counts bytes, not units, so 16-bit results compare with 8-bit ones by memory scanned.
    state.SetBytesProcessed(int64_t(state.iterations()) * in.len() * int64_t(sizeof(Unit)));
}

void ozm_FindCAny_8u(benchmark::State& s) {
    run<uint8_t>(s, true, [](const Input<uint8_t>& in) {
        int32_t index;
        ozmsFindCAny_8u(in.text.data(), in.len(), in.set.data(), in.setLen(), &index);
        return index;
    });
}
// Calls the internal base function directly, without going through the public entry that
// ozm_FindCAny_8u times.
void ozm_FindCAny_8u_baseline(benchmark::State& s) {
    run<uint8_t>(s, true, [](const Input<uint8_t>& in) {
        return ozm::findCAny_8u_base(in.text.data(), in.len(), in.set.data(), in.setLen());
    });
}
void std_find_first_of(benchmark::State& s) {
    run<uint8_t>(s, true, [](const Input<uint8_t>& in) {
        std::string_view text(reinterpret_cast<const char*>(in.text.data()), in.len());
        std::string_view set(reinterpret_cast<const char*>(in.set.data()), in.setLen());
        // A miss is npos, which becomes -1 in the cast and so fails the index check in run.
        return static_cast<int32_t>(text.find_first_of(set));
    });
}
// Gets no lengths and depends on the zero after both text and set. A miss would return the text
// length, one more than the expected index, so it is caught as well.
void libc_strcspn(benchmark::State& s) {
    run<uint8_t>(s, true, [](const Input<uint8_t>& in) {
        return static_cast<int32_t>(
            strcspn(reinterpret_cast<const char*>(in.text.data()), reinterpret_cast<const char*>(in.set.data())));
    });
}
// From here the hit is at index 0 and the search starts at the end, so the whole text is still
// scanned.
void ozm_FindRevCAny_8u(benchmark::State& s) {
    run<uint8_t>(s, false, [](const Input<uint8_t>& in) {
        int32_t index;
        ozmsFindRevCAny_8u(in.text.data(), in.len(), in.set.data(), in.setLen(), &index);
        return index;
    });
}
void ozm_FindRevCAny_8u_baseline(benchmark::State& s) {
    run<uint8_t>(s, false, [](const Input<uint8_t>& in) {
        return ozm::findRevCAny_8u_base(in.text.data(), in.len(), in.set.data(), in.setLen());
    });
}
void std_find_last_of(benchmark::State& s) {
    run<uint8_t>(s, false, [](const Input<uint8_t>& in) {
        std::string_view text(reinterpret_cast<const char*>(in.text.data()), in.len());
        std::string_view set(reinterpret_cast<const char*>(in.set.data()), in.setLen());
        return static_cast<int32_t>(text.find_last_of(set));
    });
}

#if OZM_HAVE_STRINGZILLA
// The kernel is a template argument, so each one gets its own instantiation with a direct call.
template <sz_cptr_t (*Find)(sz_cptr_t, sz_size_t, sz_byteset_t const*)>
void stringzilla(benchmark::State& s, bool forward) {
    run<uint8_t>(s, forward, [](const Input<uint8_t>& in) {
        // The byte set is built inside the timed call on purpose of comparison: the other
        // functions also start from the plain list of members on each call.
        sz_byteset_t set;
        sz_byteset_init(&set);
        for (int32_t k = 0; k < in.setLen(); ++k) sz_byteset_add_u8(&set, in.set[k]);
        const char* text = reinterpret_cast<const char*>(in.text.data());
        sz_cptr_t hit = Find(text, static_cast<sz_size_t>(in.len()), &set);
        // StringZilla returns a pointer, or null for no hit; this turns it into the index that run
        // expects.
        return hit ? static_cast<int32_t>(hit - text) : -1;
    });
}
void sz_find_byteset_serial_(benchmark::State& s) { stringzilla<sz_find_byteset_serial>(s, true); }
void sz_rfind_byteset_serial_(benchmark::State& s) { stringzilla<sz_rfind_byteset_serial>(s, false); }
#if SZ_USE_HASWELL
void sz_find_byteset_haswell_(benchmark::State& s) { stringzilla<sz_find_byteset_haswell>(s, true); }
void sz_rfind_byteset_haswell_(benchmark::State& s) { stringzilla<sz_rfind_byteset_haswell>(s, false); }
#endif
#if SZ_USE_ICELAKE
void sz_find_byteset_icelake_(benchmark::State& s) { stringzilla<sz_find_byteset_icelake>(s, true); }
void sz_rfind_byteset_icelake_(benchmark::State& s) { stringzilla<sz_rfind_byteset_icelake>(s, false); }
#endif
#endif

// The 16-bit versions follow the same pattern, but their sets are spread over 1 to 65535, so most
// members lie outside the byte range.
void ozm_FindCAny_16u(benchmark::State& s) {
    run<uint16_t>(s, true, [](const Input<uint16_t>& in) {
        int32_t index;
        ozmsFindCAny_16u(in.text.data(), in.len(), in.set.data(), in.setLen(), &index);
        return index;
    });
}
void ozm_FindCAny_16u_baseline(benchmark::State& s) {
    run<uint16_t>(s, true, [](const Input<uint16_t>& in) {
        return ozm::findCAny_16u_base(in.text.data(), in.len(), in.set.data(), in.setLen());
    });
}
void ozm_FindRevCAny_16u(benchmark::State& s) {
    run<uint16_t>(s, false, [](const Input<uint16_t>& in) {
        int32_t index;
        ozmsFindRevCAny_16u(in.text.data(), in.len(), in.set.data(), in.setLen(), &index);
        return index;
    });
}
void std_u16_find_first_of(benchmark::State& s) {
    run<uint16_t>(s, true, [](const Input<uint16_t>& in) {
        // char16_t has the size of uint16_t, so the text is viewed in place and not copied.
        std::u16string_view text(reinterpret_cast<const char16_t*>(in.text.data()), in.len());
        std::u16string_view set(reinterpret_cast<const char16_t*>(in.set.data()), in.setLen());
        return static_cast<int32_t>(text.find_first_of(set));
    });
}
void std_u16_find_last_of(benchmark::State& s) {
    run<uint16_t>(s, false, [](const Input<uint16_t>& in) {
        std::u16string_view text(reinterpret_cast<const char16_t*>(in.text.data()), in.len());
        std::u16string_view set(reinterpret_cast<const char16_t*>(in.set.data()), in.setLen());
        return static_cast<int32_t>(text.find_last_of(set));
    });
}

// Each length is combined with each set size, here 4 x 5 = 20 runs. The first value is read as
// range(0), the length, and the second as range(1), the set size, which must stay below 255 for
// makeInput.
void sizes(benchmark::internal::Benchmark* b) {
    b->ArgsProduct({{64, 4096, 256 << 10, 16 << 20}, {1, 4, 16, 64, 200}});
}
// The naive std loops only where they finish in reasonable time.
void shortSizes(benchmark::internal::Benchmark* b) { b->ArgsProduct({{64, 4096}, {1, 4, 16, 64, 200}}); }
// Lengths are in units, so the largest, 1 << 20, is 2 MiB of text.
void unitSizes(benchmark::internal::Benchmark* b) { b->ArgsProduct({{256, 4096, 1 << 20}, {1, 4, 16, 64, 200}}); }

}  // namespace

BENCHMARK(ozm_FindCAny_8u)->Apply(sizes);
BENCHMARK(libc_strcspn)->Apply(sizes);
BENCHMARK(std_find_first_of)->Apply(shortSizes);
BENCHMARK(ozm_FindRevCAny_8u)->Apply(sizes);
BENCHMARK(std_find_last_of)->Apply(shortSizes);
#if OZM_HAVE_STRINGZILLA
#if SZ_USE_HASWELL
BENCHMARK(sz_find_byteset_haswell_)->Apply(sizes);
BENCHMARK(sz_rfind_byteset_haswell_)->Apply(sizes);
#endif
#if SZ_USE_ICELAKE
BENCHMARK(sz_find_byteset_icelake_)->Apply(sizes);
BENCHMARK(sz_rfind_byteset_icelake_)->Apply(sizes);
#endif
BENCHMARK(sz_find_byteset_serial_)->Apply(shortSizes);
BENCHMARK(sz_rfind_byteset_serial_)->Apply(shortSizes);
#endif
BENCHMARK(ozm_FindCAny_8u_baseline)->Apply(shortSizes);
BENCHMARK(ozm_FindRevCAny_8u_baseline)->Apply(shortSizes);
BENCHMARK(ozm_FindCAny_16u)->Apply(unitSizes);
BENCHMARK(ozm_FindCAny_16u_baseline)->Apply(unitSizes);
BENCHMARK(std_u16_find_first_of)->Apply(unitSizes);
BENCHMARK(ozm_FindRevCAny_16u)->Apply(unitSizes);
BENCHMARK(std_u16_find_last_of)->Apply(unitSizes);
BENCHMARK_MAIN();
