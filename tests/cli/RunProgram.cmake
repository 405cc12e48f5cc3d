# Runs PROGRAM with ARGS in a fresh folder DIR, after the commands BEFORE if
# given, and checks the exit status against EXIT, the output against the
# regular expressions STDOUT, STDERR and NOT_STDOUT, and the bytes of FILE,
# written as lower-case hex digits, against FILE_HEX. Lists are
# "|"-separated; a "THEN" item in BEFORE starts the next command. With
# STDOUT_FILE the standard output goes to that file instead. With DEVICE
# the test is skipped when `PROGRAM scan --list` does not list that scanner;
# with INTERRUPT_AFTER the program gets SIGINT (Ctrl-C) after that many
# seconds, and SIGKILL 5 seconds later if it has not ended by then.
if(DEVICE)
  include(${CMAKE_CURRENT_LIST_DIR}/SkipWithoutDevice.cmake)
  kvindo_skip_without_device("${PROGRAM}" "${DEVICE}")
endif()
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")

function(run_before command)
  execute_process(COMMAND ${command} WORKING_DIRECTORY "${DIR}" RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Preparing the test failed (${status}): ${err}")
  endif()
endfunction()

if(BEFORE)
  string(REPLACE "|" ";" before "${BEFORE}")
  set(command "")
  foreach(item IN LISTS before)
    if(item STREQUAL "THEN")
      run_before("${command}")
      set(command "")
    else()
      list(APPEND command "${item}")
    endif()
  endforeach()
  run_before("${command}")
endif()

string(REPLACE "|" ";" args "${ARGS}")
set(program "${PROGRAM}")
if(INTERRUPT_AFTER)
  set(program timeout --preserve-status --signal=INT --kill-after=5 ${INTERRUPT_AFTER} "${PROGRAM}")
endif()
if(STDOUT_FILE)
  execute_process(COMMAND ${program} ${args}
    WORKING_DIRECTORY "${DIR}"
    RESULT_VARIABLE status OUTPUT_FILE "${STDOUT_FILE}" ERROR_VARIABLE err)
  set(out "")
else()
  execute_process(COMMAND ${program} ${args}
    WORKING_DIRECTORY "${DIR}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()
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
if(FILE)
  if(NOT EXISTS "${FILE}")
    string(APPEND failures "${FILE} was not written\n")
  else()
    file(READ "${FILE}" bytes HEX)
    if(NOT bytes MATCHES "${FILE_HEX}")
      string(APPEND failures "${FILE} does not hold the bytes ${FILE_HEX}\n")
    endif()
  endif()
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
