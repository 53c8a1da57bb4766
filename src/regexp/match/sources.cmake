# The matcher is not built yet; the Unicode character data it reads is.
ozm_sources(COMMON
  unicode_data.cpp
  unicode_data_table.cpp)
