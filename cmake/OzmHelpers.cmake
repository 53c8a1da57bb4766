# Helpers shared by the subsystem source lists (src/*/sources.cmake), the tests and the benches.

# ozm_sources(COMMON files... SSE2 files... SSE42 files... AVX2 files... AVX512 files...
#             AVX512VBMI files...)
# COMMON files build everywhere; SSE2 files only on x86 builds that are not portable; SSE42 files
# likewise, compiled with the SSE4.2 instruction set enabled for that file alone (their kernels
# run only behind the core library's feature answer). AVX2 and AVX512 files build only where
# OZM_WIDE is on, each with its level's instruction sets; their kernels run only behind the core
# library's level answer. AVX512VBMI files add VBMI and VBMI2 to AVX512's sets, for kernels that
# run only at the level that grants them.
function(ozm_sources)
  cmake_parse_arguments(ARG "" "" "COMMON;SSE2;SSE42;AVX2;AVX512;AVX512VBMI" ${ARGN})
  foreach(f IN LISTS ARG_COMMON)
    set_property(GLOBAL APPEND PROPERTY OZM_SOURCES_COMMON "${CMAKE_CURRENT_LIST_DIR}/${f}")
  endforeach()
  foreach(f IN LISTS ARG_SSE2)
    set_property(GLOBAL APPEND PROPERTY OZM_SOURCES_SSE2 "${CMAKE_CURRENT_LIST_DIR}/${f}")
  endforeach()
  foreach(kind SSE42 AVX2 AVX512 AVX512VBMI)
    foreach(f IN LISTS ARG_${kind})
      set_property(GLOBAL APPEND PROPERTY OZM_SOURCES_${kind} "${CMAKE_CURRENT_LIST_DIR}/${f}")
    endforeach()
  endforeach()
endfunction()

# ozm_implements(names...): these exports have their implementation (ownImpl_<name>) built; every
# other slot of the entry table points to the placeholder.
function(ozm_implements)
  set_property(GLOBAL APPEND PROPERTY OZM_IMPLEMENTED ${ARGN})
endfunction()

# ozm_test(name sources...): one GoogleTest executable linked against the library's objects, the
# entry stubs and the substitutable test core (tests/support), registered with CTest.
function(ozm_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE ozmtest_support)
  add_test(NAME ${name} COMMAND ${name})
endfunction()

# ozm_bench(name sources...): one Google Benchmark executable; peers are linked where found.
function(ozm_bench name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE ozmbench_support)
endfunction()

# ozm_dependency(NAME FOUND for-what): reports a missing dependency of the tests, benchmarks or
# tool. With OZM_REQUIRE_DEPS (set by the presets) it stops the configuration, unless NAME is in
# OZM_OPTIONAL_DEPS (the dependencies a preset's target may lack); otherwise one message says
# what is skipped. FOUND is the result of the search (true when found).
function(ozm_dependency name found what)
  if(found)
    return()
  endif()
  if(OZM_REQUIRE_DEPS AND NOT name IN_LIST OZM_OPTIONAL_DEPS)
    message(FATAL_ERROR "${name} not found: needed for ${what} (OZM_REQUIRE_DEPS is ON)")
  endif()
  message(STATUS "${name} not found: ${what} skipped")
endfunction()
