# Run by ctest (see TestSuites.cmake) with BC_TEST_PROGRAM, BC_TEST_TARGET, BC_TEST_LABEL,
# BC_TEST_WORKING_DIRECTORY and BC_TEST_SUITES_FILE set: adds one test per suite of the program,
# listing the suites again only when the program is newer than the last listing.
if(NOT EXISTS "${BC_TEST_PROGRAM}")
  add_test("${BC_TEST_TARGET}_NOT_BUILT" "${BC_TEST_TARGET}_NOT_BUILT")
  return()
endif()

# The heaviest suites' costs (TestCosts.cmake), so that they start first.
set(costs_file "${CMAKE_CURRENT_LIST_DIR}/TestCosts.cmake")
include("${costs_file}")

if(NOT EXISTS "${BC_TEST_SUITES_FILE}" OR "${BC_TEST_PROGRAM}" IS_NEWER_THAN "${BC_TEST_SUITES_FILE}"
   OR "${costs_file}" IS_NEWER_THAN "${BC_TEST_SUITES_FILE}")
  execute_process(
    COMMAND "${BC_TEST_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${BC_TEST_WORKING_DIRECTORY}"
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors
    RESULT_VARIABLE listing_status)
  if(NOT listing_status EQUAL 0)
    message(FATAL_ERROR "${BC_TEST_PROGRAM} --gtest_list_tests failed (${listing_status}):\n${listing}${listing_errors}")
  endif()
  # Suites are the unindented lines ("Suite." or "Prefix/Suite.  # TypeParam = ..."); their tests
  # follow indented.
  string(REPLACE "\n" ";" lines "${listing}")
  set(script "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.")
      set(suite "${CMAKE_MATCH_1}")
      set(cost 0)
      set(pairs ${BC_TEST_COSTS})
      while(pairs)
        list(POP_FRONT pairs pattern seconds)
        if(suite MATCHES "${pattern}")
          set(cost ${seconds})
          break()
        endif()
      endwhile()
      string(APPEND script
        "add_test([==[${suite}]==] [==[${BC_TEST_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES LABELS [==[${BC_TEST_LABEL}]==]"
        " WORKING_DIRECTORY [==[${BC_TEST_WORKING_DIRECTORY}]==] COST ${cost})\n")
    endif()
  endforeach()
  if(script STREQUAL "")
    message(FATAL_ERROR "${BC_TEST_PROGRAM} lists no test suite")
  endif()
  file(WRITE "${BC_TEST_SUITES_FILE}.new" "${script}")
  file(RENAME "${BC_TEST_SUITES_FILE}.new" "${BC_TEST_SUITES_FILE}")
endif()
include("${BC_TEST_SUITES_FILE}")
