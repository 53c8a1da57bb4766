#!/bin/sh
# Installs the build into a scratch prefix, then builds a small C program against it twice:
# with CMake's find_package(ozmbq) and with pkg-config, and runs both.
set -eu
build=$1
src=$2
cc=${3:-cc}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
libdir=$(ls -d "$work/prefix"/lib*/ | head -n 1)

cmake -S "$src/tests/consumer" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_C_COMPILER="$cc" >/dev/null
cmake --build "$work/cmake" >/dev/null
LD_LIBRARY_PATH="$libdir" "$work/cmake/consumer"

export PKG_CONFIG_PATH="$libdir/pkgconfig"
# (-rpath: the scratch prefix is not a directory the linker searches for libozmcore.)
# The installed .pc names the scratch prefix, since it was configured with another one.
sed -i "s|^prefix=.*|prefix=$work/prefix|" "$libdir/pkgconfig/ozmbq.pc"
"$cc" -std=c99 -pedantic -Wall -Wextra -Werror "$src/tests/consumer/main.c" -o "$work/pc-consumer" $(pkg-config --cflags --libs ozmbq) -Wl,-rpath,"$libdir"
LD_LIBRARY_PATH="$libdir" "$work/pc-consumer"
