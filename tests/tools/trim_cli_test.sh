#!/bin/sh
# ozm trim: both ends, one end, escapes, files and standard input, a line longer than the
# tool's hold buffer, and the error exits. Usage: trim_cli_test.sh OZM
set -u
ozm=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() {  # name expected-file actual-file
    if ! cmp -s "$2" "$3"; then
        echo "FAIL: $1"; od -c "$3" | head -5; fail=1
    fi
}

printf '  hello  \n\t x \t\n\n   \nlast  ' > "$tmp/in"
printf 'hello\nx\n\n\nlast' > "$tmp/both"
"$ozm" trim ' \t' "$tmp/in" > "$tmp/out"; [ $? -eq 0 ] || { echo "FAIL: exit"; fail=1; }
check both "$tmp/both" "$tmp/out"

printf 'hello  \nx \t\n\n\nlast  ' > "$tmp/start"
"$ozm" trim --start ' \t' < "$tmp/in" > "$tmp/out"
check start "$tmp/start" "$tmp/out"

printf '  hello\n\t x\n\n\nlast' > "$tmp/end"
"$ozm" trim -e ' \x09' - < "$tmp/in" > "$tmp/out"
check end-and-hex-escape "$tmp/end" "$tmp/out"

# Two files: each ends its own last line.
printf 'ab' > "$tmp/a"; printf 'b\n' > "$tmp/b"
printf 'a\n' > "$tmp/two"
"$ozm" trim b "$tmp/a" "$tmp/b" > "$tmp/out"
check two-files "$tmp/two" "$tmp/out"

# A 3 MiB line: leading and trailing runs longer than the hold buffer, members in the middle.
awk 'BEGIN { s = "          "; for (i = 0; i < 17; i++) s = s s;
             printf "%sx%sy%s\n", s, s, s }' > "$tmp/long"
awk 'BEGIN { s = "          "; for (i = 0; i < 17; i++) s = s s;
             printf "x%sy\n", s }' > "$tmp/longtrim"
"$ozm" trim ' ' "$tmp/long" > "$tmp/out"
check long-line "$tmp/longtrim" "$tmp/out"

"$ozm" trim ' ' "$tmp/missing" > /dev/null 2>&1; [ $? -eq 2 ] || { echo "FAIL: missing file exit"; fail=1; }
"$ozm" trim 'a\q' "$tmp/in" > /dev/null 2>&1; [ $? -eq 2 ] || { echo "FAIL: bad escape exit"; fail=1; }
"$ozm" trim --start --end ' ' "$tmp/in" > /dev/null 2>&1; [ $? -eq 2 ] || { echo "FAIL: both flags exit"; fail=1; }
exit $fail
