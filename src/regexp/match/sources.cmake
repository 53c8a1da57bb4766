ozm_sources(COMMON
  driver.cpp
  groups.cpp
  pending_tables_stub.cpp
  run_nodes.cpp)
ozm_implements(ozmsRegExpFind_8u)
