// UTF-8 <-> UTF-16 conversion on real text, ozmbq next to simdutf (its 128-bit "westmere" kernel
// and the widest one this processor runs), ICU (u_strFromUTF8, u_strToUTF8) and glibc iconv in
// one run. The corpora come from bench/transcode/make-corpora.sh; the directory is the first
// argument, else $OZM_CORPORA, else build/corpora of the source tree. Missing corpora are
// skipped. Each corpus runs at 64 KiB (its start) and 4 MiB (repeated), both cut at a character
// boundary; "mixed" takes its lines from all the others in turn. The start of a corpus mixes its
// scripts differently from the whole (the first manual pages of the CJK corpora hold more ASCII,
// in shorter runs), so the two sizes are two texts, not one text in and out of cache. Throughput
// counts the UTF-8 bytes in both directions; at the end a table gives GB/s and ratios (peer CPU
// time / ozmbq CPU time) per corpus, of the fastest repetitions and, for simdutf, of the medians
// in parentheses. simdutf validates as it converts; on this well-formed text its output equals
// ours.
// On a busy machine run it as
//   bench_utf --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ozmbq.h"
#include "transcode/utf.h"

#if OZM_HAVE_ICU
#include <unicode/ustring.h>
#endif
#if OZM_HAVE_SIMDUTF
#include <simdutf.h>
#endif

namespace {

using Bytes = std::vector<uint8_t>;

struct Corpus {
    std::string name;
    std::vector<uint8_t> utf8;
    std::vector<uint16_t> utf16;
};

std::vector<Corpus>& corpora() {
    static std::vector<Corpus> all;
    return all;
}

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first `size` bytes of `text` repeated, less the bytes of a character cut at the end.
Bytes sized(const Bytes& text, size_t size) {
    Bytes out;
    while (out.size() < size) out.insert(out.end(), text.begin(), text.end());
    out.resize(size);
    while (!out.empty() && (out.back() & 0xC0) == 0x80) out.pop_back();
    if (!out.empty() && out.back() >= 0xC0) out.pop_back();
    return out;
}

void addCorpus(const std::string& name, const Bytes& text) {
    for (size_t size : {size_t(64) << 10, size_t(4) << 20}) {
        Corpus c;
        c.name = name + (size < (1u << 20) ? "-64k" : "-4m");
        c.utf8 = sized(text, size);
        c.utf16.resize(c.utf8.size());
        uint32_t srcLen = static_cast<uint32_t>(c.utf8.size()), dstLen = static_cast<uint32_t>(c.utf16.size());
        ozmsConvertUTF_8u16u(c.utf8.data(), &srcLen, c.utf16.data(), &dstLen, 0);
        c.utf16.resize(dstLen);
        corpora().push_back(std::move(c));
    }
}

void loadCorpora(const std::string& dir) {
    static const char* const files[][2] = {{"ascii", "ascii"},       {"french", "latin"},   {"russian", "cyrillic"},
                                           {"japanese", "japanese"}, {"chinese", "chinese"}, {"emoji", "emoji"}};
    std::vector<std::vector<Bytes>> lines;
    for (const auto& f : files) {
        const Bytes text = readFile(dir + "/" + f[0] + ".txt");
        if (text.empty()) {
            fprintf(stderr, "bench_utf: %s/%s.txt missing, skipped (run bench/transcode/make-corpora.sh)\n", dir.c_str(), f[0]);
            continue;
        }
        addCorpus(f[1], text);
        lines.emplace_back();
        for (size_t i = 0; i < text.size();) {
            size_t j = i;
            while (j < text.size() && text[j] != '\n') ++j;
            lines.back().emplace_back(text.begin() + i, text.begin() + std::min(j + 1, text.size()));
            i = j + 1;
        }
    }
    Bytes mixed;
    for (size_t k = 0; !lines.empty() && mixed.size() < (1u << 20); ++k)
        for (const auto& l : lines) mixed.insert(mixed.end(), l[k % l.size()].begin(), l[k % l.size()].end());
    if (!mixed.empty()) addCorpus("mixed", mixed);
}

// Every converter reads one side of a corpus and writes the other into a buffer that fits it.
void ozmTo16(benchmark::State& state, const Corpus& c) {
    std::vector<uint16_t> out(c.utf16.size());
    for (auto _ : state) {
        uint32_t srcLen = static_cast<uint32_t>(c.utf8.size()), dstLen = static_cast<uint32_t>(out.size());
        ozmsConvertUTF_8u16u(c.utf8.data(), &srcLen, out.data(), &dstLen, 0);
        benchmark::DoNotOptimize(out.data());
    }
}
void ozmTo8(benchmark::State& state, const Corpus& c) {
    std::vector<uint8_t> out(c.utf8.size());
    for (auto _ : state) {
        uint32_t srcLen = static_cast<uint32_t>(c.utf16.size()), dstLen = static_cast<uint32_t>(out.size());
        ozmsConvertUTF_16u8u(c.utf16.data(), &srcLen, out.data(), &dstLen, 0);
        benchmark::DoNotOptimize(out.data());
    }
}
// The SSE2 kernels, which the exports take when the core library denies SSE4.2.
void sse2To16(benchmark::State& state, const Corpus& c) {
    std::vector<uint16_t> out(c.utf16.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(ozm::utf8To16(c.utf8.data(), static_cast<uint32_t>(c.utf8.size()), out.data(),
                                               static_cast<uint32_t>(out.size()), false));
    }
}
void sse2To8(benchmark::State& state, const Corpus& c) {
    std::vector<uint8_t> out(c.utf8.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(ozm::utf16To8(c.utf16.data(), static_cast<uint32_t>(c.utf16.size()), out.data(),
                                               static_cast<uint32_t>(out.size()), false));
    }
}
// The kernels of each level the exports choose from after a yes to the feature question: the
// 128-bit one (what OZMBQ_LEVEL=sse2 runs) and, on x86-64, the AVX2 one and the AVX-512 (F, BW,
// VL) one, in the same run as the export at the widest level (on a processor with VBMI2 the
// export runs the kernel of the level with it, which OZMBQ_LEVEL=avx512 keeps).
using To16Kernel = ozm::UtfCursor (*)(const uint8_t*, uint32_t, uint16_t*, uint32_t, bool);
using To8Kernel = ozm::UtfCursor (*)(const uint16_t*, uint32_t, uint8_t*, uint32_t, bool);
void kernelTo16(benchmark::State& state, const Corpus& c, To16Kernel kernel) {
    std::vector<uint16_t> out(c.utf16.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(kernel(c.utf8.data(), static_cast<uint32_t>(c.utf8.size()), out.data(), static_cast<uint32_t>(out.size()), false));
    }
}
void kernelTo8(benchmark::State& state, const Corpus& c, To8Kernel kernel) {
    std::vector<uint8_t> out(c.utf8.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(kernel(c.utf16.data(), static_cast<uint32_t>(c.utf16.size()), out.data(), static_cast<uint32_t>(out.size()), false));
    }
}
#if OZM_X86
void l128To16(benchmark::State& s, const Corpus& c) { kernelTo16(s, c, ozm::utf8To16_sse42); }
void l128To8(benchmark::State& s, const Corpus& c) { kernelTo8(s, c, ozm::utf16To8_sse42); }
#endif
#if OZM_WIDE
void avx2To16(benchmark::State& s, const Corpus& c) { kernelTo16(s, c, ozm::utf8To16_avx2); }
void avx512To16(benchmark::State& s, const Corpus& c) { kernelTo16(s, c, ozm::utf8To16_avx512); }
void avx512To8(benchmark::State& s, const Corpus& c) { kernelTo8(s, c, ozm::utf16To8_avx512); }
#endif
void rulesTo16(benchmark::State& state, const Corpus& c) {
    std::vector<uint16_t> out(c.utf16.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(ozm::utf8To16_scalar(c.utf8.data(), static_cast<uint32_t>(c.utf8.size()), out.data(),
                                                      static_cast<uint32_t>(out.size()), false));
    }
}
void rulesTo8(benchmark::State& state, const Corpus& c) {
    std::vector<uint8_t> out(c.utf8.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(ozm::utf16To8_scalar(c.utf16.data(), static_cast<uint32_t>(c.utf16.size()), out.data(),
                                                      static_cast<uint32_t>(out.size()), false));
    }
}
#if OZM_HAVE_ICU
void icuTo16(benchmark::State& state, const Corpus& c) {
    std::vector<UChar> out(c.utf16.size() + 1);
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t len = 0;
        u_strFromUTF8(out.data(), static_cast<int32_t>(out.size()), &len, reinterpret_cast<const char*>(c.utf8.data()),
                      static_cast<int32_t>(c.utf8.size()), &status);
        benchmark::DoNotOptimize(len);
    }
}
void icuTo8(benchmark::State& state, const Corpus& c) {
    std::vector<char> out(c.utf8.size() + 1);
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t len = 0;
        u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &len, reinterpret_cast<const UChar*>(c.utf16.data()),
                    static_cast<int32_t>(c.utf16.size()), &status);
        benchmark::DoNotOptimize(len);
    }
}
#endif
void iconvRun(benchmark::State& state, const char* to, const char* from, const void* src, size_t srcBytes, size_t dstBytes) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv_open failed");
        return;
    }
    std::vector<char> out(dstBytes + 16);
    for (auto _ : state) {
        char* in = static_cast<char*>(const_cast<void*>(src));
        char* o = out.data();
        size_t inLeft = srcBytes, outLeft = out.size();
        iconv(cd, &in, &inLeft, &o, &outLeft);
        benchmark::DoNotOptimize(o);
    }
    iconv_close(cd);
}
void iconvTo16(benchmark::State& state, const Corpus& c) {
    iconvRun(state, "UTF-16LE", "UTF-8", c.utf8.data(), c.utf8.size(), c.utf16.size() * 2);
}
void iconvTo8(benchmark::State& state, const Corpus& c) {
    iconvRun(state, "UTF-8", "UTF-16LE", c.utf16.data(), c.utf16.size() * 2, c.utf8.size());
}

#if OZM_HAVE_SIMDUTF
// simdutf's kernel by name, or null when this processor cannot run it; "widest" is the widest
// one it can.
const simdutf::implementation* simdutfKernel(const std::string& name) {
    if (name == "widest") {
        for (const char* n : {"icelake", "haswell", "westmere"})
            if (const simdutf::implementation* k = simdutfKernel(n)) return k;
        return nullptr;
    }
    const simdutf::implementation* k = simdutf::get_available_implementations()[name];
    return k != nullptr && k->supported_by_runtime_system() ? k : nullptr;
}
void simdutfTo16(benchmark::State& state, const Corpus& c, const simdutf::implementation* k) {
    std::vector<char16_t> out(c.utf16.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(k->convert_utf8_to_utf16le(reinterpret_cast<const char*>(c.utf8.data()), c.utf8.size(), out.data()));
    }
}
void simdutfTo8(benchmark::State& state, const Corpus& c, const simdutf::implementation* k) {
    std::vector<char> out(c.utf8.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            k->convert_utf16le_to_utf8(reinterpret_cast<const char16_t*>(c.utf16.data()), c.utf16.size(), out.data()));
    }
}
void westmereTo16(benchmark::State& s, const Corpus& c) { simdutfTo16(s, c, simdutfKernel("westmere")); }
void westmereTo8(benchmark::State& s, const Corpus& c) { simdutfTo8(s, c, simdutfKernel("westmere")); }
void widestTo16(benchmark::State& s, const Corpus& c) { simdutfTo16(s, c, simdutfKernel("widest")); }
void widestTo8(benchmark::State& s, const Corpus& c) { simdutfTo8(s, c, simdutfKernel("widest")); }
#endif

// Collects each run's time to print the ratios after the usual report.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            times_[r.benchmark_name()].push_back(r.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // Ratios of the fastest repetitions (on a shared machine the noise only ever adds time),
        // and in parentheses of the medians, for the peers that the targets name.
        printf("\n%-13s %-9s %9s %13s %13s %13s %12s %12s %9s %10s %10s %9s\n", "corpus", "direction", "ozm GB/s", "westmere/ozm",
               "widest/ozm", "widest/avx512", "widest/avx2", "widest/l128", "ICU/ozm", "iconv/ozm", "rules/ozm", "sse2/ozm");
        for (const Corpus& c : corpora()) {
            for (const char* dir : {"8to16", "16to8"}) {
                const std::string key = std::string("/") + dir + "/" + c.name;
                const double ours = time("ozm" + key), oursMedian = time("ozm" + key, true);
                if (ours <= 0) continue;
                // Times are in microseconds per iteration, one iteration converts the corpus.
                printf("%-13s %-9s %9.2f %13s %13s %13s %12s %12s %9s %10s %10s %9s\n", c.name.c_str(), dir,
                       double(c.utf8.size()) / ours / 1e3,
                       (ratio(time("westmere" + key), ours) + " (" + ratio(time("westmere" + key, true), oursMedian) + ")").c_str(),
                       (ratio(time("widest" + key), ours) + " (" + ratio(time("widest" + key, true), oursMedian) + ")").c_str(),
                       (ratio(time("widest" + key), time("avx512" + key)) + " (" + ratio(time("widest" + key, true), time("avx512" + key, true)) + ")").c_str(),
                       ratio(time("widest" + key), time("avx2" + key)).c_str(), ratio(time("widest" + key), time("l128" + key)).c_str(),
                       ratio(time("icu" + key), ours).c_str(), ratio(time("iconv" + key), ours).c_str(),
                       ratio(time("rules" + key), ours).c_str(), ratio(time("sse2" + key), ours).c_str());
            }
        }
    }

private:
    // The fastest repetition's time, or the median one's.
    double time(const std::string& name, bool median = false) const {
        auto it = times_.find(name);
        if (it == times_.end() || it->second.empty()) return 0;
        std::vector<double> t = it->second;
        std::sort(t.begin(), t.end());
        return median ? t[t.size() / 2] : t.front();
    }
    static std::string ratio(double peer, double ours) {
        if (peer <= 0 || ours <= 0) return "-";
        char text[32];
        snprintf(text, sizeof text, "%.2f", peer / ours);
        return text;
    }
    std::map<std::string, std::vector<double>> times_;
};

void registerAll() {
    using Fn = void (*)(benchmark::State&, const Corpus&);
    struct Entry {
        const char* name;
        Fn to16;
        Fn to8;
    };
    std::vector<Entry> entries = {
        {"ozm", ozmTo16, ozmTo8},
#if OZM_HAVE_ICU
        {"icu", icuTo16, icuTo8},
#endif
        {"iconv", iconvTo16, iconvTo8},
        {"rules", rulesTo16, rulesTo8},
        {"sse2", sse2To16, sse2To8},
#if OZM_X86
        {"l128", l128To16, l128To8},
#endif
    };
#if OZM_WIDE
    // The AVX2 level has no UTF-16 -> UTF-8 kernel of its own (it runs the 128-bit one, the l128
    // row): it gets no row of that direction.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2")) entries.push_back({"avx2", avx2To16, nullptr});
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl"))
        entries.push_back({"avx512", avx512To16, avx512To8});
#endif
#if OZM_HAVE_SIMDUTF
    if (simdutfKernel("westmere") != nullptr) entries.push_back({"westmere", westmereTo16, westmereTo8});
    if (simdutfKernel("widest") != nullptr) entries.push_back({"widest", widestTo16, widestTo8});
#endif
    for (const Corpus& c : corpora()) {
        for (const Entry& e : entries) {
            const Corpus* corpus = &c;
            Fn to16 = e.to16, to8 = e.to8;
            benchmark::RegisterBenchmark((std::string(e.name) + "/8to16/" + c.name).c_str(), [=](benchmark::State& s) {
                to16(s, *corpus);
                s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(corpus->utf8.size()));
            })->Unit(benchmark::kMicrosecond);
            if (to8 == nullptr) continue;
            benchmark::RegisterBenchmark((std::string(e.name) + "/16to8/" + c.name).c_str(), [=](benchmark::State& s) {
                to8(s, *corpus);
                s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(corpus->utf8.size()));
            })->Unit(benchmark::kMicrosecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = OZM_DEFAULT_CORPORA;
    if (const char* env = getenv("OZM_CORPORA")) dir = env;
    if (argc > 1 && argv[1][0] != '-') {
        dir = argv[1];
        for (int i = 1; i + 1 < argc; ++i) argv[i] = argv[i + 1];
        --argc;
    }
    loadCorpora(dir);
    registerAll();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
