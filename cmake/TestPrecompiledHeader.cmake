# One precompiled header for every test program: GoogleTest, gmock and the standard headers the
# tests use most. The project's own headers stay out of it, so editing them never rebuilds it.
#
# A precompiled header serves only compiles with its own flags, so it has a program of its own
# (test programs are position-independent executables) and every test program is compiled with
# -pthread, which some of them get from pkg-config anyway. bc_module's test programs take it
# through bc_test_pch(); ccache caches compiles that use it only with the sloppiness set below.
if(NOT BC_PCH)
  return()
endif()

file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/test_pch/test_pch_main.cpp" CONTENT "int main() { return 0; }\n")
add_executable(bc_test_pch "${CMAKE_BINARY_DIR}/test_pch/test_pch_main.cpp")
target_link_libraries(bc_test_pch PRIVATE GTest::gtest GTest::gmock Threads::Threads)
target_compile_options(bc_test_pch PRIVATE -pthread)
target_precompile_headers(bc_test_pch PRIVATE
  <gtest/gtest.h> <gmock/gmock.h>
  <algorithm> <chrono> <cmath> <cstdint> <filesystem> <functional> <map> <memory> <optional>
  <set> <sstream> <string> <string_view> <unordered_map> <utility> <variant> <vector>)
