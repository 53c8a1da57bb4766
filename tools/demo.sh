#!/usr/bin/env bash
# Builds everything (library, tests, benchmarks, the ozm tool) in the release preset and runs
# `ozm find` on the bundled sample.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
ozm_need_packages cmake g++ make libgtest-dev libbenchmark-dev libcli11-dev libicu-dev pkg-config

cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" >/dev/null
echo "\$ ozm find occurrence docs/sample/notes.txt"
build/release/tools/ozm/ozm find occurrence docs/sample/notes.txt
