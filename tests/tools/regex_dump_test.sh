#!/bin/sh
# ozm regex --dump: the listing of a compiled program, and a compile error shown with the status,
# the offset and a caret under the offending byte (exit 2).
# Usage: regex_dump_test.sh PATH_TO_OZM
set -u
ozm=$1
fail() { echo "FAIL: $*"; exit 1; }

out=$("$ozm" regex --dump --options g 'colou?r') || fail "exit $? on colou?r"
expected="   0  String'colo'
   1  Char'u'
   2  Repeat{0,1}
   3  Char'r'
records 1, tail literal 3, search kind 1, options 0x10"
[ "$out" = "$expected" ] || fail "listing: $out"

out=$("$ozm" regex --dump '[^a-z\d]' ) || fail "exit $? on a class"
printf '%s\n' "$out" | grep -q "^   2    Type'd'$" || fail "class items: $out"

err=$("$ozm" regex --dump 'a{2,99999}' 2>&1 >/dev/null); rc=$?
[ $rc -eq 2 ] || fail "exit $rc for a bad quantifier"
expected="ozm: cannot compile the pattern: ozmErrRegExpQuantifier at offset 4
  a{2,99999}
      ^"
[ "$err" = "$expected" ] || fail "error report: $err"

"$ozm" regex --dump --options q 'a' 2>/dev/null; rc=$?
[ $rc -eq 2 ] || fail "exit $rc for a bad option"
"$ozm" regex 'a' 2>/dev/null; rc=$?
[ $rc -eq 2 ] || fail "exit $rc without --dump"
echo "ozm regex: ok"
