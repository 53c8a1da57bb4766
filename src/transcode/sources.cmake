ozm_sources(
  COMMON utf.cpp utf_scalar.cpp
  SSE2 utf_sse2.cpp)
ozm_implements(ozmsConvertUTF_8u16u ozmsConvertUTF_16u8u)
