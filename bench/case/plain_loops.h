// The plain-loop peers of the case and hash benchmarks: the loops a caller would write by hand.
// At -O3 GCC would turn some of them into vector code, which is no longer the plain loop, so
// they are compiled with the vectoriser off; the "autovec" variants show what GCC makes of the
// same source with it on.
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#define OZM_PLAIN_LOOP __attribute__((noinline, optimize("no-tree-vectorize")))
#else
#define OZM_PLAIN_LOOP __attribute__((noinline))
#endif
#define OZM_AUTOVEC_LOOP __attribute__((noinline))
