#!/bin/sh
# ozm replace against perl -lpe (byte semantics on both sides: LC_ALL=C and --bytes) over a few
# MiB of real text (the machine's Debian changelogs, or the bundled log when there are none) and
# over lines of every size from 0 bytes to several MiB, where an output much longer than its
# line or millions of matches in one line make the tool grow its buffers: nothing may be lost.
# Then UTF-8 stepping, formats, a last line without its newline, the match limit, an overlong
# line and the exit codes.
# Usage: replace_test.sh OZM SAMPLE_LOG
set -u
ozm=$1
sample=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0
export LC_ALL=C
fail() { echo "FAIL $*"; fails=$((fails + 1)); }

# The real text: changelogs concatenated, cut at a line end near 4 MiB.
for f in /usr/share/doc/*/changelog.Debian.gz; do
    [ -f "$f" ] && gzip -dc "$f" 2>/dev/null
done | head -c 4194304 > "$tmp/text"
[ -s "$tmp/text" ] || cp "$sample" "$tmp/text"
cat "$sample" >> "$tmp/text"
tail -c 1 "$tmp/text" | od -An -c | grep -q '\\n' || echo >> "$tmp/text"

# Lines of 0 to a few MiB bytes of words, numbers, addresses and runs of blanks.
perl -e '
    my $unit = "bob\@example.com  12 abba debian xb ";
    for my $len (0, 0, 1, 2, 3, 31, 32, 33, 255, 4095, 4096, 4097, 65535, 65536, 1048577, 3 * 1048576 + 5, 0) {
        my $line = $unit x (int($len / length($unit)) + 1);
        print substr($line, 0, $len), "\n";
    }' > "$tmp/sizes"

same_as_perl() {  # PERL_SUBSTITUTION OZM_ARGS...
    program=$1
    shift
    for input in "$tmp/text" "$tmp/sizes"; do
        perl -lpe "$program" "$input" > "$tmp/want"
        "$ozm" replace "$@" "$input" > "$tmp/got" 2>"$tmp/err"
        status=$?
        if [ "$status" != 0 ] || ! cmp -s "$tmp/got" "$tmp/want"; then
            fail "$program on $(basename "$input"): status $status, $(wc -c < "$tmp/got") bytes (perl: $(wc -c < "$tmp/want"))"
            head -c 300 "$tmp/err"
            cmp "$tmp/got" "$tmp/want" | head -n 2
        fi
    done
}

same_as_perl 's/[0-9]+/<$&>/g'                --bytes -g '[0-9]+' '<$&>'
same_as_perl 's/(\w+)@([\w.-]+)/$2 at $1/g'   --bytes -g '(\w+)@([\w.-]+)' '$2 at $1'
same_as_perl 's/^ +//'                         --bytes '^ +' ''
same_as_perl 's/\s+$//'                        --bytes '\s+$' ''
same_as_perl 's/e/E/'                          --bytes e E
same_as_perl 's/debian/DEB/gi'                 --bytes -g -i debian DEB
same_as_perl 's/(a)|(b)/[$1|$2]/g'            --bytes -g '(a)|(b)' '[$1|$2]'
same_as_perl 's/b*/-/g'                        --bytes -g 'b*' '-'
same_as_perl 's/[ -~]/$&$&/g'                  --bytes -g '[ -~]' '$&$&'   # '.' reads UTF-8 in both formats
same_as_perl 's/^/> /'                         --bytes '^' '> '
same_as_perl 's/$/ </'                         --bytes '$' ' <'
same_as_perl 's/(\d+)/\$$1\\/g'                --bytes -g '(\d+)' '\$$1\\'

check() {  # check NAME EXPECTED_STATUS EXPECTED_OUTPUT COMMAND...
    name=$1 want_status=$2 want=$3
    shift 3
    got=$("$@" 2>"$tmp/err")
    status=$?
    if [ "$status" != "$want_status" ] || [ "$got" != "$want" ]; then
        fail "$name: status $status (want $want_status), output:"; echo "$got"; echo "want:"; echo "$want"
    fi
}
nl='
'
# UTF-8 format (the default) never puts text between the bytes of a character; --bytes does.
check utf8-empty-matches 0 "-$(printf '\303\251')-" sh -c "printf '\303\251\n' | '$ozm' replace -g 'x*' -"
check bytes-empty-matches 0 "-$(printf '\303')-$(printf '\251')-" sh -c "printf '\303\251\n' | '$ozm' replace --bytes -g 'x*' -"
check no-final-newline 0 "aXc${nl}aX" sh -c "printf 'abc\nab' | '$ozm' replace b X"
[ "$(printf 'ab' | "$ozm" replace b X | od -An -c | tr -d ' ')" = "aX" ] || fail "no-final-newline: a newline was added"
check empty-format 0 "ac" sh -c "printf 'abc\n' | '$ozm' replace b ''"
check ignore-case 0 "A" sh -c "printf 'a\n' | '$ozm' replace -i A A"
check bad-format 2 "" sh -c "printf 'abc\n' | '$ozm' replace b 'x\$0'"
grep -q ozmErrRegExpBackref "$tmp/err" || fail "bad-format: no status name"
check bad-pattern 2 "" sh -c "printf 'abc\n' | '$ozm' replace 'a[' x"
grep -q 'ozmErrRegExp' "$tmp/err" || fail "bad-pattern: no status name"
check missing-file 2 "" "$ozm" replace a b "$tmp/none"

# The match limit: that line is copied unchanged and named, the run goes on, exit 2.
a30=$(printf '%030d' 0 | tr 0 a)
check limit 2 "Xb${nl}${a30}${nl}Xb" sh -c "printf 'ab\n%s\nab\n' $a30 | '$ozm' replace --limit 20 '(a)+' X"
grep -q ":2:.*--limit" "$tmp/err" || fail "limit: message does not name line 2 and --limit"

# An overlong line is copied unchanged and reported; the next lines are replaced.
a200=$(printf '%0200d' 0 | tr 0 a)
check overlong 2 "Xb${nl}${a200}${nl}X" sh -c "printf 'ab\n%s\na' $a200 | '$ozm' replace --max-line 100 a X"
grep -q ":2: line longer than 100 bytes" "$tmp/err" || fail "overlong: no message for line 2"

[ "$fails" = 0 ] || { echo "$fails failed"; exit 1; }
echo "ozm replace: all passed"
