#!/bin/sh
# ozm split: segments one per line against tr, across the tool's 64 KiB read buffer (short
# segments cut by the buffer's end, a 200 KB segment longer than the buffer), plus the exit codes.
# Usage: split_test.sh PATH_TO_OZM
set -u
ozm=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Expected output: delimiters become newlines; a last segment without delimiter gets one too.
expect() {
    tr "$2" '\n' < "$1" > "$work/expected"
    if [ -s "$1" ] && [ "$(tail -c 1 "$1" | od -An -c | tr -d ' ')" != "$2" ]; then
        echo >> "$work/expected"
    fi
}

check() {  # FILE DELIM
    expect "$1" "$2"
    "$ozm" split -d "$2" "$1" > "$work/out" || fail "exit $? on $1"
    cmp -s "$work/out" "$work/expected" || fail "output differs on $1"
    "$ozm" split -d "$2" < "$1" > "$work/out" || fail "exit $? on stdin of $1"
    cmp -s "$work/out" "$work/expected" || fail "stdin output differs on $1"
}

printf 'a,b,,c' > "$work/small"; check "$work/small" ,
printf ',a,b,' > "$work/edges"; check "$work/edges" ,
seq 1 60000 | tr '\n' ';' > "$work/many"; check "$work/many" ';'
{ seq 1 9000 | tr '\n' ';'; head -c 200000 /dev/zero | tr '\0' x; printf ';'; seq 1 9000 | tr '\n' ';'; head -c 70000 /dev/zero | tr '\0' y; } > "$work/long"
check "$work/long" ';'

# Standard input and a file in one call: their segments one after the other.
printf 'p:q' | "$ozm" split -d : - "$work/small" > "$work/out" || fail "mixed inputs"
[ "$(tr "\n" " " < "$work/out")" = "p q a,b,,c " ] || fail "mixed inputs output"

# Exit codes: 1 for no segment at all, 2 for a bad delimiter or a missing file.
: > "$work/empty"
"$ozm" split -d , "$work/empty" > /dev/null; [ $? -eq 1 ] || fail "empty input should exit 1"
"$ozm" split -d ab "$work/small" > /dev/null 2>&1; [ $? -eq 2 ] || fail "bad delimiter should exit 2"
"$ozm" split -d , "$work/missing" > /dev/null 2>&1; [ $? -eq 2 ] || fail "missing file should exit 2"
"$ozm" split -d '\n' "$work/small" > "$work/out"; [ "$(cat "$work/out")" = "a,b,,c" ] || fail "escape \\n"
echo "ok"
