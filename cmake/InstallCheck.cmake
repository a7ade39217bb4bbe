# A ctest: installs the build into a fresh prefix and renders a snapshot with the installed
# program. It must find the resources installed beside it, not the source tree's: with the
# installed device profiles removed it must say they are missing.
#   cmake -DBUILD_DIR=<build folder> -DPREFIX=<scratch prefix> -P InstallCheck.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${out}")
endif()
foreach(file bin/batterycare share/batterycare/resources/device-profiles.plist share/batterycare/resources/database.dat
             share/batterycare/resources/speicalday.plist share/batterycare/resources/cleanData.dat)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${PREFIX}/${file}")
  endif()
endforeach()

# Runs the installed program to a snapshot; sets <err> to what it wrote on stderr.
function(snapshot name err)
  file(REMOVE "${PREFIX}/${name}.png")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=BATTERYCARE_RESOURCES
                          "${PREFIX}/bin/batterycare" --snapshot "${PREFIX}/${name}.png" --after 1
                          --home "${PREFIX}/home-${name}"
                  WORKING_DIRECTORY "${PREFIX}"
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE stderr)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the installed program failed (${status}):\n${stderr}")
  endif()
  file(SIZE "${PREFIX}/${name}.png" size)
  if(size EQUAL 0)
    message(FATAL_ERROR "the installed program wrote an empty snapshot")
  endif()
  set(${err} "${stderr}" PARENT_SCOPE)
endfunction()

set(missing "no device-profiles.plist among the resources")
snapshot(installed err)
if(err MATCHES "${missing}")
  message(FATAL_ERROR "the installed program found no resources:\n${err}")
endif()
file(REMOVE "${PREFIX}/share/batterycare/resources/device-profiles.plist")
snapshot(without-profiles err)
if(NOT err MATCHES "${missing}")
  message(FATAL_ERROR "the installed program read resources from elsewhere than its prefix:\n${err}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
