# kvindo_skip_without_device(PROGRAM DEVICE): ends the calling script with
# the line "kvindo-test-skipped: ..." (the tests' SKIP_REGULAR_EXPRESSION)
# when `PROGRAM scan --list` does not list DEVICE, that is when SANE's
# virtual devices are not installed or SANE_CONFIG_DIR does not load them.
macro(kvindo_skip_without_device program device)
  execute_process(COMMAND "${program}" scan --list OUTPUT_VARIABLE kvindo_devices ERROR_QUIET RESULT_VARIABLE kvindo_listed)
  string(REGEX MATCH "(^|\n)${device} " kvindo_device_found "${kvindo_devices}")
  if(NOT kvindo_listed EQUAL 0 OR NOT kvindo_device_found)
    message("kvindo-test-skipped: SANE virtual device ${device} is missing (libsane1, SANE_CONFIG_DIR)")
    return()
  endif()
endmacro()
