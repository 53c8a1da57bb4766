ozm_sources(
  COMMON trim_char.cpp trim_any.cpp trim_any_scalar.cpp
  SSE2 trim_any_sse2.cpp
  SSE42 trim_any_sse42.cpp
  AVX2 trim_any_avx2.cpp trim_char_avx2.cpp
  AVX512 trim_any_avx512.cpp trim_char_avx512.cpp)
ozm_implements(
  ozmsTrimC_8u ozmsTrimC_16u ozmsTrimC_8u_I ozmsTrimC_16u_I
  ozmsTrimCAny_8u ozmsTrimCAny_16u ozmsTrimStartCAny_8u ozmsTrimStartCAny_16u
  ozmsTrimEndCAny_8u ozmsTrimEndCAny_16u)
