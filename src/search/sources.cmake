ozm_sources(
  COMMON find_char.cpp find_char_scalar.cpp find_substr.cpp find_substr_scalar.cpp find_substr_twoway.cpp
  SSE2 find_char_sse2.cpp find_substr_sse2.cpp
  AVX2 find_char_avx2.cpp find_substr_avx2.cpp
  AVX512 find_char_avx512.cpp find_substr_avx512.cpp)
ozm_implements(
  ozmsFindC_8u ozmsFindC_16u ozmsFindRevC_8u ozmsFindRevC_16u ozmsFindC_Z_8u ozmsFindC_Z_16u
  ozmsFind_8u ozmsFind_16u ozmsFindRev_8u ozmsFindRev_16u ozmsFind_Z_8u ozmsFind_Z_16u)
ozm_sources(
  COMMON find_any.cpp find_any_scalar.cpp
  SSE2 find_any_sse2.cpp
  SSE42 find_any_sse42.cpp
  AVX2 find_any_avx2.cpp
  AVX512 find_any_avx512.cpp)
ozm_implements(ozmsFindCAny_8u ozmsFindCAny_16u ozmsFindRevCAny_8u ozmsFindRevCAny_16u)
