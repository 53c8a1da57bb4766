// The entry point of the search benchmark program.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
