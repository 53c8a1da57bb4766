#!/bin/sh
# libozmbq exports exactly the 90 names of the export list, and libozmcore exactly its five.
set -eu
lib=$1
core=$2
list=$3
got=$(nm -D --defined-only "$lib" | awk '{print $3}' | LC_ALL=C sort)
want=$(LC_ALL=C sort "$list")
if [ "$got" != "$want" ]; then
  echo "libozmbq exports differ from the export list:"
  printf '%s\n' "$got" > /tmp/ozm-got.$$
  printf '%s\n' "$want" | diff - /tmp/ozm-got.$$ || true
  rm -f /tmp/ozm-got.$$
  exit 1
fi
core_got=$(nm -D --defined-only "$core" | awk '{print $3}' | LC_ALL=C sort | tr '\n' ' ')
core_want="ownGetFeature ownGetLevel ozmFree ozmGetMaxCacheSizeB ozmMalloc "
if [ "$core_got" != "$core_want" ]; then
  echo "libozmcore exports: $core_got (want: $core_want)"
  exit 1
fi
echo "libozmbq: $(printf '%s\n' "$got" | wc -l) exports, as listed; libozmcore: 5"
