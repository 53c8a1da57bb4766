// Finding all matches over a few MiB of real text (the Debian changelogs installed on this machine,
// which hold many e-mail addresses and URLs), beside PCRE2 (interpreter and JIT) and RE2 on the
// same text and patterns. Each benchmark reports its match count as a counter, and the run fails
// when a peer's count differs from ours.
//
//   taskset -c 2 build/release/bench/regexp/bench_regexp --benchmark_repetitions=5
#define PCRE2_CODE_UNIT_WIDTH 8
#include <benchmark/benchmark.h>
#include <pcre2.h>
#include <re2/re2.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "ozmbq.h"

namespace {

// The text is built on the first call and kept in a function-local static, so every benchmark in
// the program scans the same bytes. If the pipe can't be opened or yields nothing, the string is
// empty rather than an error.
const std::string& corpus() {
    static const std::string text = [] {
        std::string t;
        // The compressed files are joined before decompression, which works because gzip members
        // may follow one another in one stream. head stops at 4194304 bytes (4 MiB), so the last
        // line may be cut in the middle.
        FILE* pipe = popen("cat /usr/share/doc/*/changelog.Debian.gz 2>/dev/null | zcat 2>/dev/null | head -c 4194304", "r");
        if (pipe != nullptr) {
            char buf[65536];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) t.append(buf, n);
            pclose(pipe);
        }
        return t;
    }();
    return text;
}

struct PatternCase {
    const char* name;
    const char* pattern;
    const char* options;  // ours: always with "g"
    // BM_Re2 reads these flags too and turns them into its own options, so a new flag here must be
    // translated there as well.
    uint32_t pcreOptions;
    // False for a pattern RE2 can't express; BM_Re2 then skips the case before compiling it.
    bool re2;
};

const PatternCase kCases[] = {
    {"email", "[\\w\\.+-]+@[\\w\\.-]+\\.[\\w\\.-]+", "g", 0, true},
    {"uri", "[\\w]+://[^/\\s?#]+[^\\s?#]+(?:\\?[^\\s#]*)?(?:#[^\\s]*)?", "g", 0, true},
    {"ipv4", "(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)", "g", 0, true},
    {"literal", "urgency", "g", 0, true},
    {"alternation", "Debian|Ubuntu|upstream", "g", 0, true},
    {"caseless", "security", "gi", PCRE2_CASELESS, true},
    {"line_start", "^ -- ", "gm", PCRE2_MULTILINE, true},
    {"backref", "(\\w+) \\1", "g", 0, false},
};

// n goes in as the capacity of finds and comes back as the number of records, so it is set afresh
// from the vector's size on each call.
int64_t countOurs(ozmRegExpState* state, const std::string& text, std::vector<ozmRegExpFind>& finds) {
    int32_t n = static_cast<int32_t>(finds.size());
    ozmsRegExpFind_8u(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), state, finds.data(),
                      &n);
    return n;
}

// The whole text is passed each time with a start offset, not a shortened subject, so ^ and other
// context checks can still see what lies before pos.
int64_t countPcre(pcre2_code* code, pcre2_match_data* data, const std::string& text, bool jit) {
    int64_t count = 0;
    size_t pos = 0;
    // pos may equal the text length: one more attempt at the very end can still find an empty
    // match there.
    while (pos <= text.size()) {
        int rc = jit ? pcre2_jit_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), pos, 0, data, nullptr)
                     : pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), pos, 0, data, nullptr);
        // A negative rc covers both no further match and a match error, so either one ends the
        // count.
        if (rc <= 0) break;
        PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
        ++count;
        // A match over [5, 9) resumes at 9. An empty match at 5 would resume at 5 for ever, so the
        // search moves on to 6 instead.
        pos = ov[1] > ov[0] ? ov[1] : ov[0] + 1;
    }
    return count;
}

// FindAndConsume moves input past each match, so the loop ends at the first failed search. It
// relies on a match taking at least one character, as the patterns in kCases do; an empty match
// would leave input where it was.
int64_t countRe2(const RE2& re, const std::string& text) {
    int64_t count = 0;
    re2::StringPiece input(text);
    while (RE2::FindAndConsume(&input, re)) ++count;
    return count;
}

// One slot per row of kCases, written by BM_Ours and read by checkCount. Being a global it starts
// at zero, which stands for no count yet.
int64_t gOurCount[sizeof kCases / sizeof kCases[0]];

void BM_Ours(benchmark::State& state) {
    const PatternCase& c = kCases[state.range(0)];
    const std::string& text = corpus();
    ozmRegExpState* regexp = nullptr;
    int32_t err = 0;
    if (ozmsRegExpInitAlloc(c.pattern, c.options, &regexp, &err) != ozmOk) {
        state.SkipWithError("compile");
        return;
    }
    // Records for every match: one per match, or one per group of a match.
    std::vector<ozmRegExpFind> finds(text.size() / 2 + 16);
    int64_t count = 0;
    for (auto _ : state) benchmark::DoNotOptimize(count = countOurs(regexp, text, finds));
    // Stored after the timed loop, under the case index, for the peers that run later to compare
    // with.
    gOurCount[state.range(0)] = count;
    state.counters["matches"] = static_cast<double>(count);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.SetLabel(c.name);
    ozmsRegExpFree(regexp);
}

void checkCount(benchmark::State& state, int64_t count) {
    int64_t ours = gOurCount[state.range(0)];
    state.counters["matches"] = static_cast<double>(count);
    // Zero means that BM_Ours has not run for this case, for instance because a filter left it
    // out, or that it found nothing; the comparison is then left out.
    if (ours != 0 && ours != count) state.SkipWithError("match count differs from ours");
}

void runPcre(benchmark::State& state, bool jit) {
    const PatternCase& c = kCases[state.range(0)];
    const std::string& text = corpus();
    int errorCode;
    PCRE2_SIZE errorOffset;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(c.pattern), PCRE2_ZERO_TERMINATED, c.pcreOptions,
                                     &errorCode, &errorOffset, nullptr);
    if (code == nullptr || (jit && pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) != 0)) {
        state.SkipWithError("compile");
        return;
    }
    // Sized from the pattern's own capture groups, so the offset vector has room for all of them
    // and a successful match returns a positive rc.
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    int64_t count = 0;
    for (auto _ : state) benchmark::DoNotOptimize(count = countPcre(code, data, text, jit));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.SetLabel(c.name);
    checkCount(state, count);
    pcre2_match_data_free(data);
    pcre2_code_free(code);
}

void BM_Pcre2(benchmark::State& state) { runPcre(state, false); }
void BM_Pcre2Jit(benchmark::State& state) { runPcre(state, true); }

void BM_Re2(benchmark::State& state) {
    const PatternCase& c = kCases[state.range(0)];
    if (!c.re2) {
        state.SkipWithError("RE2 has no back-references");
        return;
    }
    const std::string& text = corpus();
    RE2::Options options;
    // RE2 gets its settings through options instead of flags, so they are derived from the PCRE2
    // flags of the same row.
    options.set_case_sensitive((c.pcreOptions & PCRE2_CASELESS) == 0);
    // RE2 consults one_line only under POSIX syntax, so a multi-line case must turn both. POSIX
    // syntax also drops classes such as \\w by default, which the line_start pattern doesn't use.
    options.set_posix_syntax((c.pcreOptions & PCRE2_MULTILINE) != 0);
    options.set_one_line((c.pcreOptions & PCRE2_MULTILINE) == 0);
    options.set_log_errors(false);
    RE2 re(c.pattern, options);
    if (!re.ok()) {
        state.SkipWithError("compile");
        return;
    }
    int64_t count = 0;
    for (auto _ : state) benchmark::DoNotOptimize(count = countRe2(re, text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.SetLabel(c.name);
    checkCount(state, count);
}

// The benchmark argument is an index into kCases. The bound comes from the array itself, so a new
// row is picked up by all four benchmarks.
void cases(benchmark::internal::Benchmark* b) {
    for (int64_t i = 0; i < static_cast<int64_t>(sizeof kCases / sizeof kCases[0]); ++i) b->Arg(i);
}

}  // namespace

// Benchmarks run in the order of registration by default, so this one stays first: the peers need
// gOurCount filled before they check against it.
BENCHMARK(BM_Ours)->Apply(cases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pcre2)->Apply(cases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pcre2Jit)->Apply(cases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Re2)->Apply(cases)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
