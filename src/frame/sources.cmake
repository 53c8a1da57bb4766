ozm_sources(COMMON
  version.cpp
  memory.cpp memory_scalar.cpp
  SSE2 memory_sse2.cpp
  AVX2 memory_avx2.cpp
  AVX512 memory_avx512.cpp)
ozm_implements(ozmbqGetLibVersion)
