# `kvindo scan` through SANE's pnm device reads a generated note as `kvindo
# analyze` reads the note's file, and --save keeps the scanned pixels.
# PROGRAM is kvindo, NOTEGEN kvindo-notegen, WRITE_PNM the test tool that
# writes a picture file for the pnm device, DIR a fresh folder to work in,
# SEED the generator's seed of a note the engine reads.
include(${CMAKE_CURRENT_LIST_DIR}/SkipWithoutDevice.cmake)
kvindo_skip_without_device("${PROGRAM}" pnm:0)
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}/notes")

function(run)
  cmake_parse_arguments(R "" "OUT" "COMMAND" ${ARGN})
  execute_process(COMMAND ${R_COMMAND} WORKING_DIRECTORY "${DIR}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${R_COMMAND}\nexit status ${status}\n${out}${err}")
  endif()
  if(R_OUT)
    set(${R_OUT} "${out}" PARENT_SCOPE)
  endif()
endfunction()

# One 24-bit note, so that the PPM file holds every bit of it.
run(COMMAND "${NOTEGEN}" notes --count 1 --seed ${SEED} --depths 24 --jobs 1)
file(GLOB notes "${DIR}/notes/*.bmp")
list(LENGTH notes count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one generated note, found: ${notes}")
endif()
run(COMMAND "${WRITE_PNM}" "${notes}" note.ppm)

run(OUT analyzed COMMAND "${PROGRAM}" analyze --json "${notes}")
run(OUT scanned COMMAND "${PROGRAM}" scan --device pnm:0 --option "filename=${DIR}/note.ppm" --save kept.png --json)
message("analyze: ${analyzed}scan:    ${scanned}")

if(analyzed MATCHES "\"denomination\":-1")
  message(FATAL_ERROR "the engine does not read this note; choose another SEED")
endif()
if(NOT scanned MATCHES "^{\"file\":\"pnm:0\",")
  message(FATAL_ERROR "the scan's record does not name the device")
endif()
string(REGEX REPLACE "^{\"file\":\"[^\"]*\"," "" analyzedReadings "${analyzed}")
string(REGEX REPLACE "^{\"file\":\"[^\"]*\"," "" scannedReadings "${scanned}")
if(NOT analyzedReadings STREQUAL scannedReadings)
  message(FATAL_ERROR "the scan reads otherwise than the file")
endif()

# The kept scan holds the pixels of the scanned file.
run(COMMAND "${WRITE_PNM}" kept.png kept.ppm)
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files note.ppm kept.ppm WORKING_DIRECTORY "${DIR}"
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "--save did not keep the scanned pixels")
endif()
