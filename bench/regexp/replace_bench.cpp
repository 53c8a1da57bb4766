// Replacement and the multi-pattern table beside their peers, on a few MiB of real text: the
// machine's Debian changelogs concatenated (4 MiB; the bundled server log repeated when there are
// none), which hold many e-mail addresses.
//
// Replace-all: ozmsRegExpReplace_8u against PCRE2's pcre2_substitute with
// PCRE2_SUBSTITUTE_GLOBAL, interpreter and JIT, for the e-mail pattern and a literal, over the
// whole text as one subject; both write the same output (checked once before timing).
// Multi-pattern: every non-empty line searched with 16 and with 64 literal and simple patterns,
// asking which of them match: ozmsRegExpMultiFind_8u against PCRE2 running the patterns one by
// one (interpreter and JIT) and RE2::Set; the number of (line, pattern) matches must agree.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "ozmbq.h"

#if defined(OZM_HAVE_PCRE2)
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#endif
#if defined(OZM_HAVE_RE2)
#include <re2/re2.h>
#include <re2/set.h>
#endif

namespace {

// Built once, on the first call, and shared by the replacement and the multi-pattern benchmarks,
// so the byte rates of all peers refer to the same text.
const std::string& corpus() {
    static const std::string text = [] {
        std::string t;
        if (FILE* p = popen("cat /usr/share/doc/*/changelog.Debian.gz 2>/dev/null | gzip -dc 2>/dev/null | head -c 4194304", "r")) {
            char buf[1 << 16];
            size_t got;
            while ((got = fread(buf, 1, sizeof buf, p)) > 0) t.append(buf, got);
            pclose(p);
        }
        // Less than 1 MiB counts as too little text. The log is then appended whole, after
        // whatever was read, until 4 MiB is reached: a 3 MiB log added to nothing gives 3, then 6
        // MiB. A missing or empty log leaves the text as it is, since the loop would otherwise not
        // end.
        if (t.size() < (1u << 20)) {
            std::string log;
            // OZM_SOURCE_DIR must be a string literal, because it is joined to the path by literal
            // concatenation.
            if (FILE* f = fopen(OZM_SOURCE_DIR "/docs/sample/server.log", "rb")) {
                char buf[1 << 16];
                size_t got;
                while ((got = fread(buf, 1, sizeof buf, f)) > 0) log.append(buf, got);
                fclose(f);
            }
            while (!log.empty() && t.size() < (4u << 20)) t += log;
        }
        // End at a line end, so every line is whole.
        const size_t lastLine = t.rfind('\n');
        // For \"ab\\ncd\" the last newline is at 2 and the text shrinks to 3 bytes, \"ab\\n\". A
        // text with no newline at all is kept whole.
        if (lastLine != std::string::npos) t.resize(lastLine + 1);
        return t;
    }();
    return text;
}

// A view of the string's own memory, valid only while the string lives and is not changed.
const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

const char* const kEmail = "[\\w\\.+-]+@[\\w\\.-]+\\.[\\w\\.-]+";
const char* const kLiteral = "Debian";

// --- replace-all -------------------------------------------------------------------------------

struct OzmReplace {
    // Compiles the pattern, asks how large the parsed format is, allocates that much and parses
    // the format into it. Failure is reported through ok, which callers check before timing.
    explicit OzmReplace(const char* pattern) {
        int32_t offset;
        ok = ozmsRegExpInitAlloc(pattern, "g", &state, &offset) == ozmOk;
        int32_t size = 0;
        ozmsRegExpReplaceGetSize(format, &size);
        // The size is in bytes and the storage in 8-byte words, which also gives it 8-byte
        // alignment. Rounding is generous: 100 bytes give 13 words (104 bytes), and 96 bytes give
        // 13 words too.
        formatState.resize(size / 8 + 1);
        // The && keeps an earlier compile failure and skips parsing the format in that case.
        ok = ok && ozmsRegExpReplaceInit(format, fmt()) == ozmOk;
    }
    ~OzmReplace() {
        if (state != nullptr) ozmsRegExpFree(state);
    }
    // Points into formatState, so the vector must not be resized once the format has been parsed
    // there.
    ozmRegExpReplaceState* fmt() { return reinterpret_cast<ozmRegExpReplaceState*>(formatState.data()); }
    // The output length, or -1 when a record array or the destination was too small.
    int64_t run(const std::string& text, std::vector<uint8_t>& dst, std::vector<ozmRegExpFind>& found) {
        // All three lengths are passed by address: they go in as the available sizes and are read
        // back as results, so each call starts again from the real sizes.
        int32_t srcLen = static_cast<int32_t>(text.size());
        int32_t dstLen = static_cast<int32_t>(dst.size());
        int32_t numFind = static_cast<int32_t>(found.size());
        const ozmStatus status =
            ozmsRegExpReplace_8u(bytes(text), &srcLen, dst.data(), &dstLen, found.data(), &numFind, state, fmt());
        // A source length that comes back shorter means that the text was not fully consumed. A
        // record array filled to the last slot is treated as too small, even if the matches
        // happened to fit exactly.
        if (status != ozmOk || srcLen != static_cast<int32_t>(text.size()) || numFind == static_cast<int32_t>(found.size()))
            return -1;
        return dstLen;
    }
    // Set by its default initializer before the constructor body runs, which is why the
    // constructor can already use it. BM_Replace_pcre2 spells the same replacement out itself, and
    // the two must stay equal for the output check.
    const char* format = "<address>";
    ozmRegExpState* state = nullptr;
    std::vector<uint64_t> formatState;
    bool ok = false;
};

void BM_Replace_ozmbq(benchmark::State& state, const char* pattern) {
    const std::string& text = corpus();
    OzmReplace r(pattern);
    if (!r.ok) return state.SkipWithError("compile");
    std::vector<uint8_t> dst(text.size() * 2 + 64);
    // One slot per 4 bytes of text. The shortest match of either pattern has 5 bytes, so with one
    // record per match the array does not fill up.
    std::vector<ozmRegExpFind> found(text.size() / 4 + 16);
    int64_t out = 0;
    for (auto _ : state) {
        out = r.run(text, dst, found);
        benchmark::DoNotOptimize(dst.data());
    }
    // out holds the result of the last iteration; run gives -1 there when the replacement did not
    // cover the whole text.
    if (out < 0) state.SkipWithError("incomplete replacement");
    state.counters["out_bytes"] = static_cast<double>(out);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

#if defined(OZM_HAVE_PCRE2)
// Owns a compiled pattern and its match data and frees both. They are raw handles, so an object
// must not be copied; BM_Multi_pcre2 holds its objects through unique_ptr for that reason.
struct Pcre2 {
    Pcre2(const char* pattern, bool jit) {
        int error;
        PCRE2_SIZE offset;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, 0, &error, &offset, nullptr);
        // With jit set, a pattern that compiles but gets no JIT code counts as failed, so a JIT
        // benchmark can't quietly measure the interpreter.
        if (code != nullptr && jit) ok = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
        else ok = code != nullptr;
        data = pcre2_match_data_create_from_pattern(code, nullptr);
    }
    ~Pcre2() {
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    bool ok = false;
};

void BM_Replace_pcre2(benchmark::State& state, const char* pattern, bool jit) {
    const std::string& text = corpus();
    Pcre2 p(pattern, jit);
    if (!p.ok) return state.SkipWithError("compile");
    std::vector<uint8_t> dst(text.size() * 2 + 64);
    // pcre2_substitute matches through pcre2_match, which picks JIT code by itself when the
    // pattern has some; PCRE2_NO_JIT pins the other run to the interpreter.
    const uint32_t options = PCRE2_SUBSTITUTE_GLOBAL | (jit ? 0 : PCRE2_NO_JIT);
    PCRE2_SIZE outLen = 0;
    int rc = 0;
    for (auto _ : state) {
        // outLen is the capacity on entry and the output length on return. Without this reset the
        // second iteration would offer only as much room as the first output took, with none for
        // the terminating zero that PCRE2 adds.
        outLen = dst.size();
        rc = pcre2_substitute(p.code, bytes(text), text.size(), 0, options, p.data, nullptr,
                              reinterpret_cast<PCRE2_SPTR>("<address>"), PCRE2_ZERO_TERMINATED, dst.data(), &outLen);
        benchmark::DoNotOptimize(dst.data());
    }
    if (rc < 0) return state.SkipWithError("pcre2_substitute failed");
    // The same output as ozmbq's, checked outside the timing.
    OzmReplace r(pattern);
    std::vector<uint8_t> ours(text.size() * 2 + 64);
    std::vector<ozmRegExpFind> found(text.size() / 4 + 16);
    const int64_t ourLen = r.run(text, ours, found);
    // The lengths are compared first, so memcmp runs only when both buffers hold outLen bytes. A
    // failed run of ours gives -1, which differs from any real length and is reported here too.
    if (ourLen != static_cast<int64_t>(outLen) || memcmp(ours.data(), dst.data(), outLen) != 0)
        state.SkipWithError("output differs from ozmbq's");
    // On success pcre2_substitute returns the number of replacements it made.
    state.counters["replaced"] = rc;
    state.counters["out_bytes"] = static_cast<double>(outLen);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
#endif

// --- multi-pattern search ----------------------------------------------------------------------

const std::vector<std::string>& patterns() {
    static const std::vector<std::string> list = {
        // 16: literals and simple patterns of the kind one greps changelogs for.
        "Closes: #", "security", "CVE-\\d{4}-\\d+", "upload", "[Nn]ew upstream", "fix", "lintian",
        "Standards-Version", "debian/control", "\\d+\\.\\d+\\.\\d+", "urgency=high", "Build-Depends",
        "@debian\\.org>", "patch", "typo", "(?i)segfault",
        // 48 more, for 64.
        "release", "version", "update", "package", "maintainer", "Non-maintainer", "binNMU", "rebuild",
        "symbols", "manpage", "policy", "copyright", "watch file", "README", "changelog", "bump",
        "debhelper", "compat", "dh_", "systemd", "init script", "postinst", "preinst", "autopkgtest",
        "cross", "arm64", "i386", "amd64", "FTBFS", "gcc-\\d+", "python3?", "perl", "ruby", "golang",
        "(?i)memory leak", "overflow", "crash", "regression", "translation", "[Tt]hanks to", "unstable",
        "experimental", "bookworm", "bullseye", "[A-Z][a-z]+ [A-Z][a-z]+ <", "#\\d{6,}", "LP: #\\d+",
        "\\bNMU\\b",
    };
    return list;
}

// Splits the corpus into non-empty lines ahead of matching. For \"ab\\n\\ncd\\n\" it stores {0, 2}
// and {4, 2}: the second newline is found at its own start, 3, and gives no span.
struct Lines {
    Lines() {
        const std::string& text = corpus();
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            if (end > at) spans.push_back({at, end - at});  // the table takes no empty subject
            // Steps over the newline, which is not part of a span. After a last line without one,
            // at goes past the end and the loop stops.
            at = end + 1;
        }
    }
    // Offsets into corpus(), not copies, so each peer adds at to the same base pointer and reads
    // the same memory.
    struct Span {
        size_t at, len;
    };
    std::vector<Span> spans;
};

const Lines& lines() {
    static const Lines l;
    return l;
}

// Compiles the first count patterns, adds them to one table and searches each line for all of them
// in a single call, where BM_Multi_pcre2 makes one call per pattern.
void BM_Multi_ozmbq(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<ozmRegExpState*> compiled(count, nullptr);
    ozmRegExpMultiState* table = nullptr;
    ozmsRegExpMultiInitAlloc(&table, static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        int32_t offset;
        if (ozmsRegExpInitAlloc(patterns()[i].c_str(), "", &compiled[i], &offset) != ozmOk) {
            state.SkipWithError(("compile " + patterns()[i]).c_str());
            return;
        }
        // The identifiers passed to the table start at 1, while the results below are read by the
        // zero-based position i.
        ozmsRegExpMultiAdd(compiled[i], static_cast<uint32_t>(i + 1), table);
    }
    std::vector<ozmRegExpFind> records(count);
    std::vector<ozmRegExpMultiFind> results(count);
    const std::string& text = corpus();
    int64_t matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (const Lines::Span& line : lines().spans) {
            // numFind is both the room offered and the number found, so it has to be set again
            // before each line. Room for one record is enough, as the question is whether a
            // pattern matches and not how often.
            for (size_t i = 0; i < count; ++i) {
                results[i].numFind = 1;
                results[i].pFind = &records[i];
            }
            ozmsRegExpMultiFind_8u(bytes(text) + line.at, static_cast<int32_t>(line.len), results.data(), table);
            // The condition adds 0 or 1, so a pattern counts at most once per line, as it does for
            // the peers.
            for (size_t i = 0; i < count; ++i) matches += results[i].status == ozmOk && results[i].numFind > 0;
        }
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = static_cast<double>(matches);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    // The table is released before the patterns that were added to it, so it does not outlive
    // them.
    ozmsRegExpMultiFree(table);
    for (ozmRegExpState* s : compiled) ozmsRegExpFree(s);
}

#if defined(OZM_HAVE_PCRE2)
void BM_Multi_pcre2(benchmark::State& state, bool jit) {
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<std::unique_ptr<Pcre2>> compiled;
    for (size_t i = 0; i < count; ++i) {
        // Each pattern has its own match data. The unique_ptr lets the vector grow by moving
        // pointers, without copying the handles that Pcre2 frees.
        compiled.push_back(std::make_unique<Pcre2>(patterns()[i].c_str(), jit));
        if (!compiled.back()->ok) return state.SkipWithError(("compile " + patterns()[i]).c_str());
    }
    const std::string& text = corpus();
    // In JIT mode no flag is needed: pcre2_match uses the JIT code when the pattern has it.
    const uint32_t options = jit ? 0 : PCRE2_NO_JIT;
    int64_t matches = 0;
    for (auto _ : state) {
        matches = 0;
        // The line is given as pointer and length, so the pattern sees it as a whole subject and
        // can't match across a line end. A result above 0 is a match; no match and errors are
        // negative and add nothing.
        for (const Lines::Span& line : lines().spans)
            for (size_t i = 0; i < count; ++i)
                matches += pcre2_match(compiled[i]->code, bytes(text) + line.at, line.len, 0, options,
                                       compiled[i]->data, nullptr) > 0;
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = static_cast<double>(matches);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
#endif

#if defined(OZM_HAVE_RE2)
void BM_Multi_re2set(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0));
    RE2::Options options;
    options.set_log_errors(false);
    // UNANCHORED lets a pattern match anywhere in the line, as the searches of the other peers do.
    RE2::Set set(options, RE2::UNANCHORED);
    for (size_t i = 0; i < count; ++i)
        if (set.Add(patterns()[i], nullptr) < 0) return state.SkipWithError(("add " + patterns()[i]).c_str());
    // The set must be compiled after the last Add and before the first Match.
    if (!set.Compile()) return state.SkipWithError("compile");
    const std::string& text = corpus();
    std::vector<int> which;
    int64_t matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (const Lines::Span& line : lines().spans) {
            // Match clears the vector and fills it with the indices of the patterns that matched,
            // so its size is this line's share of the total. Keeping the vector outside the loop
            // lets it reuse its memory.
            set.Match(re2::StringPiece(text.data() + line.at, line.len), &which);
            matches += static_cast<int64_t>(which.size());
        }
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = static_cast<double>(matches);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
#endif

}  // namespace

// The second argument becomes part of the benchmark's name and the rest is passed to the function
// after state.
BENCHMARK_CAPTURE(BM_Replace_ozmbq, email, kEmail)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Replace_ozmbq, literal, kLiteral)->Unit(benchmark::kMillisecond);
#if defined(OZM_HAVE_PCRE2)
BENCHMARK_CAPTURE(BM_Replace_pcre2, email_interp, kEmail, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Replace_pcre2, email_jit, kEmail, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Replace_pcre2, literal_interp, kLiteral, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Replace_pcre2, literal_jit, kLiteral, true)->Unit(benchmark::kMillisecond);
#endif
// The Arg value is how many entries of patterns() are used, and must not exceed the length of that
// list.
BENCHMARK(BM_Multi_ozmbq)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
#if defined(OZM_HAVE_PCRE2)
BENCHMARK_CAPTURE(BM_Multi_pcre2, interp, false)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Multi_pcre2, jit, true)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
#endif
#if defined(OZM_HAVE_RE2)
BENCHMARK(BM_Multi_re2set)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK_MAIN();
