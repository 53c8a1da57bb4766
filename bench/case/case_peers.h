// The peers of the case and compare benchmarks that are not glibc: StringZilla's AVX2 (haswell)
// and AVX-512 (skylake, icelake) kernels, called by name. They carry target attributes, so they
// build here without raising this file's instruction-set level; they are only run where the
// processor has them (ozmbench::hasAvx512()).
#pragma once

#include <stdint.h>

#if defined(OZM_HAVE_STRINGZILLA) && defined(__x86_64__)
#define OZM_BENCH_SZ 1
#define SZ_USE_HASWELL 1
#define SZ_USE_SKYLAKE 1
#define SZ_USE_ICELAKE 1
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunknown-pragmas"
#include <stringzilla/stringzilla.h>
#pragma GCC diagnostic pop
#endif

namespace ozmbench {

// The benchmark sizes in bytes.
inline void sizes(benchmark::internal::Benchmark* b) { b->Arg(64)->Arg(4 << 10)->Arg(256 << 10)->Arg(16 << 20); }

inline bool hasAvx512() {
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl");
}
inline bool hasAvx512Vbmi() { return hasAvx512() && __builtin_cpu_supports("avx512vbmi"); }

}  // namespace ozmbench
