# Runs the program on one prepared input and compares what it writes, byte for byte, with the
# expected output; checks the exit status and that nothing reaches standard error.
#
#   cmake -DPROGRAM=... -DINPUT=x.in|closed|DIRECTORY -DEXPECTED=x.out -DSTATUS=0
#         -DACTUAL=x.actual [-DLIMIT_KB=n] [-DWRAPPER="valgrind --error-exitcode=99 ..."]
#         -P run_transcript.cmake
#
# INPUT "closed" runs the program with its standard input closed. On a mismatch the actual
# output stays in ACTUAL for review; expected files are never written.

# A shell sets up what the case needs, then runs the wrapper and the program in its place.
set(setup "")
if(LIMIT_KB)
  string(APPEND setup "ulimit -v ${LIMIT_KB} && ")
endif()
set(redirect "")
if(INPUT STREQUAL "closed")
  set(redirect " <&-")
  set(INPUT /dev/null)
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
