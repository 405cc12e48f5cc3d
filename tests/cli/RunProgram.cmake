# Runs PROGRAM with ARGS in a fresh folder DIR, after the command BEFORE if
# given, and checks the exit status against EXIT and the output against the
# regular expressions STDOUT, STDERR and NOT_STDOUT. Lists are "|"-separated.
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")

if(BEFORE)
  string(REPLACE "|" ";" before "${BEFORE}")
  execute_process(COMMAND ${before} WORKING_DIRECTORY "${DIR}" RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Preparing the test failed (${status}): ${err}")
  endif()
endif()

string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND "${PROGRAM}" ${args}
  WORKING_DIRECTORY "${DIR}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("exit status ${status}\n--- standard output\n${out}--- error output\n${err}---")

set(failures "")
if(NOT status STREQUAL EXIT)
  string(APPEND failures "exit status ${status}, expected ${EXIT}\n")
endif()
if(STDOUT AND NOT out MATCHES "${STDOUT}")
  string(APPEND failures "standard output does not match: ${STDOUT}\n")
endif()
if(NOT_STDOUT AND out MATCHES "${NOT_STDOUT}")
  string(APPEND failures "standard output matches what it must not: ${NOT_STDOUT}\n")
endif()
if(STDERR AND NOT err MATCHES "${STDERR}")
  string(APPEND failures "error output does not match: ${STDERR}\n")
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
