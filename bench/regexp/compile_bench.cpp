// Pattern compilation: ozmsRegExpInit into a block allocated once beforehand, next to PCRE2's
// pcre2_compile (8-bit, default options, no compile context), whose code is freed after each
// compilation since it allocates it. The patterns: e-mail, URI and IPv4 address matchers, and a
// 200-byte log-line parser with classes, alternations, counted repeats and twelve groups.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "ozmbq.h"
#if OZM_HAVE_PCRE2
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#endif

namespace {

const char* const kPatterns[] = {
    R"([\w\.+-]+@[\w\.-]+\.[\w\.-]+)",
    R"([\w]+://[^/\s?#]+[^\s?#]+(?:\?[^\s#]*)?(?:#[^\s]*)?)",
    R"((?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?))",
    R"(^(\d{4})-(\d{2})-(\d{2})[Tt_ ](\d{2}):(\d{2}):(\d{2})(?:\.\d+)?\s+\[(DEBUG|INFO|WARN|ERROR)\]\s+)"
    R"(([A-Za-z_][\w.]*):\s+(?:user=(\w+)\s+)?(?:ip=((?:\d{1,3}\.){3}\d{1,3})\s+)?(?:[^\s"]+|"[^"]*")*(.*?)\s*$)",
};
const char* const kNames[] = {"email", "uri", "ipv4", "logline200"};

void labelPattern(benchmark::State& state, const char* pattern) {
    state.SetLabel(std::string(kNames[state.range(0)]) + " (" + std::to_string(strlen(pattern)) + " bytes)");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(strlen(pattern)));
}

void BM_Compile_ozm(benchmark::State& state) {
    const char* pattern = kPatterns[state.range(0)];
    int32_t size = 0;
    if (ozmsRegExpGetSize(pattern, &size) != ozmOk) {
        state.SkipWithError("ozmsRegExpGetSize failed");
        return;
    }
    std::vector<uint8_t> block(static_cast<size_t>(size));
    ozmRegExpState* pState = reinterpret_cast<ozmRegExpState*>(block.data());
    int32_t errOffset = 0;
    if (ozmsRegExpInit(pattern, nullptr, pState, &errOffset) != ozmOk) {
        state.SkipWithError("the pattern does not compile");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(ozmsRegExpInit(pattern, nullptr, pState, &errOffset));
        benchmark::ClobberMemory();
    }
    labelPattern(state, pattern);
}
BENCHMARK(BM_Compile_ozm)->DenseRange(0, 3);

#if OZM_HAVE_PCRE2
void BM_Compile_pcre2(benchmark::State& state) {
    const char* pattern = kPatterns[state.range(0)];
    int error = 0;
    PCRE2_SIZE offset = 0;
    for (auto _ : state) {
        pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, 0, &error,
                                         &offset, nullptr);
        if (code == nullptr) {
            state.SkipWithError("pcre2_compile failed");
            return;
        }
        benchmark::DoNotOptimize(code);
        pcre2_code_free(code);
    }
    labelPattern(state, pattern);
}
BENCHMARK(BM_Compile_pcre2)->DenseRange(0, 3);
#endif

}  // namespace
