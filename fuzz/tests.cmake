# The fuzz targets as tests of the plain build: one test builds them with clang (skipped without
# it), then each runs for QX_FUZZ_SECONDS from its seeds, after its kept reproducers.
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
set(QX_FUZZ_SECONDS 20 CACHE STRING "How long each fuzz target runs in the tests")
set(fuzz_dir ${PROJECT_BINARY_DIR}/fuzz)
set(fuzz_script ${CMAKE_CURRENT_LIST_DIR}/run.sh)
add_test(NAME fuzz_build COMMAND bash ${fuzz_script} build ${fuzz_dir})
set_tests_properties(fuzz_build PROPERTIES FIXTURES_SETUP fuzz_built SKIP_RETURN_CODE 77 TIMEOUT 1500)
foreach(entry IN LISTS QX_FUZZ_TARGETS)
  string(REGEX REPLACE ":.*" "" name ${entry})
  add_test(NAME fuzz_${name}
    COMMAND bash ${fuzz_script} run ${fuzz_dir} ${name} ${QX_FUZZ_SECONDS} ${PROJECT_BINARY_DIR})
  set_tests_properties(fuzz_${name} PROPERTIES FIXTURES_REQUIRED fuzz_built SKIP_RETURN_CODE 77
                       TIMEOUT 300)
endforeach()
