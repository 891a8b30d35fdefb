# Builds the walker's and the writer's tests with ThreadSanitizer in a folder
# of their own and runs the concurrent walks and the runs that write behind
# the walk, which fail on any data race. The folder is kept
# between runs, so only the first run compiles everything.
#
# Run by ctest as the test thread_sanitizer; expects -DSOURCE_DIR,
# -DWORK_DIR, -DGENERATOR and -DCXX_COMPILER.

cmake_minimum_required(VERSION 3.20)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(run_output "${out}${err}" PARENT_SCOPE)
endfunction()

run("configure the ThreadSanitizer build" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G ${GENERATOR}
  -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_BUILD_TYPE=RelWithDebInfo
  -DQUORVEX_BUILD_APP=OFF -DQUORVEX_BUILD_TESTS=ON -DQUORVEX_SANITIZE=OFF -DQUORVEX_SANITIZE_THREAD=ON)
run("build the tests" ${CMAKE_COMMAND} --build ${WORK_DIR} --target walker_tests writer_tests -j 2)
set(ENV{TSAN_OPTIONS} "halt_on_error=1")
set(ENV{QUORVEX_SOURCE_DIR} ${SOURCE_DIR})
function(run_tests what binary filter)
  run("${what}" ${binary} --gtest_filter=${filter})
  if(NOT run_output MATCHES "PASSED  \\] [1-9][0-9]* tests?" OR run_output MATCHES "FAILED")
    message(FATAL_ERROR "${what} did not run:\n${run_output}")
  endif()
endfunction()
run_tests("the concurrent walks" ${WORK_DIR}/walker/walker_tests "ConcurrentWalk.*")
run_tests("the runs written behind" ${WORK_DIR}/writer/writer_tests "*Behind*:Jobs/WriterRun.*")
