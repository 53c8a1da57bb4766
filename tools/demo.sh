#!/usr/bin/env bash
# Builds everything (library, tests, benchmarks, the ozm tool) in the release preset and runs
# `ozm grep` on the bundled server log: the e-mail addresses of the failed logins, with their
# line numbers.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
ozm_need_packages cmake g++ make libgtest-dev libbenchmark-dev libcli11-dev libicu-dev pkg-config \
    libpcre2-dev libre2-dev

mkdir -p build
if ! { cmake --preset release && cmake --build --preset release -j"$(nproc)"; } >build/demo.log 2>&1; then
    tail -n 40 build/demo.log
    exit 1
fi
pattern='user=[\w.+-]+@[\w.-]+\.[\w.-]+(?=.* failed$)'
echo "\$ ozm grep -n -o '$pattern' docs/sample/server.log"
build/release/tools/ozm/ozm grep -n -o "$pattern" docs/sample/server.log
