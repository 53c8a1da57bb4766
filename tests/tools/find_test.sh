#!/bin/sh
# ozm find: offsets, --rev, --count, --utf16le, several files, exit codes, and inputs split into
# tiny pieces (the hidden --buffer-size) giving the same offsets as one piece.
# Usage: find_test.sh OZM SAMPLE_FILE
set -u
ozm=$1
sample=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0

check() {  # check NAME EXPECTED_STATUS EXPECTED_OUTPUT COMMAND...
    name=$1 want_status=$2 want=$3
    shift 3
    got=$("$@" 2>"$tmp/err")
    status=$?
    if [ "$status" != "$want_status" ] || [ "$got" != "$want" ]; then
        echo "FAIL $name: status $status (want $want_status), output:"; echo "$got"; echo "want:"; echo "$want"
        fails=$((fails + 1))
    fi
}

nl='
'
check sample 0 "292${nl}385" "$ozm" find occurrence "$sample"
check overlapping 0 "0${nl}1${nl}2" sh -c "printf aaaa | '$ozm' find aa"
check rev-stdin 0 "2${nl}1${nl}0" sh -c "printf aaaa | '$ozm' find --rev aa -"
check count 0 "3" sh -c "printf aaaa | '$ozm' find --count aa"
check not-found 1 "" "$ozm" find zzzq "$sample"
check count-none 1 "0" "$ozm" find --count zzzq "$sample"
check empty-needle 1 "" "$ozm" find "" "$sample"
check missing-file 2 "" "$ozm" find a "$tmp/none"
grep -q "none" "$tmp/err" || { echo "FAIL missing-file: no message"; fails=$((fails + 1)); }
printf 'xaby' >"$tmp/one"
printf 'ab' >"$tmp/two"
check several 0 "$tmp/one:1${nl}$tmp/two:0" "$ozm" find ab "$tmp/one" "$tmp/two"
check several-count 0 "$tmp/one:1${nl}$tmp/two:1" "$ozm" find --count ab "$tmp/one" "$tmp/two"
check error-wins 2 "$tmp/one:1" "$ozm" find ab "$tmp/one" "$tmp/none"

# UTF-16LE: units a b a b; the needle is given in UTF-8. An odd start must not find "ab".
printf 'a\000b\000a\000b\000' >"$tmp/w"
check utf16 0 "0${nl}2" "$ozm" find --utf16le ab "$tmp/w"
check utf16-rev 0 "2${nl}0" "$ozm" find --utf16le --rev ab "$tmp/w"
printf 'xa\000b\000' >"$tmp/wodd"
check utf16-odd 1 "" "$ozm" find --utf16le ab "$tmp/wodd"
printf '\316\261\000\330\000\334' >"$tmp/wsur"  # U+03B1 then U+10000 (D800 DC00) in UTF-16LE
check utf16-bmp-and-pair 0 "1" "$ozm" find --utf16le "$(printf '\360\220\200\200')" "$tmp/wsur"

# Piece boundaries: a text whose occurrences straddle every boundary of tiny pieces.
i=0
: >"$tmp/big"
while [ $i -lt 300 ]; do printf 'abaababaabaab%s' "$i" >>"$tmp/big"; i=$((i + 1)); done
for needle in a ab aba abaab abaababaabaab 9ab; do
    for flags in "" "--rev" "--count" "--utf16le"; do
        "$ozm" find $flags "$needle" "$tmp/big" >"$tmp/whole"
        for size in 1 2 3 5 8 13 64 1000; do
            "$ozm" find $flags --buffer-size "$size" "$needle" "$tmp/big" >"$tmp/pieces"
            cmp -s "$tmp/whole" "$tmp/pieces" || { echo "FAIL pieces: find $flags --buffer-size $size $needle"; fails=$((fails + 1)); }
            if [ "$flags" = "--rev" ]; then  # the forwards-reading path of --rev on a pipe
                "$ozm" find --rev --buffer-size "$size" "$needle" <"$tmp/big" >"$tmp/pieces"
                cmp -s "$tmp/whole" "$tmp/pieces" || { echo "FAIL stdin pieces: --rev $size $needle"; fails=$((fails + 1)); }
            fi
        done
    done
done
# The whole-piece offsets agree with a plain scan: every "ab" of the text, overlapping included.
want=$(grep -ob ab "$tmp/big" | wc -l)
check pieces-count 0 "$want" "$ozm" find --count --buffer-size 3 ab "$tmp/big"

[ $fails -eq 0 ] && echo "all ozm find checks passed"
[ $fails -eq 0 ]
