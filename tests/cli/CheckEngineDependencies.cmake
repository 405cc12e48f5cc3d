# Fails unless the engine depends on the C++ standard library alone:
#  - LINKS ("|"-separated): the engine target's link libraries, all empty;
#  - PROBE: a program linking only the engine, which may load no shared
#    library but the C++ and C runtime;
#  - SOURCES: the engine's folder, whose files may include only standard
#    headers (<name> without a file extension or folder) and its own.
set(failures "")

string(REPLACE "|" ";" links "${LINKS}")
foreach(link IN LISTS links)
  if(link AND NOT link MATCHES "-NOTFOUND$")
    string(APPEND failures "the engine target links ${link}\n")
  endif()
endforeach()

execute_process(COMMAND ldd "${PROBE}" RESULT_VARIABLE status OUTPUT_VARIABLE libraries ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  string(APPEND failures "ldd failed on ${PROBE}: ${err}\n")
endif()
string(REPLACE "\n" ";" libraries "${libraries}")
foreach(line IN LISTS libraries)
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^(linux-vdso|libstdc\\+\\+|libm|libmvec|libgcc_s|libc)\\.so[.0-9]* "
     AND NOT line MATCHES "^(/[-a-z0-9_]+)*/ld-linux[-a-z0-9_]*\\.so[.0-9]* ")
    string(APPEND failures "a program linking only the engine loads: ${line}\n")
  endif()
endforeach()

file(GLOB sources "${SOURCES}/*.h" "${SOURCES}/*.cpp")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "<([^>]*)>" AND NOT CMAKE_MATCH_1 MATCHES "^[a-z_0-9]+$")
      string(APPEND failures "${source} includes a header that is not standard C++: ${line}\n")
    elseif(line MATCHES "\"([^\"]*)\"" AND NOT CMAKE_MATCH_1 MATCHES "^engine/")
      string(APPEND failures "${source} includes a header from outside the engine: ${line}\n")
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message("The engine depends on the C++ standard library only.")
