ozm_sources(
  COMMON find_char.cpp find_char_scalar.cpp
  SSE2 find_char_sse2.cpp)
ozm_implements(
  ozmsFindC_8u ozmsFindC_16u ozmsFindRevC_8u ozmsFindRevC_16u ozmsFindC_Z_8u ozmsFindC_Z_16u)
