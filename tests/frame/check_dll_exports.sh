#!/bin/sh
# The Windows DLL exports the names of the export list, undecorated, with ordinals 1 to 90 in
# the list's (ASCII) order.
set -eu
dll=$1
list=$2
dump=$(i686-w64-mingw32-objdump -p "$dll")
# Lines "[  n] name" of the ordinal/name table: n is the ordinal minus the base.
got=$(printf '%s\n' "$dump" | awk '/\[Ordinal\/Name Pointer\] Table/ {on=1; next}
    on && /^\t\[/ {sub(/\]/, "", $2); print $2 + 1, $3; next} on {on=0}')
want=$(awk '{print NR, $1}' "$list")
if [ "$got" != "$want" ]; then
    echo "DLL exports differ from the export list (ordinal name):"
    printf '%s\n' "$got" | head -n 5
    exit 1
fi
printf '%s\n' "$dump" | grep -q "Ordinal Base 1" || { echo "ordinal base is not 1"; exit 1; }
echo "libozmbq.dll: 90 exports, ordinals 1-90 in ASCII order"
