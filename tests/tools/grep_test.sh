#!/bin/sh
# ozm grep: matching lines, -c, -n, -o and -i against perl on the bundled server log; several -e
# patterns with --which; exit codes; the caret under a bad pattern; the match-limit message;
# empty lines, a last line without its newline, several files, and an overlong line that is
# reported while the run goes on.
# Usage: grep_test.sh OZM SAMPLE_LOG
set -u
ozm=$1
sample=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0
export LC_ALL=C
fail() { echo "FAIL $*"; fails=$((fails + 1)); }

check() {  # check NAME EXPECTED_STATUS EXPECTED_OUTPUT COMMAND...
    name=$1 want_status=$2 want=$3
    shift 3
    got=$("$@" 2>"$tmp/err")
    status=$?
    if [ "$status" != "$want_status" ] || [ "$got" != "$want" ]; then
        fail "$name: status $status (want $want_status), output:"; echo "$got" | head -n 20; echo "want:"; echo "$want" | head -n 20
    fi
}

# Same output as perl over the sample (perl reads bytes here; --bytes makes ozm do the same).
same_as_perl() {  # NAME PERL_PROGRAM OZM_ARGS...
    name=$1 program=$2
    shift 2
    perl -ne "$program" "$sample" > "$tmp/want"
    "$ozm" grep "$@" "$sample" > "$tmp/got" 2>"$tmp/err"
    status=$?
    [ -s "$tmp/want" ] || fail "$name: perl found nothing, the test shows nothing"
    [ "$status" = 0 ] || fail "$name: status $status"
    cmp -s "$tmp/got" "$tmp/want" || { fail "$name: differs from perl"; diff "$tmp/got" "$tmp/want" | head -n 10; }
}

email='[\w.+-]+@[\w.-]+\.[\w.-]+'
date='\b2026-11-0[23]T1[0-2]:\d\d'
ipv4='\b(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\b'
same_as_perl email "print if /$email/" --bytes "$email"
same_as_perl email-count 'END { print "$n\n" } $n++ if /[\w.+-]+@[\w.-]+\.[\w.-]+/' -c --bytes "$email"
same_as_perl date-numbered "print \"\$.:\$_\" if /$date/" -n --bytes "$date"
same_as_perl ipv4-only "print \"\$&\\n\" while /$ipv4/g" -o --bytes "$ipv4"
same_as_perl email-only-numbered "print \"\$.:\$&\\n\" while /$email/g" -o -n --bytes "$email"
same_as_perl url-groups "print \"\$&\\n\" while m{(\\w+)://([^/\\s?#]+)[^\\s?#]*}g" -o --bytes '(\w+)://([^/\s?#]+)[^\s?#]*'
same_as_perl ignore-case 'print if /STATUS=BOUNCED/i' -i STATUS=BOUNCED
same_as_perl utf8-dot 'print if /display="..?ukasz/' 'display=".ukasz'   # Ł is one character in UTF-8 format

# Exit status and the plain cases on standard input.
nl='
'
check found 0 "b1${nl}xb" sh -c "printf 'a\nb1\nc\nxb' | '$ozm' grep b"
check not-found 1 "" "$ozm" grep 'zq[0-9]' "$sample"
check count-none 1 "0" sh -c "printf 'a\n' | '$ozm' grep -c z"
check empty-lines 0 "1:${nl}3:" sh -c "printf '\nab\n\n' | '$ozm' grep -n '^\$'"
check only-skips-empty 0 "aa${nl}a" sh -c "printf 'aab\nba\n' | '$ozm' grep -o 'a*'"
check missing-file 2 "" "$ozm" grep a "$tmp/none"
grep -q "none" "$tmp/err" || fail "missing-file: no message"
printf 'xab\n' > "$tmp/one"
printf 'ab\nno\n' > "$tmp/two"
check several 0 "$tmp/one:xab${nl}$tmp/two:ab" "$ozm" grep ab "$tmp/one" "$tmp/two"
check several-count 0 "$tmp/one:1${nl}$tmp/two:1" "$ozm" grep -c ab "$tmp/one" "$tmp/two"
check error-wins 2 "$tmp/one:xab" "$ozm" grep ab "$tmp/one" "$tmp/none"

# Several patterns through one table; --which names them by their place on the command line.
printf 'cat\ndog\ncat dog\nbird\n\n' > "$tmp/pets"
check multi 0 "cat${nl}dog${nl}cat dog" "$ozm" grep -e cat -e dog "$tmp/pets"
check multi-which 0 "1:cat${nl}2:dog${nl}1,2:cat dog" "$ozm" grep -e cat -e dog --which "$tmp/pets"
check multi-which-numbered 0 "1:2:cat${nl}2:3:dog${nl}3:2,3:cat dog${nl}5:1:" "$ozm" grep -n -e '^$' -e cat -e 'o' --which "$tmp/pets"
check multi-count 0 "3" "$ozm" grep -c -e cat -e dog -e fish "$tmp/pets"
check multi-none 1 "" "$ozm" grep -e fish -e cow "$tmp/pets"

# A bad pattern: the status name, the offset, and a caret under that offset.
check bad-pattern 2 "" "$ozm" grep 'ab(cd' "$sample"
grep -q 'ozmErrRegExp' "$tmp/err" || fail "bad-pattern: no status name"
offset=$(sed -n 's/.*at offset \([0-9]*\).*/\1/p' "$tmp/err")
[ -n "$offset" ] || fail "bad-pattern: no offset"
caret_line=$(sed -n 3p "$tmp/err")
[ "$(sed -n 2p "$tmp/err")" = "  ab(cd" ] || fail "bad-pattern: the pattern is not shown"
[ "$caret_line" = "  $(printf "%${offset}s" '')^" ] || fail "bad-pattern: caret '$caret_line' not under offset $offset"
check bad-multi 2 "" "$ozm" grep -e ok -e '[z' "$sample"
check only-with-multi 2 "" "$ozm" grep -o -e a -e b "$sample"

# The match limit: the line that hit it, how to raise it, exit 2; the other lines go on.
a30=$(printf '%030d' 0 | tr 0 a)
printf 'ab\n%s\nab\n' "$a30" > "$tmp/deep"
check limit 2 "ab${nl}ab" "$ozm" grep --limit 20 '(a)+b|ab' "$tmp/deep"
grep -q ":2:.*--limit" "$tmp/err" || { fail "limit: message does not name line 2 and --limit"; cat "$tmp/err"; }
check limit-raised 0 "ab${nl}ab" "$ozm" grep --limit 100 '(a)+b|ab' "$tmp/deep"

# An overlong line is an error for that line; the lines after it are still searched.
{ printf 'short a\n'; printf '%0200d\n' 0 | tr 0 a; printf 'last a'; } > "$tmp/long"
check overlong 2 "short a${nl}last a" "$ozm" grep --max-line 100 a "$tmp/long"
grep -q ":2: line longer than 100 bytes" "$tmp/err" || fail "overlong: no message for line 2"
check overlong-fits 0 "3" "$ozm" grep -c --max-line 200 a "$tmp/long"

[ "$fails" = 0 ] || { echo "$fails failed"; exit 1; }
echo "ozm grep: all passed"
