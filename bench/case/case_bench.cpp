// Latin case conversion next to a plain loop, std::transform with tolower and StringZilla's AVX2
// and AVX-512 byte lookups (sz_lookup_haswell, sz_lookup_icelake, with a lowercase table); Unicode
// case conversion next to ICU's u_strToLower/u_strToUpper (root locale). Case-insensitive
// comparison next to glibc's strncasecmp. Run once as is and once with OZMBQ_LEVEL=sse2 for the
// 128-bit kernels. ICU does the full mapping
// (one-to-many, context, locale), a larger job than the one-to-one table, so its figure is a
// reference point, not a like-for-like peer.
#include <benchmark/benchmark.h>

#include <ctype.h>
#include <strings.h>

#include <algorithm>
#include <vector>

#include "case_peers.h"
#include "ozmbq.h"
#include "plain_loops.h"
#if OZM_HAVE_ICU
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#endif

namespace {

// Repeats a 70-character sentence until n bytes are filled. The modulus is sizeof kText - 1 so
// that the literal's closing NUL stays out of the text; 64 bytes end at index 63, the 'w' of
// "world".
std::vector<uint8_t> latinText(size_t n) {
    static const char kText[] = "The Quick Brown Fox Jumps Over The Lazy Dog, 0123456789; HELLO world! ";
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(kText[i % (sizeof kText - 1)]);
    return v;
}

// Mixed scripts: ASCII, accented Latin, Greek and Cyrillic words.
std::vector<uint16_t> unicodeText(size_t n) {
    // 30 units, each a whole character below the surrogate range, so a cut at an arbitrary length
    // cannot split a pair. Code that takes one unit as one code point, such as the u_tolower loop,
    // relies on this.
    static const uint16_t kText[] = {'H', 'e', 'l', 'l', 'o', ' ', 0xC9, 't', 0xE9, ' ', 0x391, 0x3B8, 0x3AE, 0x3BD,
                                     0x3B1, ' ', 0x41C, 0x43E, 0x441, 0x43A, 0x432, 0x430, ' ', 'W', 'o', 'r',
                                     'l', 'd', '.', ' '};
    std::vector<uint16_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = kText[i % (sizeof kText / sizeof kText[0])];
    return v;
}

// One script: Russian words (Cyrillic capitals and small letters, spaces, punctuation).
std::vector<uint16_t> cyrillicText(size_t n) {
    static const uint16_t kText[] = {0x41F, 0x440, 0x438, 0x432, 0x435, 0x442, ',', ' ', 0x43C, 0x438, 0x440, '!',
                                     ' ',   0x41D, 0x43E, 0x432, 0x44B, 0x439, ' ', 0x414, 0x435, 0x43D, 0x44C,
                                     '.',   ' '};
    std::vector<uint16_t> v(n);
    // Here the divisor is the element count, with nothing subtracted, because an array of units
    // has no closing NUL. The period is 25 units, so 32 units hold the phrase once and then its
    // first 7 units.
    for (size_t i = 0; i < n; ++i) v[i] = kText[i % (sizeof kText / sizeof kText[0])];
    return v;
}

OZM_PLAIN_LOOP void plainLower8(const uint8_t* s, uint8_t* d, size_t n) {
    // The sum is computed as int and cast back to a byte: 'Q' is 81 and becomes 113, 'q'. Bytes
    // outside 'A' to 'Z', including those from 128 up, are copied unchanged.
    for (size_t i = 0; i < n; ++i) d[i] = (s[i] >= 'A' && s[i] <= 'Z') ? static_cast<uint8_t>(s[i] + 32) : s[i];
}
// The body must stay identical to plainLower8: the two rows are meant to differ just in the
// function attribute, so a change to one loop belongs in the other too.
OZM_AUTOVEC_LOOP void autovecLower8(const uint8_t* s, uint8_t* d, size_t n) {
    for (size_t i = 0; i < n; ++i) d[i] = (s[i] >= 'A' && s[i] <= 'Z') ? static_cast<uint8_t>(s[i] + 32) : s[i];
}
// Same ASCII range test on 16-bit units. A unit such as 0xC9 would pass through unchanged, which
// does not matter here because the Latin text is pure ASCII.
OZM_PLAIN_LOOP void plainLower16(const uint16_t* s, uint16_t* d, size_t n) {
    for (size_t i = 0; i < n; ++i) d[i] = (s[i] >= 'A' && s[i] <= 'Z') ? static_cast<uint16_t>(s[i] + 32) : s[i];
}

using ozmbench::sizes;

// Latin case: sizes in bytes; the 16-bit text holds the same letters as units.
template <typename Unit>
std::vector<Unit> latinUnits(size_t bytes) {
    // The byte count is divided by the unit width, so 4096 bytes give 4096 8-bit units or 2048
    // 16-bit ones. The range constructor then widens each byte to a unit of the same value.
    auto s8 = latinText(bytes / sizeof(Unit));
    return std::vector<Unit>(s8.begin(), s8.end());
}

// Shared driver of the Latin rows. Both buffers are allocated and filled before the timed loop,
// and convert gets source, destination and a count in units, not bytes. The source is passed as a
// mutable pointer so that the in-place row can use the same driver.
template <typename Unit, typename Convert>
void runLatin(benchmark::State& state, Convert convert) {
    auto s = latinUnits<Unit>(state.range(0));
    std::vector<Unit> d(s.size());
    for (auto _ : state) {
        convert(s.data(), d.data(), s.size());
        // Makes the compiler assume that the written memory is read here, so it can neither drop
        // the stores nor merge the iterations.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

template <typename Unit, ozmStatus (*F)(const Unit*, Unit*, int32_t)>
void BM_ours(benchmark::State& state) {
    // F is a template argument, so the lambda needs no capture and the call is direct. The largest
    // size, 16 << 20 bytes, fits the int32_t length.
    runLatin<Unit>(state, [](const Unit* s, Unit* d, size_t n) { F(s, d, static_cast<int32_t>(n)); });
}
void BM_ozmsLowercaseLatin_8u_I(benchmark::State& state) {
    // Ignores the destination and converts the source itself. The text is not refilled between
    // iterations, so from the second one on the input is already lowercase.
    runLatin<uint8_t>(state, [](uint8_t* s, uint8_t*, size_t n) { ozmsLowercaseLatin_8u_I(s, static_cast<int32_t>(n)); });
}
void BM_plainLoopLower_8u(benchmark::State& state) { runLatin<uint8_t>(state, plainLower8); }
void BM_autovecLoopLower_8u(benchmark::State& state) { runLatin<uint8_t>(state, autovecLower8); }
void BM_plainLoopLower_16u(benchmark::State& state) { runLatin<uint16_t>(state, plainLower16); }
void BM_transformTolower_8u(benchmark::State& state) {
    runLatin<uint8_t>(state, [](const uint8_t* s, uint8_t* d, size_t n) {
        // tolower is defined for values of unsigned char and EOF. Taking c as uint8_t keeps the
        // argument within 0 to 255 whatever the signedness of char; the int result is then cut
        // back to a byte.
        std::transform(s, s + n, d, [](uint8_t c) { return static_cast<uint8_t>(tolower(c)); });
    });
}

#if OZM_BENCH_SZ
// Table with one output byte per input byte value, giving the same mapping as plainLower8: entry
// 65 holds 97, while entries outside 'A' to 'Z' hold their own index.
struct LowerTable {
    char lut[256];
    LowerTable() {
        for (int c = 0; c < 256; ++c) lut[c] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
};
void BM_sz_lookup_haswell(benchmark::State& state) {
    static const LowerTable t;
    // The destination comes first in this call and the source third, the reverse of the lambda's
    // own parameters. The table is static, so it is built before timing starts and the lambda can
    // name it without a capture.
    runLatin<uint8_t>(state, [](const uint8_t* s, uint8_t* d, size_t n) { sz_lookup_haswell((sz_ptr_t)d, n, (sz_cptr_t)s, t.lut); });
}
void BM_sz_lookup_icelake(benchmark::State& state) {
    static const LowerTable t;
    // The check has to come before runLatin, since executing the kernel on a processor without
    // VBMI would raise an illegal instruction. SkipWithError just marks the row, hence the
    // explicit return.
    if (!ozmbench::hasAvx512Vbmi()) {
        state.SkipWithError("no AVX-512 VBMI");
        return;
    }
    runLatin<uint8_t>(state, [](const uint8_t* s, uint8_t* d, size_t n) { sz_lookup_icelake((sz_ptr_t)d, n, (sz_cptr_t)s, t.lut); });
}
BENCHMARK(BM_sz_lookup_haswell)->Apply(sizes);
BENCHMARK(BM_sz_lookup_icelake)->Apply(sizes);
#endif

// Name replaces the template expression that the macro would otherwise print, so the row reads
// like the plain functions' rows.
BENCHMARK(BM_ours<uint8_t, ozmsLowercaseLatin_8u>)->Name("BM_ozmsLowercaseLatin_8u")->Apply(sizes);
BENCHMARK(BM_ozmsLowercaseLatin_8u_I)->Apply(sizes);
BENCHMARK(BM_plainLoopLower_8u)->Apply(sizes);
BENCHMARK(BM_autovecLoopLower_8u)->Apply(sizes);
BENCHMARK(BM_transformTolower_8u)->Apply(sizes);
BENCHMARK(BM_ours<uint16_t, ozmsLowercaseLatin_16u>)->Name("BM_ozmsLowercaseLatin_16u")->Apply(sizes);
BENCHMARK(BM_plainLoopLower_16u)->Apply(sizes);

// Unicode case: sizes in bytes of UTF-16 text, mixed scripts or (the _cyrillic rows) one.
template <ozmStatus (*F)(const uint16_t*, uint16_t*, int32_t), std::vector<uint16_t> (*Text)(size_t) = unicodeText>
void BM_ozmsCase_16u(benchmark::State& state) {
    // The argument is in bytes and Text takes units: 64 bytes become 32 units, which is one full
    // 30-unit period of the mixed text and its first two letters.
    auto s = Text(state.range(0) / 2);
    // As long as the source, because a one-to-one mapping cannot lengthen the text.
    std::vector<uint16_t> d(s.size());
    for (auto _ : state) {
        F(s.data(), d.data(), static_cast<int32_t>(s.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ozmsCase_16u<ozmsLowercase_16u>)->Name("BM_ozmsLowercase_16u")->Apply(sizes);
BENCHMARK(BM_ozmsCase_16u<ozmsUppercase_16u>)->Name("BM_ozmsUppercase_16u")->Apply(sizes);
BENCHMARK(BM_ozmsCase_16u<ozmsLowercase_16u, cyrillicText>)->Name("BM_ozmsLowercase_16u_cyrillic")->Apply(sizes);

template <ozmStatus (*F)(uint16_t*, int32_t)>
void BM_ozmsCase_16u_I(benchmark::State& state) {
    // The conversion overwrites this buffer and nothing restores it, so after the first iteration
    // the function runs on text that it has already converted.
    auto s = unicodeText(state.range(0) / 2);
    for (auto _ : state) {
        F(s.data(), static_cast<int32_t>(s.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ozmsCase_16u_I<ozmsLowercase_16u_I>)->Name("BM_ozmsLowercase_16u_I")->Apply(sizes);

#if OZM_HAVE_ICU
template <bool Lower, std::vector<uint16_t> (*Text)(size_t) = unicodeText>
void BM_icuCase(benchmark::State& state) {
    auto s = Text(state.range(0) / 2);
    // The text is copied into UChar vectors because UChar may be a type distinct from uint16_t.
    // The 16 spare units leave room for the terminator and for mappings that lengthen the text,
    // which ICU would otherwise report as an overflow.
    std::vector<UChar> src(s.begin(), s.end()), d(s.size() + 16);
    for (auto _ : state) {
        // Reset in each iteration: ICU functions return at once when the code passed in already
        // holds a failure, so a stale error would turn the remaining iterations into empty calls.
        UErrorCode err = U_ZERO_ERROR;
        // Lower is a compile-time constant, so the choice between the two calls costs nothing in
        // the loop.
        int32_t n = Lower ? u_strToLower(d.data(), static_cast<int32_t>(d.size()), src.data(),
                                         static_cast<int32_t>(src.size()), "", &err)
                          : u_strToUpper(d.data(), static_cast<int32_t>(d.size()), src.data(),
                                         static_cast<int32_t>(src.size()), "", &err);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_icuCase<true>)->Name("BM_icu_u_strToLower")->Apply(sizes);
BENCHMARK(BM_icuCase<false>)->Name("BM_icu_u_strToUpper")->Apply(sizes);
BENCHMARK(BM_icuCase<true, cyrillicText>)->Name("BM_icu_u_strToLower_cyrillic")->Apply(sizes);

// The simple one-to-one ICU mapping per code unit, the nearest like-for-like job.
void BM_icu_u_tolower_loop(benchmark::State& state) {
    auto s = unicodeText(state.range(0) / 2);
    std::vector<uint16_t> d(s.size());
    for (auto _ : state) {
        // u_tolower takes a 32-bit code point and returns one. Passing single units is valid
        // because the text has no surrogates, and the results for it fit in 16 bits.
        for (size_t i = 0; i < s.size(); ++i) d[i] = static_cast<uint16_t>(u_tolower(s[i]));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_icu_u_tolower_loop)->Apply(sizes);
#endif

// Case-insensitive comparison of equal-but-for-case strings (the whole input is read).
void BM_ozmsCompareIgnoreCaseLatin_8u(benchmark::State& state) {
    auto a = latinText(state.range(0));
    std::vector<uint8_t> b(a.size());
    // Building b by uppercasing a, outside the timed loop, gives strings that match once case is
    // ignored, so no early difference can end the comparison.
    ozmsUppercaseLatin_8u(a.data(), b.data(), static_cast<int32_t>(a.size()));
    int32_t r = 0;
    for (auto _ : state) {
        ozmsCompareIgnoreCaseLatin_8u(a.data(), b.data(), static_cast<int32_t>(a.size()), &r);
        benchmark::DoNotOptimize(r);
    }
    // Counts the length of one string, although two are read; the other comparison rows count the
    // same way, so their rates can be set side by side.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
void BM_strncasecmp(benchmark::State& state) {
    auto a = latinText(state.range(0));
    std::vector<uint8_t> b(a.size());
    ozmsUppercaseLatin_8u(a.data(), b.data(), static_cast<int32_t>(a.size()));
    // The terminators are added after the uppercase call, so they are not part of the converted
    // length. They make both buffers proper C strings, and the limit a.size() - 1 leaves them out
    // again: 64 bytes of text give vectors of 65 and a limit of 64.
    a.push_back(0);
    b.push_back(0);
    for (auto _ : state) {
        int r = strncasecmp(reinterpret_cast<const char*>(a.data()), reinterpret_cast<const char*>(b.data()), a.size() - 1);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
void BM_ozmsCompareIgnoreCase_16u(benchmark::State& state) {
    auto a = unicodeText(state.range(0) / 2);
    std::vector<uint16_t> b(a.size());
    // Uses the Unicode conversion, not the Latin one, so that the accented, Greek and Cyrillic
    // letters differ in case between a and b as well.
    ozmsUppercase_16u(a.data(), b.data(), static_cast<int32_t>(a.size()));
    int32_t r = 0;
    for (auto _ : state) {
        ozmsCompareIgnoreCase_16u(a.data(), b.data(), static_cast<int32_t>(a.size()), &r);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ozmsCompareIgnoreCaseLatin_8u)->Apply(sizes);
BENCHMARK(BM_strncasecmp)->Apply(sizes);
BENCHMARK(BM_ozmsCompareIgnoreCase_16u)->Apply(sizes);
#if OZM_HAVE_ICU
void BM_icu_u_strCaseCompare(benchmark::State& state) {
    auto a = unicodeText(state.range(0) / 2);
    std::vector<uint16_t> b(a.size());
    ozmsUppercase_16u(a.data(), b.data(), static_cast<int32_t>(a.size()));
    // Both strings are made by the same steps as in the ozmsCompareIgnoreCase_16u row, then copied
    // to UChar before timing, so the copies do not count.
    std::vector<UChar> ua(a.begin(), a.end()), ub(b.begin(), b.end());
    for (auto _ : state) {
        UErrorCode err = U_ZERO_ERROR;
        int32_t r = u_strCaseCompare(ua.data(), static_cast<int32_t>(ua.size()), ub.data(),
                                     static_cast<int32_t>(ub.size()), U_FOLD_CASE_DEFAULT, &err);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_icu_u_strCaseCompare)->Apply(sizes);
#endif

}  // namespace
