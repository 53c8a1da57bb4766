ozm_sources(COMMON
  version.cpp
  memory.cpp memory_scalar.cpp
  SSE2 memory_sse2.cpp)
ozm_implements(ozmbqGetLibVersion)
