ozm_sources(
  COMMON compare.cpp compare_scalar.cpp latin_case.cpp latin_case_scalar.cpp
         unicode_case.cpp unicode_case_scalar.cpp unicode_case_table.cpp
         ignore_case.cpp ignore_case_scalar.cpp
  SSE2 compare_sse2.cpp latin_case_sse2.cpp unicode_case_sse2.cpp ignore_case_sse2.cpp
  AVX2 compare_avx2.cpp latin_case_avx2.cpp ignore_case_avx2.cpp unicode_case_avx2.cpp
  AVX512 compare_avx512.cpp latin_case_avx512.cpp ignore_case_avx512.cpp unicode_case_avx512.cpp)
ozm_implements(
  ozmsCompare_8u ozmsCompare_16u ozmsEqual_8u ozmsEqual_16u
  ozmsLowercaseLatin_8u ozmsLowercaseLatin_8u_I ozmsLowercaseLatin_16u ozmsLowercaseLatin_16u_I
  ozmsUppercaseLatin_8u ozmsUppercaseLatin_8u_I ozmsUppercaseLatin_16u ozmsUppercaseLatin_16u_I
  ozmsLowercase_16u ozmsLowercase_16u_I ozmsUppercase_16u ozmsUppercase_16u_I
  ozmsCompareIgnoreCaseLatin_8u ozmsCompareIgnoreCaseLatin_16u ozmsCompareIgnoreCase_16u)
