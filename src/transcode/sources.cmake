ozm_sources(
  COMMON utf.cpp utf_scalar.cpp
  SSE2 utf_sse2.cpp
  SSE42 utf_sse42.cpp
  AVX2 utf_avx2.cpp
  AVX512 utf_avx512.cpp
  AVX512VBMI utf_avx512vbmi.cpp)
ozm_implements(ozmsConvertUTF_8u16u ozmsConvertUTF_16u8u)
ozm_sources(
  COMMON hash.cpp hash_scalar.cpp
  SSE2 hash_sse2.cpp
  AVX2 hash_avx2.cpp
  AVX512 hash_avx512.cpp)
ozm_implements(
  ozmsHash_8u32u ozmsHash_16u32u ozmsHashSJ2_8u32u ozmsHashSJ2_16u32u ozmsHashMSCS_8u32u ozmsHashMSCS_16u32u)
