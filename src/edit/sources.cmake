ozm_sources(
  COMMON concat.cpp insert_remove.cpp split_char.cpp replace_char.cpp replace_char_scalar.cpp
  SSE2 replace_char_sse2.cpp)
ozm_implements(
  ozmsConcat_8u ozmsConcat_16u ozmsConcat_8u_D2L ozmsConcat_16u_D2L ozmsConcatC_8u_D2L ozmsConcatC_16u_D2L
  ozmsInsert_8u ozmsInsert_16u ozmsInsert_8u_I ozmsInsert_16u_I
  ozmsRemove_8u ozmsRemove_16u ozmsRemove_8u_I ozmsRemove_16u_I
  ozmsReplaceC_8u ozmsReplaceC_16u ozmsSplitC_8u_D2L ozmsSplitC_16u_D2L)
