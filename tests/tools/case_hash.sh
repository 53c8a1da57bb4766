#!/bin/sh
# ozm case and ozm hash: worked values, streaming across the tool's 64 KiB pieces, exit codes.
# Usage: case_hash.sh path/to/ozm
set -u
OZM=$1
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail=0
check() {  # name expected actual
    if [ "$2" != "$3" ]; then
        echo "FAIL $1: expected '$2', got '$3'"
        fail=1
    fi
}

check "shift whole" 00000123 "$(printf abc | "$OZM" hash --whole)"
check "sj2 whole" 00017862 "$(printf abc | "$OZM" hash --kind sj2 --whole)"
check "mscs whole" 0b873285 "$(printf abc | "$OZM" hash --kind mscs --whole)"
check "mscs stops at zero" "$(printf a | "$OZM" hash --kind mscs --whole)" "$(printf 'a\000c' | "$OZM" hash --kind mscs --whole)"
check "per line" "00000123 00000123 00000000" "$(printf 'abc\nabc\n\n' | "$OZM" hash | tr '\n' ' ' | sed 's/ $//')"
check "last line without newline" "00017862" "$(printf abc | "$OZM" hash --kind sj2)"

# 300,000 bytes in one line: the piecewise combination must equal the recurrence (awk, mod 2^32).
seq 1 60000 | tr -d '\n' | head -c 300000 > "$T/long"
want=$(od -An -v -tu1 "$T/long" | awk '{ for (i = 1; i <= NF; ++i) h = (h * 31 + $i) % 4294967296 } END { printf "%08x", h }')
check "sj2 streamed" "$want" "$("$OZM" hash --kind sj2 --whole "$T/long")"
check "sj2 streamed per line" "$want" "$("$OZM" hash --kind sj2 "$T/long")"
check "shift streamed" "$(tail -c 32 "$T/long" | "$OZM" hash --whole)" "$("$OZM" hash --whole "$T/long")"

# Case: UTF-8 through the 16-bit table; invalid bytes pass through; --latin leaves accents.
check "lower" "$(printf 'hello \303\251t\303\251 \316\261\316\270 \377 i')" \
    "$(printf 'Hello \303\211T\303\211 \316\221\316\230 \377 \304\260' | "$OZM" case --lower)"
check "upper" "$(printf 'STRASSE \303\237 \320\234\320\236')" "$(printf 'strasse \303\237 \320\274\320\276' | "$OZM" case --upper)"
check "latin" "$(printf 'HELLO \303\251')" "$(printf 'Hello \303\251' | "$OZM" case --upper --latin)"
# A two-byte sequence cut by the 64 KiB piece boundary.
{ head -c 65535 /dev/zero | tr '\000' 'A'; printf '\303\211Z'; } > "$T/cut"
{ head -c 65535 /dev/zero | tr '\000' 'a'; printf '\303\251z'; } > "$T/cut.want"
"$OZM" case --lower "$T/cut" > "$T/cut.got"
cmp -s "$T/cut.want" "$T/cut.got" || { echo "FAIL cut sequence"; fail=1; }

# Exit codes: 2 for usage and input errors.
"$OZM" case < /dev/null 2> /dev/null; check "case without direction" 2 $?
"$OZM" case --lower --upper < /dev/null 2> /dev/null; check "case with both" 2 $?
"$OZM" hash --kind nope < /dev/null 2> /dev/null; check "bad kind" 2 $?
"$OZM" hash "$T/missing" 2> /dev/null; check "missing file" 2 $?
"$OZM" case --lower < /dev/null; check "empty input" 0 $?
exit $fail
