# Tests of the Windows build, run under Wine by ctest on the build machine
# (or directly on a Windows machine, see the README).
#
# QUORVEX_HOST_CLI: the build machine's own quorvex-cli. With it, every
# bundled template run on the example project and on the corpus projects is
# checked to write byte for byte what the host's program writes.
set(QUORVEX_HOST_CLI "" CACHE FILEPATH "quorvex-cli of the build machine, to compare the Windows output with")
set(QUORVEX_CORPUS_DIR "${PROJECT_SOURCE_DIR}/../shared/corpus" CACHE PATH "Projects of the wild to document too")

add_executable(cli_windows_tests cli_windows_test.cpp)
target_link_libraries(cli_windows_tests PRIVATE quorvex_test_support GTest::gtest)
target_compile_definitions(cli_windows_tests PRIVATE QUORVEX_SOURCE_DIR_FALLBACK="${PROJECT_SOURCE_DIR}")
add_dependencies(cli_windows_tests quorvex-cli)
gtest_discover_tests(cli_windows_tests DISCOVERY_TIMEOUT 60
  EXTRA_ARGS --cli=$<TARGET_FILE:quorvex-cli>)

if(QUORVEX_HOST_CLI)
  set(projects "${PROJECT_SOURCE_DIR}/examples/shapes/Shapes.vbp")
  if(EXISTS "${QUORVEX_CORPUS_DIR}/VbFcgi/src/VbFcgiLibDll/VbFcgiLib.vbp")
    list(APPEND projects "${QUORVEX_CORPUS_DIR}/VbFcgi/src/VbFcgiLibDll/VbFcgiLib.vbp")
  endif()
  add_test(NAME windows_output_same_as_host
    COMMAND ${CMAKE_COMMAND}
      -DWINDOWS_CLI=$<TARGET_FILE:quorvex-cli>
      -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
      -DHOST_CLI=${QUORVEX_HOST_CLI}
      "-DPROJECTS=${projects}"
      -DTEMPLATES=${PROJECT_SOURCE_DIR}/templates
      -DWORK=${CMAKE_CURRENT_BINARY_DIR}/same-output
      -P ${CMAKE_CURRENT_SOURCE_DIR}/same_output_test.cmake)
endif()

# The conformance check runs a program by its path: this one starts the
# Windows program under the emulator (nothing when there is none).
if(CMAKE_CROSSCOMPILING_EMULATOR)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/quorvex-cli-wine CONTENT
    "#!/bin/sh\nexec \"${CMAKE_CROSSCOMPILING_EMULATOR}\" \"$<TARGET_FILE:quorvex-cli>\" \"$@\"\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()
