ozm_sources(COMMON
  regexp_free.cpp
  unicode_names_table.cpp)
ozm_implements(ozmsRegExpFree)
