ozm_sources(COMMON
  driver.cpp
  first_bytes.cpp
  groups.cpp
  run_nodes.cpp
  start_window.cpp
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

# Every level of a deep search is a frame of the interpreter's files. The 32-bit Windows ABI
# promises only 4-byte stack alignment, so its compiler realigns the functions that need more,
# and padding every frame to 16 bytes would buy nothing but stack.
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/run_nodes.cpp ${CMAKE_CURRENT_LIST_DIR}/groups.cpp
    PROPERTIES COMPILE_OPTIONS "-mpreferred-stack-boundary=2")
endif()
