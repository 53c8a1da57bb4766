#!/usr/bin/env bash
# Builds and runs the whole test suite in every CI configuration: x86-64 release (with the
# installed-package consumer test) and its suite again at each kernel level, AddressSanitizer +
# UndefinedBehaviorSanitizer, i386 (-m32), the portable build, the 32-bit Windows cross build,
# whose tests (the export table and the C consumer through the import library among them) run
# under Wine, and a bounded libFuzzer run of the regexp harnesses (tools/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
ozm_need_architecture i386
ozm_need_packages cmake g++ make pkg-config binutils libgtest-dev googletest libbenchmark-dev \
    libcli11-dev libicu-dev libpcre2-dev libre2-dev g++-multilib g++-mingw-w64-i686-posix \
    binutils-mingw-w64-i686 wine wine32 clang libclang-rt-14-dev

jobs=$(nproc)
passed=0
failed=0

# Runs a built preset's tests; the counts go to the totals.
run_tests() {
    local preset=$1
    local out
    set +e
    out=$(ctest --preset "$preset" -j"$jobs" 2>&1)
    local rc=$?
    set -e
    printf '%s\n' "$out" | tail -n 40
    local total fails
    total=$(printf '%s\n' "$out" | sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' | tail -n 1)
    fails=$(printf '%s\n' "$out" | sed -n 's/.* \([0-9]*\) tests failed out of.*/\1/p' | tail -n 1)
    passed=$((passed + ${total:-0} - ${fails:-0}))
    failed=$((failed + ${fails:-0}))
    return $rc
}

run_preset() {
    local preset=$1
    echo "=== $preset"
    # A configuration that does not build counts as one failure.
    cmake --preset "$preset" >"build-$preset.log" 2>&1 || { cat "build-$preset.log"; failed=$((failed + 1)); return 1; }
    cmake --build --preset "$preset" -j"$jobs" >>"build-$preset.log" 2>&1 ||
        { tail -n 60 "build-$preset.log"; failed=$((failed + 1)); return 1; }
    run_tests "$preset"
}

# The release build's suite once more at each kernel level that OZMBQ_LEVEL can cap to (the run
# above had the widest), so every kernel meets the scalar references; a level this machine lacks
# is skipped, and said.
run_levels() {
    local ozm=build/release/tools/ozm/ozm level got rc=0
    for level in sse2 avx2 avx512; do
        # The first word names the level (AVX-512 with VBMI2 prints "avx512 (vbmi, vbmi2)").
        got=$(env OZMBQ_LEVEL=$level "$ozm" version | sed -n 's/^kernel level: \([^ ]*\).*/\1/p') || got=none
        if [ "$got" != "$level" ]; then
            echo "=== release at level $level: skipped, this machine runs at most $got"
            continue
        fi
        echo "=== release at level $level"
        OZMBQ_LEVEL=$level run_tests release || rc=1
    done
    return $rc
}

mkdir -p build
status=0
# One line for the Windows build, besides the total that it counts in (it runs first, so the
# counts so far are its own).
run_preset mingw32 || status=1
echo "mingw32 under Wine: $passed passed, $failed failed"
run_preset release || status=1
run_levels || status=1
for preset in portable i386 asan-ubsan; do
    run_preset "$preset" || status=1
done
# One minute per harness: about three minutes in all.
echo "=== fuzz"
if bash tools/fuzz.sh 60; then
    passed=$((passed + 1))
else
    failed=$((failed + 1)); status=1
fi
echo "check: $passed passed, $failed failed"
exit $status
