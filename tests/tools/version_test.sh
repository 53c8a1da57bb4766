#!/bin/sh
# ozm version: the version line, and the kernel level that OZMBQ_LEVEL caps in libozmcore.
# Usage: version_test.sh path/to/ozm
set -u
OZM=$1
fail=0
level() { env -u OZMBQ_LEVEL ${1:+OZMBQ_LEVEL=$1} "$OZM" version | sed -n 's/^kernel level: //p'; }
check() {  # name expected actual
    if [ "$2" != "$3" ]; then
        echo "FAIL $1: expected '$2', got '$3'"
        fail=1
    fi
}
rank() { case $1 in sse2) echo 0 ;; avx2) echo 1 ;; avx512) echo 2 ;; "avx512 (vbmi, vbmi2)") echo 3 ;; *) echo bad ;; esac; }

"$OZM" version | head -n 1 | grep -q '^ozmBQ .* built ' || { echo "FAIL version line"; fail=1; }
widest=$(level "")
check "a known level" ok "$( [ "$(rank "$widest")" != bad ] && echo ok)"
check "sse2 cap" sse2 "$(level sse2)"
check "avx512 cap keeps the widest" "$widest" "$(level avx512)"
check "unknown value ignored" "$widest" "$(level avx-9000)"
if [ "$widest" = sse2 ]; then
    check "avx2 cap" sse2 "$(level avx2)"
else
    check "avx2 cap" avx2 "$(level avx2)"
fi
[ $fail -eq 0 ] && echo "version: kernel level $widest, caps as asked"
exit $fail
