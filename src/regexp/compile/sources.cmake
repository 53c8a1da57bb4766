ozm_sources(COMMON
  regexp_free.cpp)
ozm_implements(ozmsRegExpFree)
