#!/bin/sh
# ozm convert: every piece size gives the output of one whole-input call, in every direction;
# known conversions; round trips; errors. usage: convert.sh path/to/ozm
set -eu
ozm=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A sample with every kind of sequence: ASCII, 2-, 3- and 4-byte characters, surrogate values,
# 5- and 6-byte forms, overlong, stray and cut sequences (also at the very end).
{
  i=0
  while [ $i -lt 60 ]; do
    printf 'line %d: caf\303\251 \320\226\320\270\320\262 \346\227\245\346\234\254 \360\237\230\200 ' $i
    printf '\355\240\275\355\270\200 \370\210\200\200\200 \375\277\277\277\277\277 \300\200 \340\237\277 \277\200 \342\202 ok\n'
    i=$((i + 1))
  done
  printf '\360\237\230'
} > "$dir/mixed.txt"

big=1048576
for from in utf8 utf16le utf16be; do
  # Input in the encoding `from`, made by the tool itself from the sample.
  if [ $from = utf8 ]; then cp "$dir/mixed.txt" "$dir/in"; else "$ozm" convert --from utf8 --to $from "$dir/mixed.txt" > "$dir/in"; fi
  for to in utf8 utf16le utf16be; do
    "$ozm" convert --from $from --to $to --buffer-size $big "$dir/in" > "$dir/whole"
    for size in 1 2 3 4 5 6 7 8 13 64 1000; do
      "$ozm" convert --from $from --to $to --buffer-size $size "$dir/in" > "$dir/pieces"
      cmp -s "$dir/whole" "$dir/pieces" || fail "$from -> $to differs with pieces of $size bytes"
    done
    # Standard input streams the same way.
    "$ozm" convert --from $from --to $to --buffer-size 5 < "$dir/in" > "$dir/pieces"
    cmp -s "$dir/whole" "$dir/pieces" || fail "$from -> $to from standard input"
  done
done

# Known bytes: U+00E9 and U+1F600 in each encoding.
printf '\303\251\360\237\230\200' > "$dir/known"
[ "$("$ozm" convert --from utf8 --to utf16le "$dir/known" | od -An -tx1 | tr -d ' \n')" = e9003dd800de ] || fail "utf16le bytes"
[ "$("$ozm" convert --from utf8 --to utf16be "$dir/known" | od -An -tx1 | tr -d ' \n')" = 00e9d83dde00 ] || fail "utf16be bytes"
# A cut 3-byte sequence at the end stands for its bytes' own values.
[ "$(printf '\342\202' | "$ozm" convert --from utf8 --to utf16le | od -An -tx1 | tr -d ' \n')" = e2008200 ] || fail "cut sequence"

# Well-formed text comes back unchanged; little- and big-endian are byte swaps of each other.
printf 'Gr\303\274\303\237e, \320\274\320\270\321\200, \344\270\226\347\225\214 \360\237\214\215\n' > "$dir/good"
"$ozm" convert --from utf8 --to utf16be "$dir/good" | "$ozm" convert --from utf16be --to utf8 > "$dir/back"
cmp -s "$dir/good" "$dir/back" || fail "round trip"
"$ozm" convert --from utf8 --to utf16le "$dir/good" | "$ozm" convert --from utf16le --to utf16be --buffer-size 3 > "$dir/be"
"$ozm" convert --from utf8 --to utf16be "$dir/good" > "$dir/be2"
cmp -s "$dir/be" "$dir/be2" || fail "utf16le -> utf16be"

# Errors: a missing file, an odd UTF-16 length, an unknown encoding.
set +e
"$ozm" convert --from utf8 --to utf16le "$dir/missing" > /dev/null 2>&1; [ $? -eq 2 ] || fail "missing file"
printf 'a\000b' | "$ozm" convert --from utf16le --to utf8 > "$dir/odd" 2>/dev/null; [ $? -eq 2 ] || fail "odd length"
[ "$(cat "$dir/odd")" = a ] || fail "odd length output"
"$ozm" convert --from latin1 --to utf8 < /dev/null > /dev/null 2>&1; [ $? -eq 2 ] || fail "unknown encoding"
echo "convert: ok"
