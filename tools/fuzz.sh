#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz/ with clang (build/fuzz: the library instrumented
# for coverage, AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for a bounded time,
# starting from its committed seed corpus after replaying its saved regressions. Fails when any
# harness finds a crash, a sanitizer report, a leak or runs out of memory; the input is then
# saved as build/fuzz/artifacts/<harness>-crash-... (copy it to tests/fuzz/regressions/<harness>/
# once understood, so that every later run, and the test suite, replays it).
#
# An input that runs longer than the timeout is saved and reported, and fuzzing goes on: the
# matcher's step bound (10^8 steps for each start position) lets a legitimate search of
# catastrophic backtracking take about a second in a release build and tens of seconds with
# this instrumentation, so a slow input is a finding to look at, not a failure.
#
# Usage: tools/fuzz.sh [SECONDS]   run each harness SECONDS (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
source tools/packages.sh
ozm_need_packages cmake make clang libclang-rt-14-dev

mkdir -p build/fuzz
log=build-fuzz.log
harnesses=(regexp_compile_fuzzer regexp_find_fuzzer regexp_replace_fuzzer)
{
    cmake -S . -B build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOZM_BUILD_FUZZ=ON -DOZM_BUILD_TESTS=OFF -DOZM_BUILD_TOOLS=OFF &&
        cmake --build build/fuzz -j"$(nproc)" --target "${harnesses[@]}"
} >"$log" 2>&1 || { tail -n 60 "$log"; echo "fuzz: build failed"; exit 1; }

# Longest input per harness: patterns and subjects stay short so that each run is fast.
declare -A maxLen=([regexp_compile_fuzzer]=512 [regexp_find_fuzzer]=320 [regexp_replace_fuzzer]=256)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
mkdir -p build/fuzz/artifacts
for h in "${harnesses[@]}"; do
    bin=build/fuzz/tests/fuzz/$h
    work=build/fuzz/corpus/$h
    rm -rf "$work"
    mkdir -p "$work"
    regressions=tests/fuzz/regressions/$h
    if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
        if ! "$bin" -runs=0 -timeout=10 "$regressions"/* >"build/fuzz/$h-regressions.log" 2>&1; then
            tail -n 40 "build/fuzz/$h-regressions.log"
            echo "fuzz: $h fails on a saved regression"
            status=1
            continue
        fi
    fi
    echo "fuzz: $h for ${seconds}s"
    rm -f "build/fuzz/artifacts/$h-"*
    # Fork mode (one job at a time) goes on past a timeout; it exits with 70 when the last job
    # ended in one, with 77 or a signal on a crash.
    set +e
    "$bin" -fork=1 -ignore_timeouts=1 -ignore_ooms=0 -ignore_crashes=0 -max_total_time="$seconds" \
        -max_len="${maxLen[$h]}" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="build/fuzz/artifacts/$h-" \
        "$work" "tests/fuzz/corpus/$h" >"build/fuzz/$h.log" 2>&1
    rc=$?
    set -e
    if [ $rc -eq 0 ] || [ $rc -eq 70 ]; then
        grep -E '^#[0-9]+: cov' "build/fuzz/$h.log" | tail -n 1
        for slow in "build/fuzz/artifacts/$h-timeout-"*; do
            [ -e "$slow" ] && echo "fuzz: $h: input slower than 10 s saved as $slow"
        done
    else
        grep -v -E '^#[0-9]+: cov|NEW_FUNC|^INFO' "build/fuzz/$h.log" | tail -n 60
        echo "fuzz: $h FAILED (exit $rc; input saved under build/fuzz/artifacts/)"
        status=1
    fi
done
[ $status -eq 0 ] && echo "fuzz: all harnesses passed"
exit $status
