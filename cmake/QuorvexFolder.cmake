# quorvex_folder(TARGET <library> [TEST_LINK <library>] [TEST_LIBS <libs...>])
#
# Adds every *.cpp of the calling folder except *_test.cpp to <library>, and
# builds the folder's *_test.cpp files into one GoogleTest program,
# <folder>_tests, run by ctest, which links TEST_LINK (default: <library>).
# Tests sit beside the code they test. A file named *_posix.cpp is built on
# POSIX systems only and *_windows.cpp on Windows only: each implements for
# its platform what a header of the folder declares.
function(quorvex_folder)
  cmake_parse_arguments(QF "" "TARGET;TEST_LINK" "TEST_LIBS" ${ARGN})
  if(NOT QF_TEST_LINK)
    set(QF_TEST_LINK ${QF_TARGET})
  endif()
  get_filename_component(folder_name ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(sources)
  set(tests)
  foreach(file ${all_sources})
    if(WIN32 AND file MATCHES "_posix(_test)?\\.cpp$")
      continue()
    elseif(NOT WIN32 AND file MATCHES "_windows(_test)?\\.cpp$")
      continue()
    endif()
    if(file MATCHES "_test\\.cpp$")
      list(APPEND tests ${file})
    else()
      list(APPEND sources ${file})
    endif()
  endforeach()
  if(sources)
    target_sources(${QF_TARGET} PRIVATE ${sources})
  endif()
  if(tests AND QUORVEX_BUILD_TESTS)
    add_executable(${folder_name}_tests ${tests})
    target_link_libraries(${folder_name}_tests PRIVATE ${QF_TEST_LINK} ${QF_TEST_LIBS}
      quorvex_test_support GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${folder_name}_tests
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QUORVEX_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  endif()
endfunction()
