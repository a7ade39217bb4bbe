# One static library a folder. Sources are found by glob so that adding a file needs no edit here:
#   foo.cpp        part of the library
#   foo_test.cpp   part of the folder's test program, one ctest entry per test suite, labelled LABEL
#   foo_fuzz.cpp   a libFuzzer target, built only with BC_FUZZERS
#
# bc_module(NAME <target> LABEL <label> [DEPS <targets...>] [PKG <pkg-config modules...>]
#           [LIBS <libraries...>] [TEST_DEPS <targets...>])
#
# With BC_UNITY the library and the test program are each compiled as a few unity sources of
# BC_UNITY_BATCH_SIZE files (in path order), so every file of a folder may share a translation unit
# with any other: names in anonymous namespaces and file-static names must be specific to their
# file. A file that cannot share one is listed in the folder's CMakeLists.txt with
#   set_source_files_properties(foo.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# after bc_module.
function(bc_module)
  cmake_parse_arguments(M "" "NAME;LABEL" "DEPS;PKG;LIBS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(lib_sources)
  set(test_sources)
  set(fuzz_sources)
  # A subfolder with a CMakeLists.txt of its own is a library of its own (shell/home).
  file(GLOB_RECURSE own_lists "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  foreach(list_file IN LISTS own_lists)
    get_filename_component(own_folder "${list_file}" DIRECTORY)
    list(FILTER all_sources EXCLUDE REGEX "^${own_folder}/")
  endforeach()
  foreach(src IN LISTS all_sources)
    if(src MATCHES "_test\\.cpp$")
      list(APPEND test_sources ${src})
    elseif(src MATCHES "_fuzz\\.cpp$")
      list(APPEND fuzz_sources ${src})
    else()
      list(APPEND lib_sources ${src})
    endif()
  endforeach()

  if(lib_sources)
    add_library(${M_NAME} STATIC ${lib_sources})
    bc_unity(${M_NAME})
    set(scope PUBLIC)
  else()
    add_library(${M_NAME} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${M_NAME} ${scope} "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${M_NAME} ${scope} ${M_DEPS} ${M_LIBS} Threads::Threads)
  foreach(pkg IN LISTS M_PKG)
    string(MAKE_C_IDENTIFIER "PC_${pkg}" var)
    pkg_check_modules(${var} REQUIRED IMPORTED_TARGET ${pkg})
    target_link_libraries(${M_NAME} ${scope} PkgConfig::${var})
  endforeach()

  if(test_sources)
    add_executable(${M_NAME}_tests ${test_sources})
    target_link_libraries(${M_NAME}_tests PRIVATE ${M_NAME} ${M_TEST_DEPS} bc_testing GTest::gtest GTest::gmock)
    bc_unity(${M_NAME}_tests)
    bc_add_test_program(${M_NAME}_tests LABEL ${M_LABEL})
  endif()

  if(BC_FUZZERS AND lib_sources)
    # Coverage for libFuzzer in every library, so that the fuzz targets see into the code they call.
    target_compile_options(${M_NAME} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  if(BC_FUZZERS AND fuzz_sources)
    foreach(src IN LISTS fuzz_sources)
      get_filename_component(fuzz_name ${src} NAME_WE)
      add_executable(${fuzz_name} ${src})
      target_compile_options(${fuzz_name} PRIVATE -fsanitize=fuzzer,address)
      target_link_options(${fuzz_name} PRIVATE -fsanitize=fuzzer,address)
      target_link_libraries(${fuzz_name} PRIVATE ${M_NAME})
    endforeach()
  endif()
endfunction()

# Compiles the target's sources as unity sources when BC_UNITY is on.
function(bc_unity target)
  if(BC_UNITY)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON
      UNITY_BUILD_BATCH_SIZE ${BC_UNITY_BATCH_SIZE})
    # GCC warns when a class holds a type from an anonymous namespace of another file; in a unity
    # source every file after the first is "another file", though each type stays in its own.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()
