#!/bin/sh
# ctest's emulator for the Windows build: runs one cross-built program under Wine.
#   wine_run.sh PREFIX DLLDIR PROGRAM [ARGS...]
# PREFIX is the Wine prefix (made on first use, under a lock, so that tests started in parallel
# do not race to create it); DLLDIR goes on WINEPATH, so programs linked against the import
# library find libozmbq.dll and libozmcore.dll. Wine's own messages are off unless WINEDEBUG is
# set; the program's exit status is the script's (a fault gives a nonzero one).
set -eu
prefix=$1
dlls=$2
shift 2
export WINEPREFIX="$prefix"
export WINEDEBUG="${WINEDEBUG:--all}"
# No .NET or HTML engine: the prefix is made without offering to download them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEPATH="Z:$(printf '%s' "$dlls" | tr / '\\')"
if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$(dirname "$prefix")"
    flock "$prefix.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || wineboot --init >/dev/null 2>&1'
fi
exec wine "$@"
