// UTF-8 <-> UTF-16 conversion on real text, ozmbq next to ICU (u_strFromUTF8, u_strToUTF8) and
// glibc iconv in one run. The corpora come from bench/transcode/make-corpora.sh; the directory is
// the first argument, else $OZM_CORPORA, else build/corpora of the source tree. Missing corpora
// are skipped. Throughput counts the UTF-8 bytes in both directions; at the end a table gives
// GB/s and ratios (peer CPU time / ozmbq CPU time, the fastest repetition of each) per corpus.
// On a busy machine run it as
//   bench_utf --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>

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

namespace {

struct Corpus {
    std::string name;
    std::vector<uint8_t> utf8;
    std::vector<uint16_t> utf16;
};

std::vector<Corpus>& corpora() {
    static std::vector<Corpus> all;
    return all;
}

void loadCorpora(const std::string& dir) {
    static const char* const names[] = {"ascii", "french", "russian", "japanese", "chinese", "emoji"};
    for (const char* name : names) {
        std::ifstream in(dir + "/" + name + ".txt", std::ios::binary);
        if (!in) {
            fprintf(stderr, "bench_utf: %s/%s.txt missing, skipped (run bench/transcode/make-corpora.sh)\n", dir.c_str(), name);
            continue;
        }
        Corpus c;
        c.name = name;
        c.utf8.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        c.utf16.resize(c.utf8.size());
        uint32_t srcLen = static_cast<uint32_t>(c.utf8.size()), dstLen = static_cast<uint32_t>(c.utf16.size());
        ozmsConvertUTF_8u16u(c.utf8.data(), &srcLen, c.utf16.data(), &dstLen, 0);
        c.utf16.resize(dstLen);
        corpora().push_back(std::move(c));
    }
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

// Collects each run's time to print the ratios after the usual report.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            // The fastest repetition: on a shared machine the noise only ever adds time.
            double& best = times_[r.benchmark_name()];
            const double t = r.GetAdjustedCPUTime();
            if (best == 0 || t < best) best = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        printf("\n%-10s %-9s %10s %12s %12s %12s\n", "corpus", "direction", "ozm GB/s", "ICU/ozm", "iconv/ozm", "rules/ozm");
        for (const Corpus& c : corpora()) {
            for (const char* dir : {"8to16", "16to8"}) {
                const std::string key = std::string("/") + dir + "/" + c.name;
                const double ours = time("ozm" + key);
                if (ours <= 0) continue;
                // Times are in microseconds per iteration, one iteration converts the corpus.
                printf("%-10s %-9s %10.2f %12s %12s %12s\n", c.name.c_str(), dir, double(c.utf8.size()) / ours / 1e3,
                       ratio(time("icu" + key), ours).c_str(), ratio(time("iconv" + key), ours).c_str(),
                       ratio(time("rules" + key), ours).c_str());
            }
        }
    }

private:
    double time(const std::string& name) const {
        auto it = times_.find(name);
        return it == times_.end() ? 0 : it->second;
    }
    static std::string ratio(double peer, double ours) {
        if (peer <= 0) return "-";
        char text[32];
        snprintf(text, sizeof text, "%.2f", peer / ours);
        return text;
    }
    std::map<std::string, double> times_;
};

void registerAll() {
    using Fn = void (*)(benchmark::State&, const Corpus&);
    struct Entry {
        const char* name;
        Fn to16;
        Fn to8;
    };
    const Entry entries[] = {
        {"ozm", ozmTo16, ozmTo8},
#if OZM_HAVE_ICU
        {"icu", icuTo16, icuTo8},
#endif
        {"iconv", iconvTo16, iconvTo8},
        {"rules", rulesTo16, rulesTo8},
    };
    for (const Corpus& c : corpora()) {
        for (const Entry& e : entries) {
            const Corpus* corpus = &c;
            Fn to16 = e.to16, to8 = e.to8;
            benchmark::RegisterBenchmark((std::string(e.name) + "/8to16/" + c.name).c_str(), [=](benchmark::State& s) {
                to16(s, *corpus);
                s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(corpus->utf8.size()));
            })->Unit(benchmark::kMicrosecond);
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
