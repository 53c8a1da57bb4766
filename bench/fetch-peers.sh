#!/usr/bin/env bash
# Fetches the benchmark peers that are not Debian packages: StringZilla's headers from the npm
# registry, into build/peers (nothing is committed). The benchmarks build without them.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$here/build/peers"
cd "$here/build/peers"
[ -f package.json ] || echo '{"private": true}' > package.json
npm install --no-audit --no-fund --ignore-scripts stringzilla@5 >/dev/null
ls node_modules/stringzilla/include/stringzilla/stringzilla.h
