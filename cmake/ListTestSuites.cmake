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

# The ctest entries of one suite of <tests> tests, as add_test lines: one entry, or as many
# GoogleTest shards as bring each near BC_TEST_ENTRY_SECONDS, named "<suite>:<n>/<shards>".
function(bc_suite_entries suite tests out)
  set(cost 0)
  set(pairs ${BC_TEST_COSTS})
  while(pairs)
    list(POP_FRONT pairs pattern seconds)
    if(suite MATCHES "${pattern}")
      set(cost ${seconds})
      break()
    endif()
  endwhile()
  math(EXPR shards "(${cost} + ${BC_TEST_ENTRY_SECONDS} - 1) / ${BC_TEST_ENTRY_SECONDS}")
  if(shards GREATER tests)
    set(shards ${tests})
  endif()
  set(properties "LABELS [==[${BC_TEST_LABEL}]==] WORKING_DIRECTORY [==[${BC_TEST_WORKING_DIRECTORY}]==]")
  set(run "[==[${BC_TEST_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==]")
  if(shards LESS_EQUAL 1)
    set(${out} "add_test([==[${suite}]==] ${run})\nset_tests_properties([==[${suite}]==] PROPERTIES ${properties} COST ${cost})\n" PARENT_SCOPE)
    return()
  endif()
  math(EXPR last "${shards} - 1")
  math(EXPR shard_cost "${cost} / ${shards}")
  set(entries "")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(name "${suite}:${number}/${shards}")
    string(APPEND entries "add_test([==[${name}]==] ${run})\n"
      "set_tests_properties([==[${name}]==] PROPERTIES ${properties} COST ${shard_cost}"
      " ENVIRONMENT [==[GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}]==])\n")
  endforeach()
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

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
  # follow indented. A suite's entries are written once its tests are counted.
  string(REPLACE "\n" ";" lines "${listing}")
  list(APPEND lines "END.")
  set(script "")
  set(suite "")
  set(tests 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.")
      if(NOT suite STREQUAL "")
        bc_suite_entries("${suite}" ${tests} entries)
        string(APPEND script "${entries}")
      endif()
      set(suite "${CMAKE_MATCH_1}")
      set(tests 0)
    elseif(line MATCHES "^  [^ ]")
      math(EXPR tests "${tests} + 1")
    endif()
  endforeach()
  if(script STREQUAL "")
    message(FATAL_ERROR "${BC_TEST_PROGRAM} lists no test suite")
  endif()
  file(WRITE "${BC_TEST_SUITES_FILE}.new" "${script}")
  file(RENAME "${BC_TEST_SUITES_FILE}.new" "${BC_TEST_SUITES_FILE}")
endif()
include("${BC_TEST_SUITES_FILE}")
