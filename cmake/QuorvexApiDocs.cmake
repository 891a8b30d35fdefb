# The API reference of the public headers, made by Doxygen from their
# comments: `cmake --build build --target quorvex-api-docs` writes
# build/api/html/index.html. The test api_reference makes it too and fails
# on any Doxygen warning. Without Doxygen neither exists.

find_program(QUORVEX_DOXYGEN doxygen)
if(NOT QUORVEX_DOXYGEN)
  message(STATUS "doxygen not found: no target quorvex-api-docs")
  return()
endif()

set(QUORVEX_API_OUTPUT ${PROJECT_BINARY_DIR}/api)
set(QUORVEX_API_INPUT
  ${PROJECT_BINARY_DIR}/generated/quorvex/quorvex.h
  ${PROJECT_BINARY_DIR}/generated/quorvex/quorvex_version.h)
foreach(header ${QUORVEX_PUBLIC_HEADERS})
  list(APPEND QUORVEX_API_INPUT ${PROJECT_SOURCE_DIR}/${header})
endforeach()
list(JOIN QUORVEX_API_INPUT " " QUORVEX_API_INPUT)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Doxyfile.in ${QUORVEX_API_OUTPUT}/Doxyfile @ONLY)

add_custom_target(quorvex-api-docs
  COMMAND ${QUORVEX_DOXYGEN} ${QUORVEX_API_OUTPUT}/Doxyfile
  WORKING_DIRECTORY ${QUORVEX_API_OUTPUT}
  COMMENT "API reference in ${QUORVEX_API_OUTPUT}/html"
  VERBATIM)
if(QUORVEX_BUILD_TESTS)
  add_test(NAME api_reference
    COMMAND ${QUORVEX_DOXYGEN} ${QUORVEX_API_OUTPUT}/Doxyfile
    WORKING_DIRECTORY ${QUORVEX_API_OUTPUT})
endif()
