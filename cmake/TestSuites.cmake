# One ctest entry per GoogleTest suite of a test program, named after the suite and run as
# `<program> --gtest_filter=<suite>.*`. The tests of a suite share one process: each test still
# starts from a fresh temporary home, clock and singletons (platform/testing/test_main.cpp), and a
# process per suite rather than per test saves a process start (a large sanitized program, about a
# tenth of a second) for every test. Which suites a program has is read when ctest runs, from the
# program itself, and kept until the program is rebuilt. The slowest suites of several tests are
# dealt into a few entries (TestCosts.cmake).
#
#   bc_add_test_program(<target> LABEL <label>)
#   ctest -R ChargingWaterTest      one suite; the program takes --gtest_filter for a single test
function(bc_add_test_program target)
  cmake_parse_arguments(T "" "LABEL" "" ${ARGN})
  set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(BC_TEST_PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(BC_TEST_TARGET [==[${target}]==])
set(BC_TEST_LABEL [==[${T_LABEL}]==])
set(BC_TEST_WORKING_DIRECTORY [==[${CMAKE_BINARY_DIR}]==])
set(BC_TEST_SUITES_FILE [==[${suites_file}]==])
include([==[${CMAKE_SOURCE_DIR}/cmake/ListTestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
