ozm_sources(COMMON
  driver.cpp
  first_bytes.cpp
  groups.cpp
  run_nodes.cpp
  unicode_data.cpp
  unicode_data_table.cpp)
ozm_implements(ozmsRegExpFind_8u)
