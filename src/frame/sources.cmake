ozm_sources(COMMON
  version.cpp
  memory.cpp)
ozm_implements(ozmbqGetLibVersion)
