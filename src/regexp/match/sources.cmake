ozm_sources(COMMON
  driver.cpp
  first_bytes.cpp
  groups.cpp
  run_nodes.cpp
  unicode_data.cpp
  unicode_data_table.cpp)
ozm_implements(ozmsRegExpFind_8u)
ozm_sources(COMMON
  multi.cpp
  replace.cpp)
ozm_implements(
  ozmsRegExpReplaceGetSize ozmsRegExpReplaceInit ozmsRegExpReplace_8u
  ozmsRegExpMultiGetSize ozmsRegExpMultiInit ozmsRegExpMultiInitAlloc ozmsRegExpMultiAdd
  ozmsRegExpMultiDelete ozmsRegExpMultiModify ozmsRegExpMultiFind_8u)
