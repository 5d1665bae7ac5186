# Runs the program on one prepared input and compares what it writes, byte for byte, with the
# expected output; checks the exit status and that nothing reaches standard error.
#
#   cmake -DPROGRAM=... -DINPUT=x.in|closed|DIRECTORY -DEXPECTED=x.out -DSTATUS=0
#         -DACTUAL=x.actual [-DLIMIT_KB=n] [-DWRAPPER="valgrind --error-exitcode=99 ..."]
#         -P run_transcript.cmake
#
# INPUT "closed" runs the program with its standard input closed. A library preloaded into
# every program (LD_PRELOAD: faketime's, as reprotest varies the time of a build) may open a
# file as it starts and be given the free descriptor 0, which would turn the closed input into
# that file: the program runs without the environment's LD_PRELOAD then, and a probe run the
# same way first tells whether descriptor 0 is still free at start; when something else (the
# system's /etc/ld.so.preload) fills it, the case says so and is skipped. On a mismatch the
# actual output stays in ACTUAL for review; expected files are never written.

# A shell sets up what the case needs, then runs the wrapper and the program in its place.
set(setup "")
if(LIMIT_KB)
  string(APPEND setup "ulimit -v ${LIMIT_KB} && ")
endif()
set(redirect "")
if(INPUT STREQUAL "closed")
  set(redirect " <&-")
  set(INPUT /dev/null)
  unset(ENV{LD_PRELOAD})
  # A shell started with descriptor 0 closed, which looks at it before it opens anything.
  execute_process(COMMAND sh -c "exec \"$@\" <&-" sh sh -c "test ! -e /proc/self/fd/0"
                  RESULT_VARIABLE free)
  if(NOT free EQUAL 0)
    message(FATAL_ERROR "SKIPPED: standard input cannot be closed here: a library preloaded "
                        "into every program opens a file as descriptor 0 at start")
  endif()
endif()
separate_arguments(wrapper UNIX_COMMAND "${WRAPPER}")
execute_process(
  COMMAND sh -c "${setup}exec \"$@\"${redirect}" sh ${wrapper} ${PROGRAM}
  INPUT_FILE ${INPUT}
  OUTPUT_FILE ${ACTUAL}
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 120)

set(failed FALSE)
if(NOT "${status}" STREQUAL "${STATUS}")
  message("exit status ${status}, expected ${STATUS}")
  set(failed TRUE)
endif()
if(NOT "${errors}" STREQUAL "")
  message("standard error is not empty:\n${errors}")
  set(failed TRUE)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${EXPECTED} ${ACTUAL}
                RESULT_VARIABLE different)
if(different)
  message("standard output differs from ${EXPECTED} (actual output kept in ${ACTUAL}):")
  execute_process(COMMAND diff -u --text ${EXPECTED} ${ACTUAL})
  set(failed TRUE)
endif()
if(failed)
  message(FATAL_ERROR "transcript failed")
endif()
file(REMOVE ${ACTUAL})
