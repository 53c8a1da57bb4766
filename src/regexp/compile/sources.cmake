ozm_sources(COMMON
  regexp_free.cpp regexp_object.cpp
  compile_pattern.cpp compile_group.cpp compile_class.cpp compile_property.cpp
  unicode_names_table.cpp
  ../dump.cpp)
ozm_implements(ozmsRegExpFree ozmsRegExpGetSize ozmsRegExpInit ozmsRegExpInitAlloc ozmsRegExpSetMatchLimit
  ozmsRegExpSetFormat)
