ozm_sources(COMMON
  driver.cpp
  groups.cpp
  pending_tables_stub.cpp
  run_nodes.cpp)
ozm_implements(ozmsRegExpFind_8u)
ozm_sources(COMMON
  multi.cpp
  replace.cpp)
ozm_implements(
  ozmsRegExpReplaceGetSize ozmsRegExpReplaceInit ozmsRegExpReplace_8u
  ozmsRegExpMultiGetSize ozmsRegExpMultiInit ozmsRegExpMultiInitAlloc ozmsRegExpMultiAdd
  ozmsRegExpMultiDelete ozmsRegExpMultiModify ozmsRegExpMultiFind_8u)
